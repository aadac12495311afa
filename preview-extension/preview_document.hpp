#pragma once
// The HTML summary of a project: title, page count and one row per page.

#include "preview-extension/vlmo_doc.hpp"

#include <span>
#include <string>
#include <string_view>

namespace velmo::quicklook {

inline constexpr std::string_view kDefaultInk = "#7AA5D2";

// Text from the file for the document: made valid UTF-8 without control characters, its
// direction controls closed within it (see cleanText), then with & < > and " replaced, in
// this order, by their character references.
std::string escapeHtml(std::string_view text);

// The title: the project's name when it has one (white space counts), otherwise the
// file's name without its last extension.
std::string previewTitle(const std::optional<VlmoDoc>& doc, std::string_view fileLocation);

// The label of a page's row: its template's name, the id itself when unknown, "—" without id.
std::string_view pageLabel(const VlmoPage& page);

// The paper of a page's row, as the editor's page cards show it: its size ("A5", "Carta",
// "180 × 240 mm") and V or H for portrait or landscape. What the editor would draw on A5
// shows A5.
std::string pageSizeText(const VlmoPage& page);

// The colour of a page's dot. It lands in a style attribute, where escaping alone would
// still let CSS through (and with it a fetch from the network), so anything but "#" and
// six hexadecimal digits shows the default ink.
std::string_view pageInk(const VlmoPage& page);

// The whole document for a title and the pages in file order. `morePages` pages after
// those are counted in the header and named in one closing row.
std::string buildPreviewDocument(std::string_view title, std::span<const VlmoPage> pages,
                                 std::size_t morePages = 0);

}  // namespace velmo::quicklook
