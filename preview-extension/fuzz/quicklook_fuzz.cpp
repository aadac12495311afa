// Any bytes as a project file's data: decoding and building the preview must not crash.

#include "preview-extension/preview_provider.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string html = velmo::quicklook::previewFromData(bytes, "f.vlmo");
    // Every input gets a whole document, at the least its closing tags.
    if (!html.ends_with("</ul>\n</body></html>")) __builtin_trap();
    return 0;
}
