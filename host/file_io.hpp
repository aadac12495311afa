#pragma once
// The one way the program writes files.

#include <optional>
#include <string>
#include <string_view>

#include "project/posix_file.hpp"  // readFileBytes, osErrorText

namespace velmo {

// Writes `bytes` to `path` whole or not at all: the content goes to a temporary file
// in the target's folder that is then renamed over the target, so a failure or a crash
// leaves the old file as it was, and no temporary file behind. The path is used as given;
// no folder is created. A pipe or device is written in place, never replaced; a symbolic
// link is followed to the file it names, which is made when missing, and the link stays.
// Returns nothing on success, else the system's error text, for example
// "No such file or directory (os error 2)".
std::optional<std::string> write_file_bytes(const std::string& path, std::string_view bytes);

}  // namespace velmo
