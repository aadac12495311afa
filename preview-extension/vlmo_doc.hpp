#pragma once
// The few fields of a project file that the previewer shows, and their strict decoding.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::quicklook {

struct VlmoPage {
    std::optional<std::string> templateId;
    std::optional<std::string> name;  // type-checked, not shown
    std::optional<std::string> color;
    bool operator==(const VlmoPage&) const = default;
};

struct VlmoDoc {
    std::optional<std::string> filename;
    std::optional<std::vector<VlmoPage>> pages;
    bool operator==(const VlmoDoc&) const = default;
};

// Decodes a project file's bytes. Nothing when the data is not a JSON object or when a
// field read here holds a value of the wrong type; null reads as absent and members not
// read here are skipped whatever they hold. Runs in constant stack depth, so deeply
// nested or huge input cannot overflow it.
std::optional<VlmoDoc> decodeVlmoDoc(std::string_view data);

}  // namespace velmo::quicklook
