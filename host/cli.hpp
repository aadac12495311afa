#pragma once
// The command line of `velmo`: subcommands that work without the editor.

#include <iosfwd>
#include <string>
#include <vector>

namespace velmo {

// True when the arguments name a subcommand or an option, rather than starting the editor.
bool isCommandLineInvocation(const std::vector<std::string>& args);

// Runs a command; `args` excludes the program name.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace velmo
