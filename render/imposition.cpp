/*
 * Lays printed pages out on sheets of paper: impose picks a layout routine by the chosen layout,
 * and each routine builds sheets of page placements and passes every sheet to finishSheet for
 * scale correction, crop marks and a label. Placement.page indexes the printed-page list, and
 * imposeProject builds that list by skipping out-of-range positions just as printedPages does, so
 * the two stay aligned. The sizing helpers turn the paper to suit the pages and shrink pages to
 * fit. An error clears all sheets, and the imposition's scale reports the smallest scale any real
 * page received.
 */
#include "render/imposition.hpp"

#include "engine/json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velmo {

namespace {

// A page's rectangle on the sheet, its edges included.
struct Rect {
    // x, y is the top-left corner in sheet millimetres; contains counts points on the edges as
    // inside, so a mark starting exactly on a page's edge is refused.
    double x, y, w, h;
    bool contains(double px, double py) const {
        return px >= x && px <= x + w && py >= y && py <= y + h;
    }
};

// A page centred in a box, shrunk when it does not fit and, unless `grow`, never enlarged.
Placement centred(const PageSize& page, const Rect& box, bool grow) {
    Placement p;
    p.width = page.width;
    p.height = page.height;
    // The smaller ratio wins so the page fits both ways: an A4 page, 210 by 297, in half of a
    // landscape A4 sheet, 148.5 by 210, gets min(0.707, 0.707), about 0.707, and then x = box.x +
    // (148.5 - 148.5) / 2, flush with the box.
    const double fit = std::min(box.w / page.width, box.h / page.height);
    p.scale = grow ? fit : std::min(1.0, fit);
    p.x = box.x + (box.w - page.width * p.scale) / 2;
    p.y = box.y + (box.h - page.height * p.scale) / 2;
    return p;
}

// The sheet as it lies for one page: turned the way the page is.
PageSize sheetFor(const SheetSize& sheet, const PageSize& page) {
    // A square page counts as tall, so it gets the sheet portrait.
    const bool wide = page.width > page.height;
    const double lo = std::min(sheet.width, sheet.height), hi = std::max(sheet.width, sheet.height);
    return wide ? PageSize{hi, lo} : PageSize{lo, hi};
}

// The scale two pages get side by side on the sheet lying so.
double pairScale(const PageSize& sheet, const PageSize& a, const PageSize& b) {
    // Each page gets half the sheet's width and all its height, capped at 1 so it is never
    // enlarged; the pair's scale is the smaller of the two.
    const auto one = [&](const PageSize& p) {
        return std::min({1.0, sheet.width / 2 / p.width, sheet.height / p.height});
    };
    return std::min(one(a), one(b));
}

// The sheet for two pages side by side: the way it lies that shows them largest, landscape
// when both are alike.
PageSize sheetForPair(const SheetSize& sheet, const PageSize& a, const PageSize& b) {
    const double lo = std::min(sheet.width, sheet.height), hi = std::max(sheet.width, sheet.height);
    const PageSize wide{hi, lo}, tall{lo, hi};
    // The comparison is strict, so on equal scales the sheet lies wide.
    return pairScale(tall, a, b) > pairScale(wide, a, b) ? tall : wide;
}

// With no paper chosen, two pages go on the smallest sheet of the table that holds them
// whole, else on one exactly twice their width.
SheetSize pairSheet(const PageSize& a, const PageSize& b) {
    const SheetSize* best = nullptr;
    // The candidates are copied into a local vector that is not changed afterwards, so `best` can
    // point into it.
    std::vector<SheetSize> all;
    for (const PageFormat& f : sheetFormats)
        all.push_back({std::string(f.id), f.width, f.height});
    for (const SheetSize& s : all) {
        // Only sheets on which both pages keep scale 1 qualify; of those the smallest area wins,
        // and on equal areas the one earlier in the table stays.
        if (pairScale(sheetForPair(s, a, b), a, b) < 1) continue;
        if (!best || s.width * s.height < best->width * best->height) best = &s;
    }
    if (best) return *best;
    // Pages of 200 by 300 and 250 by 280 give 500 by 300, stored portrait as 300 by 500 like every
    // SheetSize.
    const double w = 2 * std::max(a.width, b.width), h = std::max(a.height, b.height);
    return {std::string(kCustomFormat), std::min(w, h), std::max(w, h)};
}

// A mark's line runs from near the page's corner outwards, along one of the page's edges
// (dx, dy is the unit step), until it meets a page or the sheet's edge.
void addMark(Sheet& sheet, const std::vector<Rect>& pages, double x, double y, double dx,
             double dy) {
    // The mark starts kMarkGapMm beyond the corner; a start off the sheet or inside any placement,
    // blank slots included, gives no mark.
    const double x1 = x + dx * kMarkGapMm, y1 = y + dy * kMarkGapMm;
    if (x1 < 0 || y1 < 0 || x1 > sheet.width || y1 > sheet.height) return;
    if (std::any_of(pages.begin(), pages.end(), [&](const Rect& r) { return r.contains(x1, y1); }))
        return;
    // The length is cut to the room before the sheet's edge: a corner at x = 10 running left
    // starts at 7 and keeps the full 5 mm, ending at 2; a corner at x = 6 starts at 3 and gets 3
    // mm.
    double length = kMarkLengthMm;
    if (dx > 0) length = std::min(length, sheet.width - x1);
    if (dx < 0) length = std::min(length, x1);
    if (dy > 0) length = std::min(length, sheet.height - y1);
    if (dy < 0) length = std::min(length, y1);
    // Only pages whose row (for a horizontal mark) or column (for a vertical one) holds the start
    // can block the line; the mark stops at the nearest such page edge ahead.
    for (const Rect& r : pages) {
        if (dy == 0 && y1 >= r.y && y1 <= r.y + r.h) {
            if (dx > 0 && r.x >= x1) length = std::min(length, r.x - x1);
            if (dx < 0 && r.x + r.w <= x1) length = std::min(length, x1 - (r.x + r.w));
        }
        if (dx == 0 && x1 >= r.x && x1 <= r.x + r.w) {
            if (dy > 0 && r.y >= y1) length = std::min(length, r.y - y1);
            if (dy < 0 && r.y + r.h <= y1) length = std::min(length, y1 - (r.y + r.h));
        }
    }
    // Zero length comes from a start on the sheet's edge or touching a neighbouring page.
    if (length <= 0) return;
    sheet.marks.push_back({x1, y1, x1 + dx * length, y1 + dy * length});
}

void addCropMarks(Sheet& sheet) {
    // Blank placements become rectangles too, so a booklet's empty slot gets crop marks and blocks
    // its neighbours' marks as a page does.
    std::vector<Rect> rects;
    for (const Placement& p : sheet.placements)
        rects.push_back({p.x, p.y, p.width * p.scale, p.height * p.scale});
    for (const Rect& r : rects) {
        for (const double cx : {r.x, r.x + r.w}) {
            for (const double cy : {r.y, r.y + r.h}) {
                // Left corners step left and top corners step up, so every mark points away from
                // its own page.
                const double outX = cx == r.x ? -1 : 1, outY = cy == r.y ? -1 : 1;
                addMark(sheet, rects, cx, cy, outX, 0);  // along the horizontal edge
                addMark(sheet, rects, cx, cy, 0, outY);  // along the vertical edge
            }
        }
    }
}

// Joins the project page numbers of the sheet's real placements with a middle dot, in placement
// order; a sheet of only blank slots is labelled "blank".
std::string sheetLabel(const Sheet& sheet, const std::vector<PrintedPage>& pages) {
    std::string label;
    for (const Placement& p : sheet.placements) {
        if (!p.page) continue;
        if (!label.empty()) label += " \u00B7 ";
        label += std::to_string(pages[*p.page].number);
    }
    return label.empty() ? "blank" : label;
}

std::string sizeWords(const PageSize& s) {
    return sizeText(s.width, s.height);
}

void finishSheet(Sheet& sheet, const std::vector<PrintedPage>& pages, const PrintOptions& options,
                 Imposition& out) {
    // A scalePercent of 97 gives 0.97; it is only recorded here and applied by whoever draws the
    // sheet.
    sheet.correction = options.scalePercent / 100;
    // Two-up sheets are meant to be cut apart, so they get marks even with crop marks off.
    if (options.cropMarks || options.layout == SheetLayout::TwoUpCut) addCropMarks(sheet);
    sheet.label = sheetLabel(sheet, pages);
    // The sheet is moved out, so each caller builds a fresh Sheet per sheet.
    out.sheets.push_back(std::move(sheet));
}

// Gutter: odd pages (1-based, as printed) have the spine on their left.
double gutterShift(std::size_t position, double gutter) {
    // Position 0, page 1 as printed, gets +gutter and moves right, away from a spine on its left;
    // position 1 moves left. Parity follows the printed list, not the project's numbering.
    return position % 2 == 0 ? gutter : -gutter;
}

void imposeSingle(const std::vector<PrintedPage>& pages, const PrintOptions& options,
                  Imposition& out) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const PageSize& page = pages[i].size;
        // With no paper chosen the sheet is exactly the page's size.
        const PageSize lies = options.sheet ? sheetFor(*options.sheet, page) : page;
        Sheet sheet;
        sheet.width = lies.width;
        sheet.height = lies.height;
        // Fit may enlarge the page; the other layouts only shrink it.
        Placement p =
            centred(page, {0, 0, lies.width, lies.height}, options.layout == SheetLayout::Fit);
        // Single keeps 100 % even for a page larger than its sheet, so x and y are recomputed
        // below with the final scale and may turn negative, centring the overflow.
        if (options.layout == SheetLayout::Single) p.scale = 1;  // never scaled unless asked
        p.x = (lies.width - page.width * p.scale) / 2;
        p.y = (lies.height - page.height * p.scale) / 2;
        p.page = i;
        p.shift = gutterShift(i, options.gutterMm);
        sheet.placements.push_back(p);
        finishSheet(sheet, pages, options, out);
    }
}

