/*
 * Builds the basic page templates (blank, grid, single and double ruled lines, dots) as primitives
 * for a page of width w and height h. Each template pairs a build function with an estimate that
 * uses counting::steps to count, without running them, the passes of the build's loops, so the
 * estimate is at least the number of primitives the build emits. Grid and dots share a snap rule:
 * the cell count is rounded to fit inside the margins and the drawn area is centred, so the real
 * margin can differ from the requested one. The *Template functions bind ids, default parameters
 * and control schemas to these functions.
 */
#include "engine/templates/basic.hpp"

#include "engine/geometry.hpp"
#include "engine/schema.hpp"
#include "engine/templates/counting.hpp"

#include <algorithm>
#include <cmath>

namespace velmo {

using namespace schema;
using counting::steps;

namespace {

// Blank draws nothing, and its template sets no estimate or parameters.
Primitives buildBlank(double, double, const Json&, const std::string&, double) {
    return {};
}

// The grid's lines run from (x0, y0) to (x1, y1).
struct GridFrame {
    double spacing, x0, y0, x1, y1;
};

// With snap, w = 212, margin = 10, spacing = 5 gives 192 / 5 = 38.4, rounded to 38 cells, so x0 =
// (212 - 190) / 2 = 11 and x1 = 201. Without snap the frame is the margins themselves, and its
// width need not be a multiple of spacing.
GridFrame gridFrame(double w, double h, const Json& p) {
    const double spacing = num(p, "spacing"), margin = num(p, "margin");
    if (on(p, "snap")) {
        // At least one cell, even when the margins leave less than one spacing or nothing at all.
        const double nx = std::max(1.0, roundHalfUp((w - 2 * margin) / spacing));
        const double ny = std::max(1.0, roundHalfUp((h - 2 * margin) / spacing));
        const double x0 = (w - nx * spacing) / 2, y0 = (h - ny * spacing) / 2;
        return {spacing, x0, y0, x0 + nx * spacing, y0 + ny * spacing};
    }
    return {spacing, margin, margin, w - margin, h - margin};
}

Primitives buildGrid(double w, double h, const Json& p, const std::string&, double) {
    const auto [spacing, x0, y0, x1, y1] = gridFrame(w, h, p);
    Primitives out;
    // The 0.01 tolerance keeps the last line when the running sum lands just past x1 through
    // rounding.
    for (double x = x0; x <= x1 + 0.01; x += spacing)
        emit(out, makeLine(x, y0, x, y1));
    // Without snap, the stepped lines can stop short of x1. With x0 = 10, x1 = 202 and spacing =
    // 5, the last stepped line is at 200, which is 2 short, so a closing line is drawn at 202.
    if (x1 - (x0 + std::floor((x1 - x0) / spacing) * spacing) > 0.01)
        emit(out, makeLine(x1, y0, x1, y1));
    for (double y = y0; y <= y1 + 0.01; y += spacing)
        emit(out, makeLine(x0, y, x1, y));
    // The same closing line for the bottom edge.
    if (y1 - (y0 + std::floor((y1 - y0) / spacing) * spacing) > 0.01)
        emit(out, makeLine(x0, y1, x1, y1));
    return out;
}

double estimateGrid(double w, double h, const Json& p) {
    const auto [spacing, x0, y0, x1, y1] = gridFrame(w, h, p);
    // The limits match the build loops exactly, and the + 2 covers the two possible closing lines.
    return steps(x0, x1 + 0.01, spacing) + steps(y0, y1 + 0.01, spacing) + 2;
}

Primitives buildLineSingle(double w, double h, const Json& p, const std::string&, double) {
    const double spacing = num(p, "spacing"), marginX = num(p, "marginX");
    // The tolerance matches the one in the loop, so the estimate counts the same passes.
    const double limit = h - num(p, "marginBottom") + 0.01;
    Primitives out;
    for (double y = num(p, "marginTop"); y <= limit; y += spacing)
        emit(out, makeLine(marginX, y, w - marginX, y));
    return out;
}

double estimateLineSingle(double, double h, const Json& p) {
    return steps(num(p, "marginTop"), h - num(p, "marginBottom") + 0.01, num(p, "spacing"));
}

Primitives buildLineDouble(double w, double h, const Json& p, const std::string&, double) {
    const double spacing = num(p, "spacing"), innerGap = num(p, "innerGap");
    const double marginX = num(p, "marginX"), marginTop = num(p, "marginTop");
    // The bottom limit reuses marginTop, so the ruled block is bounded by equal margins at top and
    // bottom.
    const double limit = h - marginTop + 0.01;
    Primitives out;
    for (double y = marginTop; y <= limit; y += spacing) {
        emit(out, makeLine(marginX, y, w - marginX, y));
        const double y2 = y + innerGap;
        // The second line of a pair is dropped when it would fall below the limit, so the last
        // pair can be a single line.
        if (y2 <= limit) emit(out, makeLine(marginX, y2, w - marginX, y2));
    }
    return out;
}

double estimateLineDouble(double, double h, const Json& p) {
    const double marginTop = num(p, "marginTop");
    // Two lines per pass of the loop, which overcounts by one when the last pair is cut.
    return 2 * steps(marginTop, h - marginTop + 0.01, num(p, "spacing"));
}

Primitives buildDots(double w, double h, const Json& p, const std::string& ink, double) {
    const double dotSize = num(p, "dotSize");
    const bool border = on(p, "border");
    const DotLattice lat =
        dotLattice(w, h, num(p, "margin"), num(p, "spacing"), text(p, "mode"), on(p, "snap"));
    Primitives out;
    // The negated comparisons also return nothing when a width or height is NaN.
    if (!(lat.innerW > 0) || !(lat.innerH > 0)) return out;
    const std::vector<Point> points = dotPoints(lat, border);
    // One extra slot for the border rect.
    out.reserve(points.size() + 1);
    for (const Point& pt : points) {
        Circle dot = makeCircle(pt.x, pt.y, dotSize);
        dot.fill = ink;
        emit(out, std::move(dot));
    }
    if (border) {
        Rect r = makeRect(lat.mx, lat.my, lat.innerW, lat.innerH);
        r.stroke = text(p, "colBorder");
        // The stroke scales with the dots but has a floor: a dotSize of 0.6 gives 0.24, while 0.2
        // gives 0.15.
        r.weight = std::max(0.15, 0.4 * dotSize);
        emit(out, std::move(r));
    }
    return out;
}

double estimateDots(double w, double h, const Json& p) {
    const DotLattice lat =
        dotLattice(w, h, num(p, "margin"), num(p, "spacing"), text(p, "mode"), on(p, "snap"));
    if (!(lat.innerW > 0) || !(lat.innerH > 0)) return 0;
    // One extra for the border rect; border dots that are skipped only make this an overcount.
    return (lat.nRows + 1) * (lat.nCols + 1) + 1;
}

}  // namespace

DotLattice dotLattice(double w, double h, double margin, double spacing, const std::string& mode,
                      bool snap) {
    DotLattice l;
    l.mode = mode;
    l.colStep = l.rowStep = spacing;
    if (snap) {
        // As in gridFrame, snap rounds the count first and then centres an area that is an exact
        // multiple of spacing.
        l.nCols = std::max(1.0, roundHalfUp((w - 2 * margin) / spacing));
        l.innerW = l.nCols * spacing;
        l.mx = (w - l.innerW) / 2;
        l.nRows = std::max(1.0, roundHalfUp((h - 2 * margin) / spacing));
        l.innerH = l.nRows * spacing;
        l.my = (h - l.innerH) / 2;
    } else {
        l.mx = l.my = margin;
        l.innerW = w - 2 * margin;
        l.innerH = h - 2 * margin;
        // Without snap the area is kept as it is and the counts are rounded, so the last column or
        // row can lie beyond innerW or innerH.
        l.nCols = std::max(1.0, roundHalfUp(l.innerW / spacing));
        l.nRows = std::max(1.0, roundHalfUp(l.innerH / spacing));
    }
    return l;
}

std::vector<Point> dotPoints(const DotLattice& l, bool border) {
    constexpr double tol = 1e-4;
    // A point within 1e-4 of any side of the area counts as on the border, so rounding in mx + a *
    // colStep still matches.
    const auto onBorder = [&](double x, double y) {
        return std::abs(x - l.mx) < tol || std::abs(x - (l.mx + l.innerW)) < tol ||
               std::abs(y - l.my) < tol || std::abs(y - (l.my + l.innerH)) < tol;
    };
    const bool staggered = l.mode == "staggered";
    std::vector<Point> pts;
    // The clamp keeps the reservation finite and within the budget when the counts are huge or
    // NaN.
    pts.reserve(static_cast<std::size_t>(
        std::clamp((l.nRows + 1) * (l.nCols + 1), 0.0, static_cast<double>(kPrimitiveBudget))));
    StepGuard guard;
    for (double d = 0; d <= l.nRows; ++d) {
        const double y = l.my + d * l.rowStep;
        // Staggered mode shifts odd rows by half a step. Their last dot then lands past the right
        // edge and is dropped below.
        const double offset = staggered && std::fmod(d, 2.0) == 1 ? l.colStep / 2 : 0;
        for (double a = 0; a <= l.nCols; ++a) {
            guard.step();
            const double x = l.mx + offset + a * l.colStep;
            if (x > l.mx + l.innerW + tol) continue;
            // With a border, dots on it are left out, because the rect is drawn there instead.
            if (border && onBorder(x, y)) continue;
            // Checked before each push, so the vector never holds more than kPrimitiveBudget
            // points.
            if (pts.size() >= kPrimitiveBudget) throw TooDense{};
            pts.push_back({x, y});
        }
    }
    return pts;
}

Template blankTemplate() {
    Template t;
    t.id = t.icon = "blank";
    t.label = "Blank";
    t.category = "basic";
    t.build = buildBlank;
    return t;
}

Template gridTemplate() {
    Template t;
    t.id = t.icon = "grid";
    t.label = "Grid";
    t.category = "basic";
    // Numeric 1 and 0 stand for toggles that are on and off. on() reads these.
    t.defaultParams = {{"spacing", 5}, {"margin", 10}, {"snap", 1}};
    t.paramSchema = {slider("spacing", "Spacing", 2, 20, 0.5, "mm"),
                     slider("margin", "Margin", 0, 25, 1, "mm"), toggle("snap", "Snap to fit")};
    t.build = buildGrid;
    t.estimate = estimateGrid;
    return t;
}

Template lineSingleTemplate() {
    Template t;
    t.id = t.icon = "lineSingle";
    t.label = "Single line";
    t.category = "basic";
    t.defaultParams = {{"spacing", 7}, {"marginX", 15}, {"marginTop", 18}, {"marginBottom", 12}};
    t.paramSchema = {slider("spacing", "Line spacing", 4, 14, 0.5, "mm"),
                     slider("marginX", "Side margin", 0, 30, 1, "mm"),
                     slider("marginTop", "Top margin", 0, 30, 1, "mm"),
                     slider("marginBottom", "Bottom margin", 0, 30, 1, "mm")};
    t.build = buildLineSingle;
    t.estimate = estimateLineSingle;
    return t;
}

Template lineDoubleTemplate() {
    Template t;
    t.id = t.icon = "lineDouble";
    t.label = "Double line";
    t.category = "basic";
    // A pair spacing of at least 6 with an inner gap of at most 8 lets the second line cross into
    // the next pair at extreme settings. The sliders do not prevent this.
    t.defaultParams = {{"spacing", 10}, {"innerGap", 3}, {"marginX", 15}, {"marginTop", 18}};
    t.paramSchema = {slider("spacing", "Pair spacing", 6, 20, 0.5, "mm"),
                     slider("innerGap", "Inner gap", 1.5, 8, 0.5, "mm"),
                     slider("marginX", "Side margin", 0, 30, 1, "mm"),
                     slider("marginTop", "Top margin", 0, 30, 1, "mm")};
    t.build = buildLineDouble;
    t.estimate = estimateLineDouble;
    return t;
}

Template dotsTemplate() {
    Template t;
    t.id = t.icon = "dots";
    t.label = "Dots";
    t.category = "basic";
    t.defaultParams = {{"spacing", 5},
                       {"dotSize", 0.6},
                       {"margin", 10},
                       {"mode", "square"},
                       {"snap", 1},
                       {"border", 0},
                       {"colBorder", defaultGuideColor}};
    t.paramSchema = {
        radio("mode", "Arrangement", {{"square", "Square"}, {"staggered", "Staggered"}}),
        slider("spacing", "Spacing", 2, 15, 0.5, "mm"),
        slider("dotSize", "Dot size", 0.2, 1.6, 0.1, "mm"),
        slider("margin", "Min margin", 0, 25, 1, "mm"),
        toggle("snap", "Snap margin to fit"),
        toggle("border", "Area border"),
        color("colBorder", "Border color", "border")};
    t.build = buildDots;
    t.estimate = estimateDots;
    return t;
}

}  // namespace velmo
