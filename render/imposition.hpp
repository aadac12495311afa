#pragma once
// Printing choices and imposition: which pages go on which sheet, where and how large. The
// PDF export and the printer both draw the sheets made here, so what prints is what exports.

#include "project/page.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

enum class SheetLayout {
    Single,    // one page per sheet at 100 %, centred
    Fit,       // one page per sheet, scaled to fill it
    Booklet,   // two pages a side in saddle-stitch order, to fold and staple
    TwoUpCut,  // two pages side by side in reading order, to cut apart
};

// Which edge the printer turns a sheet over for its back.
enum class DuplexFlip { ShortEdge, LongEdge };

// A sheet's paper, portrait: a size of sheetFormats or a custom one.
struct SheetSize {
    std::string format;
    double width = 0, height = 0;  // millimetres
    bool operator==(const SheetSize&) const = default;
};

// The sheet of that id of sheetFormats; nothing for any other.
std::optional<SheetSize> namedSheet(std::string_view id);

struct PrintOptions {
    // The pages printed, as positions in the project (0-based), in order; none for all.
    std::optional<std::vector<std::size_t>> pages;
    SheetLayout layout = SheetLayout::Single;
    // The paper. None: one page per sheet prints each page on a sheet of its own size; two
    // pages per sheet take the smallest sheet of the table that holds both whole.
    std::optional<SheetSize> sheet;
    DuplexFlip duplex = DuplexFlip::ShortEdge;
    int signatureSheets = 0;  // sheets folded together; 0: the booklet is one signature
    double creepMm = 0;       // how far pages move towards the fold for each sheet outside them
    double gutterMm = 0;      // how far each page's drawing moves away from the spine
    bool cropMarks = false;
    bool paperColour = true;
    bool faintLines = false;    // line opacity as on screen; else every line at full strength
    double scalePercent = 100;  // the printer's scale correction, applied to whole sheets

    // Whether these choices print the pages as the plain export writes them.
    bool plain() const;
};

// "1-8,12": page numbers and ranges counted from 1, separated by commas, as positions
// (0-based) in that order. Nothing, with the reason in `error`, for a malformed text or a
// page past `pageCount`.
std::optional<std::vector<std::size_t>> parsePageRange(std::string_view text, std::size_t pageCount,
                                                       std::string* error);

// A page, or a blank one, on a sheet. Millimetres on the sheet, origin at its top-left.
struct Placement {
    std::optional<std::size_t> page;  // index into the printed pages; none for a blank
    double x = 0, y = 0;              // the page's top-left corner
    double width = 0, height = 0;     // the page's own size
    double scale = 1;
    // How far the drawing moves sideways within the page (gutter and creep); what then
    // falls off the page is clipped.
    double shift = 0;
};

struct MarkLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Sheet {
    double width = 0, height = 0;  // millimetres, as the sheet lies
    bool turned = false;           // drawn upside down, for backs of a long-edge flip
    double correction = 1;         // the whole drawing scaled about the sheet's centre
    std::vector<Placement> placements;
    std::vector<MarkLine> marks;  // crop and cut marks
    std::string label;            // the project's page numbers on it: "4 · 1"
};

// The printed pages: each one's size as built and its page number in the project.
struct PrintedPage {
    PageSize size;
    std::size_t number = 0;  // 1-based
};

struct Imposition {
    std::vector<Sheet> sheets;  // in printing order: a booklet's front, then its back
    double scale = 1;           // the smallest scale any page gets; below 1 pages shrink
    std::size_t blanks = 0;     // blank pages added to fill a booklet
    std::string error;          // why the pages cannot be laid out so; no sheets then
};

// Crop marks stand this far off a page's corner and run this long, where the sheet has room.
inline constexpr double kMarkGapMm = 3;
inline constexpr double kMarkLengthMm = 5;
inline constexpr double kMarkWidthMm = 0.1;

Imposition impose(const std::vector<PrintedPage>& pages, const PrintOptions& options);

// The pages a print job takes from the project, in order.
std::vector<Page> printedPages(const std::vector<Page>& project, const PrintOptions& options);

// The sheets of a print job of the project's pages.
Imposition imposeProject(const std::vector<Page>& project, const PrintOptions& options);

}  // namespace velmo