void imposeTwoUp(const std::vector<PrintedPage>& pages, const PrintOptions& options,
                 Imposition& out) {
    for (std::size_t i = 0; i < pages.size(); i += 2) {
        const PageSize& a = pages[i].size;
        // A lone last page pairs with itself only to choose the paper; the loop below places just
        // that page, leaving the right half empty.
        const PageSize& b = i + 1 < pages.size() ? pages[i + 1].size : a;
        // Without chosen paper each pair picks its own, so one job's sheets may differ in size.
        const SheetSize paper = options.sheet ? *options.sheet : pairSheet(a, b);
        const PageSize lies = sheetForPair(paper, a, b);
        Sheet sheet;
        sheet.width = lies.width;
        sheet.height = lies.height;
        for (std::size_t k = i; k < std::min(i + 2, pages.size()); ++k) {
            const double left = k == i ? 0 : lies.width / 2;
            // The left page's box starts at 0 and the right one's at half the width; pages only
            // shrink to fit their half.
            Placement p = centred(pages[k].size, {left, 0, lies.width / 2, lies.height}, false);
            p.page = k;
            p.shift = gutterShift(k, options.gutterMm);
            sheet.placements.push_back(p);
        }
        finishSheet(sheet, pages, options, out);
    }
}

void imposeBooklet(const std::vector<PrintedPage>& pages, const PrintOptions& options,
                   Imposition& out) {
    const PageSize page = pages.front().size;
    for (std::size_t i = 1; i < pages.size(); ++i) {
        // Every page is compared with the first, and the first mismatch is reported with both
        // sizes.
        if (pages[i].size == page) continue;
        out.error = "a booklet needs pages of one size: page " + std::to_string(pages[i].number) +
                    " is " + sizeWords(pages[i].size) + ", page " +
                    std::to_string(pages.front().number) + " is " + sizeWords(page);
        return;
    }
    const SheetSize paper = options.sheet ? *options.sheet : pairSheet(page, page);
    const PageSize lies = sheetForPair(paper, page, page);
    // Rounded up to a multiple of four, two pages a side per folded sheet: 10 pages give a total
    // of 12 and 2 blanks.
    const std::size_t total = (pages.size() + 3) / 4 * 4;
    out.blanks = total - pages.size();
    const std::size_t perSignature =
        options.signatureSheets > 0 ? 4 * static_cast<std::size_t>(options.signatureSheets) : total;
    for (std::size_t first = 0; first < total; first += perSignature) {
        const std::size_t count = std::min(perSignature, total - first);
        for (std::size_t k = 0; k < count / 4; ++k) {
            // Sheet k of the signature, counted from the outside: its front holds the pages
            // count - 2k and 2k + 1, its back 2k + 2 and count - 2k - 1 (1-based).
            const std::size_t front[2] = {count - 2 * k, 2 * k + 1};
            // For count 8, k = 0 gives front 8 and 1, back 2 and 7; k = 1 gives front 6 and 3,
            // back 4 and 5.
            const std::size_t back[2] = {2 * k + 2, count - 2 * k - 1};
            for (const auto* side : {front, back}) {
                Sheet sheet;
                sheet.width = lies.width;
                sheet.height = lies.height;
                // Only backs are turned, and only for a long-edge flip; short-edge backs print
                // upright.
                sheet.turned = side == back && options.duplex == DuplexFlip::LongEdge;
                for (int half = 0; half < 2; ++half) {
                    // Positions past the real pages stay blank placements.
                    const std::size_t position = first + side[half] - 1;  // 0-based
                    Placement p = centred(
                        page, {half * lies.width / 2, 0, lies.width / 2, lies.height}, false);
                    if (position < pages.size()) p.page = position;
                    // The left half holds an even page, whose spine is on its right.
                    const double towardsSpine = half == 0 ? 1 : -1;
                    // Gutter pushes each page away from the fold; creep pulls it back by creepMm
                    // for each sheet outside it, so the outer sheet, k = 0, has none. With gutter
                    // 3 and creep 0.5, the left page on sheet k = 2 shifts -3 + 1 = -2.
                    p.shift = -towardsSpine * options.gutterMm +
                              towardsSpine * options.creepMm * static_cast<double>(k);
                    sheet.placements.push_back(p);
                }
                finishSheet(sheet, pages, options, out);
            }
        }
    }
}

}  // namespace

