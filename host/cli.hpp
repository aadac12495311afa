#pragma once
// The command line of `velmo`: subcommands that work without the editor.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The project file of `velmo FILE`, which starts the editor with it: a lone argument that is
// neither a subcommand nor an option, and that names a file or has the form of a file name
// (a folder or an extension in it). Nothing for any other command line.
std::optional<std::string> editorFileArgument(const std::vector<std::string>& args);

// Runs a command; `args` excludes the program name.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace velmo
