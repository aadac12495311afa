#pragma once
// Writing the previewer's output file.

#include <optional>
#include <string>
#include <string_view>

namespace velmo::quicklook {

// Writes `bytes` to `path` whole or not at all (a temporary file in the same folder,
// renamed over the target). A device or pipe is written in place, and a symbolic link is
// followed to the file it names, made when missing: nothing but that file changes.
// Nothing on success, else the system's error text.
std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace velmo::quicklook