std::optional<SheetSize> namedSheet(std::string_view id) {
    const PageFormat* f = findSheetFormat(id);
    if (!f) return std::nullopt;
    return SheetSize{std::string(f->id), f->width, f->height};
}

bool PrintOptions::plain() const {
    // Duplex, signature and creep settings go unchecked because only imposeBooklet reads them, and
    // plain requires Single.
    return !pages && layout == SheetLayout::Single && !sheet && gutterMm == 0 && !cropMarks &&
           paperColour && !faintLines && scalePercent == 100;
}

std::optional<std::vector<std::size_t>> parsePageRange(std::string_view text, std::size_t pageCount,
                                                       std::string* error) {
    const auto fail = [&](std::string why) -> std::optional<std::vector<std::size_t>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // from_chars must consume the whole piece and give at least 1, so empty pieces, spaces, signs,
    // zero and numbers too large for size_t all fail.
    const auto number = [&](std::string_view s, std::size_t& n) {
        const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        return ec == std::errc() && ptr == s.data() + s.size() && n >= 1;
    };
    // The result keeps the text's order and any repeats: "1-3,2" gives 0, 1, 2, 1.
    std::vector<std::size_t> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view part =
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        std::size_t from = 0, to = 0;
        // Only the first dash splits a piece, so "3-" or "1-2-3" fails on the second number.
        const std::size_t dash = part.find('-');
        // For a single number the comma expression copies from into to and still yields true.
        const bool ok = dash == std::string_view::npos ? number(part, from) && ((to = from), true)
                                                       : number(part.substr(0, dash), from) &&
                                                             number(part.substr(dash + 1), to);
        if (!ok || to < from)
            return fail("pages are numbers and ranges from 1, separated by commas, as 1-8,12");
        if (to > pageCount)
            return fail("page " + std::to_string(to) + " is not in the project (it has " +
                        std::to_string(pageCount) + (pageCount == 1 ? " page)" : " pages)"));
        // A range past the project's size was refused above, so this stays bounded.
        for (std::size_t n = from; n <= to; ++n)
            out.push_back(n - 1);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

Imposition impose(const std::vector<PrintedPage>& pages, const PrintOptions& options) {
    Imposition out;
    if (pages.empty()) {
        out.error = "there are no pages to print";
        return out;
    }
    switch (options.layout) {
        case SheetLayout::Single:
        case SheetLayout::Fit:
            imposeSingle(pages, options, out);
            break;
        case SheetLayout::TwoUpCut:
            imposeTwoUp(pages, options, out);
            break;
        case SheetLayout::Booklet:
            imposeBooklet(pages, options, out);
            break;
    }
    // Keeps the rule that an error comes with no sheets, whatever the routine added before
    // failing.
    if (!out.error.empty()) out.sheets.clear();
    std::optional<double> smallest;
    for (const Sheet& sheet : out.sheets)
        for (const Placement& p : sheet.placements)
            if (p.page) smallest = std::min(smallest.value_or(p.scale), p.scale);
    out.scale = smallest.value_or(1);
    return out;
}

std::vector<Page> printedPages(const std::vector<Page>& project, const PrintOptions& options) {
    if (!options.pages) return project;
    std::vector<Page> out;
    out.reserve(options.pages->size());
    for (const std::size_t i : *options.pages)
        if (i < project.size()) out.push_back(project[i]);
    return out;
}

Imposition imposeProject(const std::vector<Page>& project, const PrintOptions& options) {
    std::vector<PrintedPage> printed;
    if (options.pages) {
        for (const std::size_t i : *options.pages)
            if (i < project.size()) printed.push_back({pageSize(project[i]), i + 1});
    } else {
        for (std::size_t i = 0; i < project.size(); ++i)
            printed.push_back({pageSize(project[i]), i + 1});
    }
    return impose(printed, options);
}

}  // namespace velmo
