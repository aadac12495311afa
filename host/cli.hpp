#pragma once
// The command line of `velmo`: subcommands that work without the editor.

#include <iosfwd>
#include <string>
#include <vector>

namespace velmo {

// Runs a command; `args` excludes the program name.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace velmo
