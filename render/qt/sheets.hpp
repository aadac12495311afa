#pragma once
// Printed sheets with QPainter: the imposition the PDF export draws, painted onto any paint
// device, a printer's pages or an image for a preview, so that what prints is what exports.

#include "project/page.hpp"
#include "render/imposition.hpp"
#include "render/resolve.hpp"
#include "render/scale_check.hpp"

#include <QPagedPaintDevice>
#include <QPainter>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The printed pages, each built once and resolved, ready to paint on sheets.
class SheetPages {
  public:
    // Nothing, with the reason, when a page is too dense to draw.
    static std::optional<SheetPages> build(const std::vector<Page>& project,
                                           const PrintOptions& options, std::string* error);

    const Page& page(std::size_t i) const { return pages_[i]; }
    const std::vector<ResolvedElement>& elements(std::size_t i) const {
        return elements_[drawing_[i]];
    }

  private:
    std::vector<Page> pages_;
    std::vector<std::size_t> drawing_;  // per page, its drawing
    std::vector<std::vector<ResolvedElement>> elements_;
};

// Paints one sheet from (0, 0) at `pxPerMm` device pixels per millimetre: each page clipped
// to its place, its paper unless the options leave it white, its drawing moved by the gutter
// and creep, the crop marks, all turned and scaled as the sheet says.
void paintSheet(QPainter& painter, const Sheet& sheet, const SheetPages& pages,
                const PrintOptions& options, double pxPerMm);

// Paints every sheet of the project printed with `options` onto `device`, one device page per
// sheet, each page as large as its sheet with no margins (a printer must be set to print its
// full page). Nothing, or why nothing was painted: the pages cannot be laid out so, a page
// is too dense, the device refused, or a set `cancel` stopped it before a sheet. `progress`
// hears how many sheets are painted of how many after each one. A stopped print calls
// `abandon` while the device is still painting, so that a printer can drop the job (see
// QPrinter::abort) instead of printing the sheets painted so far.
std::optional<std::string> printSheets(
    QPagedPaintDevice& device, const std::vector<Page>& project, const PrintOptions& options,
    const std::function<void(std::size_t done, std::size_t total)>& progress = {},
    const std::atomic<bool>* cancel = nullptr, const std::function<void()>& abandon = {});

// What printSheets says when it was stopped.
inline constexpr const char* kPrintStopped = "the print was stopped";

// The scale check from (0, 0) at `pxPerMm` device pixels per millimetre.
void paintScaleCheck(QPainter& painter, const ScaleCheck& check, double pxPerMm);

// The scale check as the one page of `device`, as large as its sheet with no margins.
std::optional<std::string> printScaleCheck(QPagedPaintDevice& device, const ScaleCheck& check);

}  // namespace velmo
