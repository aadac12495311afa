#pragma once
// A PDF writer with exactly the operations the export needs. It works in millimetres
// with the origin at the top-left corner of the current page and y downwards, and writes
// its own content streams; qpdf builds the document around them.

#include "engine/geometry.hpp"
#include "project/page.hpp"  // PdfFormat

#include <array>
#include <cstddef>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

enum class PdfStyle { Fill, Stroke };

inline constexpr const char* kPdfOutOfMemoryMessage =
    "there is not enough memory to build the PDF; nothing was written";

// A document's compressed drawings may take this much; past it the writer throws
// PdfTooLarge rather than hold more. A thousand distinct pages at the densest setting the
// sliders reach take about 150 MB.
inline constexpr std::size_t kMaxPdfDrawingBytes = std::size_t{256} << 20;
struct PdfTooLarge {};
inline constexpr const char* kPdfTooLargeMessage =
    "the PDF would be larger than 256 MiB; nothing was written";

struct PdfOutput {
    std::optional<std::string> bytes;  // the document, or nothing on failure
    std::string error;
};

// The document information: what a viewer shows as the document's title and maker.
struct PdfInfo {
    std::string title;    // none when empty
    std::string creator;  // none when empty
    std::optional<std::time_t> created;
    bool operator==(const PdfInfo&) const = default;
};

// A number as content streams write it: thousandths of a unit at most, ".5" for 0.5.
void appendPdfNumber(std::string& out, double value);

// A sheet of an imposed document: a PDF page whose content places the writer's pages as
// drawings. `content` names the drawing of page i (0-based) "/Pi" and draws it with Do; it
// works in points from the sheet's bottom-left corner, as PDF does.
struct PdfSheet {
    double widthPt = 0, heightPt = 0;
    std::string content;
    std::vector<std::size_t> drawings;  // the pages it names
    std::string label;                  // the page label viewers show; none when empty
};

class PdfWriter {
  public:
    // The document with its first page.
    PdfWriter(const PdfFormat& format, bool landscape);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // A first page of the size given in points; for drawings that are placed on sheets.
    PdfWriter(double widthPt, double heightPt);

    // A further page; it becomes the current page. This and the three below throw PdfTooLarge
    // once the finished pages' drawings pass kMaxPdfDrawingBytes.
    void addPage(const PdfFormat& format, bool landscape);
    void addPage(double widthPt, double heightPt);
    // A further page that repeats the drawing and size of the earlier page `index`
    // (0-based) without drawing it again; nothing may be drawn on it.
    void addPageLike(std::size_t index);
    std::size_t pageCount() const;
    // The label viewers show for the current page instead of its number (any text; none
    // when empty). Pages keep labels only in a document written by output.
    void setPageLabel(std::string label);

    double pageWidth() const;   // millimetres
    double pageHeight() const;  // millimetres

    void setStrokeColor(Rgb color);
    void setFillColor(Rgb color);
    void setLineWidth(double mm);
    // Opacity of the strokes that follow, 0 to 1; pages that never set it draw opaque and
    // carry no transparency.
    void setStrokeOpacity(double opacity);
    // The empty list restores solid lines.
    void setDashPattern(std::span<const double> lengthsMm, double phaseMm);

    void line(double x1, double y1, double x2, double y2);
    void circle(double cx, double cy, double r, PdfStyle style);
    void rectangle(double x, double y, double w, double h, PdfStyle style);
    // Text in the fill colour, in Helvetica of `sizeMm`, its baseline starting at (x, y).
    // Only the characters of printable ASCII are written; any other shows as "?".
    void text(double x, double y, double sizeMm, std::string_view text);

    // The finished document: content streams Flate-compressed, object streams, a
    // deterministic ID. Pages whose drawing and size are identical share one Form XObject.
    // The information dictionary holds what `info` gives, and nothing when it gives nothing.
    // Call this or outputSheets once.
    PdfOutput output(const PdfInfo& info = {});

    // The finished document whose pages are `sheets`, which draw this writer's pages.
    PdfOutput outputSheets(const std::vector<PdfSheet>& sheets, const PdfInfo& info = {});

  private:
    PdfOutput finish(const std::vector<PdfSheet>* sheets, const PdfInfo& info);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmo
