#pragma once
// The PDF export: one PDF page per project page, each in its own format and orientation.

#include "project/page.hpp"
#include "render/pdf_writer.hpp"

#include <optional>
#include <string>
#include <vector>

namespace velmo {

// Draws a page's primitives on the writer's current page, in list order. Line opacity is
// ignored: lines are always opaque in the PDF.
void drawPrimitivesToPdf(PdfWriter& writer, const Primitives& primitives, const std::string& ink,
                         double weight);

// Whether the paper colour is painted: not for white or "transparent" in any letter case
// (a page without a usable `bg`, or one that is not a colour, reads as white).
bool pdfPaintsPaper(const Page& page);

// The whole document; nothing, with a message naming the page, when a page is too dense
// to draw or the writer fails. No pages gives nothing too.
PdfOutput pdfDocument(const std::vector<Page>& pages);

}  // namespace velmo
