/*
 * Builds three page layouts from a page width, height and parameter object: a storyboard grid of
 * captioned frames, calligraphy guide rows with optional slant lines, and music staves. Each
 * layout also has an estimate of how many primitives it will produce. Each estimate follows the
 * loop bounds of its build function. When those loops would take more than kStepBudget steps, even
 * steps that emit nothing, the estimate returns counting::kEndless. The three public functions at
 * the end pair each build with its estimate, id, defaults and slider schema in a Template.
 */
#include "engine/templates/layout.hpp"

#include "engine/geometry.hpp"
#include "engine/schema.hpp"
#include "engine/templates/counting.hpp"

#include <algorithm>
#include <cmath>

namespace velmo {

using namespace schema;
using counting::steps;

namespace {

// Returns a copy with the opacity always set. An empty color keeps the line's own color, which is
// how the calligraphy baseline keeps its default ink.
Line styled(Line l, const std::string& color, double opacity) {
    if (!color.empty()) l.color = color;
    l.opacity = opacity;
    return l;
}

// Splits the area inside the margin into cols × rows equal cells separated by gap. With the
// defaults on a 210 × 297 page each cell is 90 × 87, its frame is 77 high, and the caption rule
// lies 7 below the frame, inset 2 on each side.
Primitives buildStoryboard(double w, double h, const Json& p, const std::string&, double) {
    const double cols = num(p, "cols"), rows = num(p, "rows");
    const double gap = num(p, "gap"), margin = num(p, "margin"), caption = num(p, "caption");
    const double innerW = w - 2 * margin, innerH = h - 2 * margin;
    const double cellW = (innerW - gap * (cols - 1)) / cols;
    const double cellH = (innerH - gap * (rows - 1)) / rows;
    const double frameH = cellH - caption;
    Primitives out;
    StepGuard guard;  // rows of zero columns emit nothing
    // The counters are doubles, so a fractional count such as 2.5 runs three times while the cells
    // are sized for 2.5.
    for (double r = 0; r < rows; ++r) {
        guard.step();
        const double y = margin + r * (cellH + gap);
        for (double c = 0; c < cols; ++c) {
            const double x = margin + c * (cellW + gap);
            // A frame of zero or negative height is handed on as computed.
            emit(out, makeRect(x, y, cellW, frameH));
            if (caption > 0) {
                const double ly = y + frameH + 0.7 * caption;
                emit(out, styled(makeLine(x + 2, ly, x + cellW - 2, ly), "", 0.55));
            }
        }
    }
    return out;
}

double estimateStoryboard(double, double, const Json& p) {
    // Rows are checked against the budget on their own because the build steps once per row even
    // when cols is zero, which would make the product below zero.
    const double rows = counting::below(num(p, "rows"));
    if (rows > static_cast<double>(kStepBudget))
        return counting::kEndless;  // rows of no cells still take steps
    // Each cell gives one rectangle, plus a rule when caption is positive, so the defaults give 3
    // rows × 2 columns × 2.
    const double perCell = num(p, "caption") > 0 ? 2 : 1;
    return rows * counting::below(num(p, "cols")) * perCell;
}

// Each row holds four guides: a dotted line at y, a waist at 0.6·xHeight, a baseline at
// 1.6·xHeight and a dotted line at 2·xHeight. Rows repeat while that last line stays above the
// bottom margin. With marginTop 14, xHeight 5 and rowSpacing 16 on a 297 page, rows start at 14,
// 30, … 270, which makes 17 rows.
Primitives buildCaligrafia(double w, double h, const Json& p, const std::string&, double) {
    const double xHeight = num(p, "xHeight"), rowSpacing = num(p, "rowSpacing");
    const double slant = num(p, "slant"), slantSpacing = num(p, "slantSpacing");
    const double marginTop = num(p, "marginTop");
    const std::string colGrid = text(p, "colGrid");
    const double x0 = num(p, "marginX"), x1 = w - x0;
    const double bottom = h - marginTop;
    const std::array<double, 2> dotted = {1, 1};
    Primitives out;
    for (double y = marginTop; y + 2 * xHeight < bottom; y += rowSpacing) {
        Line ascender = styled(makeLine(x0, y, x1, y), colGrid, 0.35);
        ascender.dash = dotted;
        emit(out, std::move(ascender));
        const double waist = y + 0.6 * xHeight, base = y + 1.6 * xHeight;
        emit(out, styled(makeLine(x0, waist, x1, waist), colGrid, 0.6));
        emit(out, styled(makeLine(x0, base, x1, base), "", 1));
        const double descender = y + 2 * xHeight;
        Line desc = styled(makeLine(x0, descender, x1, descender), colGrid, 0.35);
        desc.dash = dotted;
        emit(out, std::move(desc));
    }
    if (slantSpacing > 0 && slant > 0) {
        // Lines lean like a backslash: the lower end lies h·t to the right of the upper.
        const double t = std::tan(slant * M_PI / 180);
        StepGuard guard;  // lines of the sweep may miss the band
        // The sweep starts where a line's lower end meets x0 and ends with the upper end h·t past
        // x1, which visits every line that can reach the band. At 15° on a 297 page, h·t is about
        // 79.6.
        for (double x = x0 - h * t; x <= x1 + h * t; x += slantSpacing) {
            guard.step();
            if (auto s = clipSegment(x, 0, x + h * t, h, x0, marginTop, x1, bottom))
                emit(out, styled(makeLine(s->x1, s->y1, s->x2, s->y2), colGrid, 0.22));
        }
    }
    return out;
}

double estimateCaligrafia(double w, double h, const Json& p) {
    const double xHeight = num(p, "xHeight"), slant = num(p, "slant");
    const double slantSpacing = num(p, "slantSpacing"), marginTop = num(p, "marginTop");
    const double x0 = num(p, "marginX"), x1 = w - x0, bottom = h - marginTop;
    double count = 4 * steps(marginTop, bottom - 2 * xHeight, num(p, "rowSpacing"));
    if (slantSpacing > 0 && slant > 0) {
        // Of the sweep, only the lines that cross the band between the margins are drawn.
        const double t = std::tan(slant * M_PI / 180);
        // A line starting at x lies at x + y·t at height y, so it meets the band when x is within
        // [x0 − bottom·t, x1 − marginTop·t]. The min and max order near and far whatever the sign
        // of t.
        const double near = std::min(marginTop * t, bottom * t);
        const double far = std::max(marginTop * t, bottom * t);
        const double from = std::max(x0 - h * t, x0 - far), to = std::min(x1 + h * t, x1 - near);
        // The sweep's steps that miss the band cost time all the same.
        if (steps(x0 - h * t, x1 + h * t, slantSpacing) > static_cast<double>(kStepBudget))
            return counting::kEndless;
        count += steps(from, to, slantSpacing);
    }
    return count;
}

// Staves repeat every 4·lineGap + staffGap while a whole staff fits above the bottom margin. The
// defaults give a staff 7.2 high every 19.2.
Primitives buildPentagrama(double w, double h, const Json& p, const std::string&, double weight) {
    const double lineGap = num(p, "lineGap"), staffGap = num(p, "staffGap");
    const double marginTop = num(p, "marginTop");
    const double x0 = num(p, "marginX"), x1 = w - x0;
    const double staffH = 4 * lineGap;
    Primitives out;
    for (double y = marginTop; y + staffH < h - marginTop; y += staffH + staffGap) {
        for (int v = 0; v <= 4; ++v)
            emit(out, makeLine(x0, y + v * lineGap, x1, y + v * lineGap));
        for (const double x : {x0, x1}) {
            Line bar = makeLine(x, y, x, y + staffH);
            bar.weight = 1.4 * weight;
            emit(out, std::move(bar));
        }
    }
    return out;
}

double estimatePentagrama(double, double h, const Json& p) {
    const double lineGap = num(p, "lineGap"), marginTop = num(p, "marginTop");
    const double staffH = 4 * lineGap;
    // Each staff gives five lines and two bars. The upper bound is the build loop's condition
    // rewritten for y.
    return 7 * steps(marginTop, h - marginTop - staffH, staffH + num(p, "staffGap"));
}

}  // namespace

Template storyboardTemplate() {
    Template t;
    t.id = t.icon = "storyboard";
    t.label = "Storyboard";
    t.category = "layout";
    t.defaultParams = {{"cols", 2}, {"rows", 3}, {"gap", 6}, {"margin", 12}, {"caption", 10}};
    t.paramSchema = {slider("cols", "Columns", 1, 4, 1), slider("rows", "Rows", 1, 5, 1),
                     slider("gap", "Gap", 2, 14, 0.5, "mm"),
                     slider("margin", "Margin", 4, 25, 1, "mm"),
                     slider("caption", "Caption height", 0, 20, 1, "mm")};
    t.build = buildStoryboard;
    t.estimate = estimateStoryboard;
    return t;
}

Template caligrafiaTemplate() {
    Template t;
    // The default guide color fills colGrid, which buildCaligrafia applies to every guide except
    // the baseline.
    t.id = t.icon = "caligrafia";
    t.label = "Calligraphy";
    t.category = "layout";
    t.defaultParams = {{"xHeight", 5},
                       {"rowSpacing", 16},
                       {"slant", 15},
                       {"slantSpacing", 7},
                       {"marginX", 12},
                       {"marginTop", 14},
                       {"colGrid", defaultGuideColor}};
    t.paramSchema = {slider("xHeight", "x-height", 3, 12, 0.5, "mm"),
                     slider("rowSpacing", "Row spacing", 10, 28, 0.5, "mm"),
                     slider("slant", "Slant", 0, 30, 1, "°"),
                     slider("slantSpacing", "Slant spacing", 0, 20, 0.5, "mm"),
                     slider("marginX", "Side margin", 0, 25, 1, "mm"),
                     slider("marginTop", "Top margin", 0, 25, 1, "mm"),
                     color("colGrid", "Guide color")};
    t.build = buildCaligrafia;
    t.estimate = estimateCaligrafia;
    return t;
}

Template pentagramaTemplate() {
    Template t;
    t.id = t.icon = "pentagrama";
    t.label = "Music staff";
    t.category = "layout";
    t.defaultParams = {{"lineGap", 1.8}, {"staffGap", 12}, {"marginX", 12}, {"marginTop", 14}};
    t.paramSchema = {slider("lineGap", "Line spacing", 1.2, 4, 0.1, "mm"),
                     slider("staffGap", "Staff spacing", 8, 25, 0.5, "mm"),
                     slider("marginX", "Side margin", 0, 25, 1, "mm"),
                     slider("marginTop", "Top margin", 0, 25, 1, "mm")};
    // The build ignores the ink string but uses the weight for the bars.
    t.build = buildPentagrama;
    t.estimate = estimatePentagrama;
    return t;
}

}  // namespace velmo
