#pragma once
// Writing the previewer's output file.

#include <optional>
#include <string>
#include <string_view>

namespace velmo::quicklook {

// Writes `bytes` to `path` whole or not at all (a temporary file in the same folder,
// renamed over the target). Nothing on success, else the system's error text.
std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace velmo::quicklook
