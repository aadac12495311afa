#pragma once
// A PDF writer with exactly the operations the export needs. It works in millimetres
// with the origin at the top-left corner of the current page and y downwards, and writes
// its own content streams; qpdf builds the document around them.

#include "engine/geometry.hpp"
#include "project/page.hpp"  // PdfFormat

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

class PdfWriter {
  public:
    // The document with its first page.
    PdfWriter(const PdfFormat& format, bool landscape);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // A further page; it becomes the current page. This and the two below throw PdfTooLarge
    // once the finished pages' drawings pass kMaxPdfDrawingBytes.
    void addPage(const PdfFormat& format, bool landscape);
    // A further page that repeats the drawing and size of the earlier page `index`
    // (0-based) without drawing it again; nothing may be drawn on it.
    void addPageLike(std::size_t index);
    std::size_t pageCount() const;

    double pageWidth() const;   // millimetres
    double pageHeight() const;  // millimetres

    void setStrokeColor(Rgb color);
    void setFillColor(Rgb color);
    void setLineWidth(double mm);
    // The empty list restores solid lines.
    void setDashPattern(std::span<const double> lengthsMm, double phaseMm);

    void line(double x1, double y1, double x2, double y2);
    void circle(double cx, double cy, double r, PdfStyle style);
    void rectangle(double x, double y, double w, double h, PdfStyle style);

    // The finished document: content streams Flate-compressed, object streams, a
    // deterministic ID, no dates. Pages whose drawing and size are identical share one
    // Form XObject. Call once.
    PdfOutput output();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmo
