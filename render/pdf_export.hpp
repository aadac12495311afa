#pragma once
// The PDF export: one PDF page per project page, each in its own format and orientation.

#include "project/page.hpp"
#include "render/imposition.hpp"
#include "render/pdf_writer.hpp"

#include <optional>
#include <string>
#include <vector>

namespace velmo {

// What the PDF's document information says of its maker.
extern const char* const kPdfCreator;  // "Velmo Studio" and the version

// The document information of a project's PDF: its name as title, Velmo Studio as creator,
// and the time of making, or the time SOURCE_DATE_EPOCH gives (seconds since 1970), so
// that builds that ask for it get the same bytes every time.
PdfInfo pdfInfoFor(const std::string& projectName);

// Draws a page's primitives on the writer's current page, in list order. Line opacity is
// ignored unless `lineOpacity`: lines are drawn at full strength in the PDF by default.
void drawPrimitivesToPdf(PdfWriter& writer, const Primitives& primitives, const std::string& ink,
                         double weight, bool lineOpacity = false);

// Whether the paper colour is painted: not for white or "transparent" in any letter case
// (a page without a usable `bg`, or one that is not a colour, reads as white).
bool pdfPaintsPaper(const Page& page);

// What a viewer shows for the page in place of its number: its name, or for a page without
// one its template's label, as a new page is named; empty (its number) when neither is known.
std::string pdfPageLabel(const Page& page);

// The whole document, each page labelled with pdfPageLabel; nothing, with a message naming the
// page, when a page is too dense to draw or the writer fails. No pages gives nothing too.
PdfOutput pdfDocument(const std::vector<Page>& pages, const PdfInfo& info = {});

// The document as printed with these choices: the pages chosen, laid out on sheets (see
// impose), each page's drawing stored once however often it is placed. Plain choices give
// the plain document. Nothing, with the reason, when the pages cannot be laid out so.
PdfOutput pdfDocument(const std::vector<Page>& pages, const PrintOptions& options,
                      const PdfInfo& info = {});

}  // namespace velmo
