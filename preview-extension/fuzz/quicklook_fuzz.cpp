// Any bytes as a project file's data: decoding and building the preview must not crash.

#include "preview-extension/preview_document.hpp"
#include "preview-extension/vlmo_doc.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto doc = velmo::quicklook::decodeVlmoDoc(bytes);
    std::span<const velmo::quicklook::VlmoPage> pages;
    if (doc && doc->pages) pages = *doc->pages;
    const std::string html = velmo::quicklook::buildPreviewDocument(
        velmo::quicklook::previewTitle(doc, "f.vlmo"), pages);
    if (html.empty()) __builtin_trap();
    return 0;
}
