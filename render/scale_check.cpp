/*
 * Lays out the printable scale-check sheet and writes it to PDF. A local Drawing collects black
 * lines, squares and texts in sheet millimetres, all placed from an origin that centres the 130 ×
 * 190 mm check on the sheet turned to portrait. Once the layout is done, scaleCheck copies every
 * element and text, moving positions about the sheet's centre and multiplying sizes and stroke
 * widths by the requested percentage. scaleCheckPdf then strokes each element in its own colour
 * and sets every text in black on a page of the sheet's size.
 */
#include "render/scale_check.hpp"

#include "engine/json.hpp"

#include <array>
#include <cmath>

namespace velmo {

namespace {

// Millimetres per inch: it gives the inch rulers their length, 4 × 25.4 = 101.6 mm, and their
// step, 25.4 / 16 = 1.5875 mm.
constexpr double kMmPerInch = 25.4;
// Stroke widths and type heights in millimetres, as drawn before the scale correction multiplies
// them.
constexpr double kBaselineWidth = 0.15;
constexpr double kTickWidth = 0.1;
constexpr double kLabelSize = 2.4;
constexpr double kTextSize = 2.6;

// Collects the sheet in the order it is drawn: every element is black and unfilled, and texts are
// kept apart from elements because the PDF writes them in a second pass.
class Drawing {
  public:
    // Builds the ResolvedElement by hand rather than through resolvePrimitive, so colorText and
    // color must be kept in step here.
    void line(double x1, double y1, double x2, double y2, double width) {
        ResolvedElement e;
        e.kind = ElementKind::Line;
        e.geometry = {x1, y1, x2, y2};
        e.colorText = "#000000";
        e.color = {0, 0, 0};
        e.width = width;
        elements.push_back(e);
    }
    // A rectangle whose width and height are both `side`; filled stays false, so it is an outline.
    void square(double x, double y, double side, double width) {
        ResolvedElement e;
        e.kind = ElementKind::Rect;
        e.geometry = {x, y, side, side};
        e.colorText = "#000000";
        e.color = {0, 0, 0};
        e.width = width;
        elements.push_back(e);
    }
    void text(double x, double y, double size, std::string t) {
        texts.push_back({x, y, size, std::move(t)});
    }

    // A ruler along x (vertical = false) or y from (x, y): its baseline, then a tick at every
    // step, as long as `tickLength` says for the tick's index, drawn to the right or below.
    template <typename Length>
    void ruler(double x, double y, bool vertical, double length, double step, int ticks,
               Length tickLength) {
        if (vertical)
            line(x, y, x, y + length, kBaselineWidth);
        else
            line(x, y, x + length, y, kBaselineWidth);
        // Inclusive bound: a ruler of 100 steps gets 101 ticks, one at each end of the baseline.
        for (int i = 0; i <= ticks; ++i) {
            // Each tick's place is taken from its index, so that no error adds up.
            const double at = i * step, l = tickLength(i);
            if (vertical)
                line(x, y + at, x + l, y + at, kTickWidth);
            else
                line(x + at, y, x + at, y + l, kTickWidth);
        }
    }

    std::vector<ResolvedElement> elements;
    std::vector<SheetText> texts;
};

// Tick length in millimetres: 5 at each centimetre, 3.5 at each half centimetre, 2 otherwise; i =
// 20 gives 5 and i = 15 gives 3.5.
double mmTick(int i) {
    return i % 10 == 0 ? 5 : i % 5 == 0 ? 3.5 : 2;
}

// Tick length by sixteenths of an inch: 5.5 at whole inches, 4 at halves, 3 at quarters, 2.25 at
// eighths, 1.5 at the rest; i = 24 is not a multiple of 16 but is of 8, so it gets 4.
double sixteenthTick(int i) {
    return i % 16 == 0 ? 5.5 : i % 8 == 0 ? 4 : i % 4 == 0 ? 3 : i % 2 == 0 ? 2.25 : 1.5;
}

}  // namespace

std::optional<ScaleCheck> scaleCheck(const SheetSize& sheet, double scalePercent,
                                     std::string* error) {
    // The shorter side becomes the width, so a landscape 297 × 210 sheet is laid out as 210 × 297.
    const double w = std::min(sheet.width, sheet.height), h = std::max(sheet.width, sheet.height);
    // `error` may be null; the reason is written only when there is somewhere to put it.
    if (w < kScaleCheckWidthMm || h < kScaleCheckHeightMm) {
        if (error)
            *error = "the scale check needs a sheet of at least " +
                     sizeText(kScaleCheckWidthMm, kScaleCheckHeightMm) + "; " + sizeText(w, h) +
                     " is too small";
        return std::nullopt;
    }
    // Top-left corner of the centred check; on A4, 210 × 297, it is (40, 53.5).
    const double bx = (w - kScaleCheckWidthMm) / 2, by = (h - kScaleCheckHeightMm) / 2;
    Drawing d;
    d.text(bx, by + 6, 4.5, "Scale check");
    d.text(bx, by + 13, kTextSize,
           "Print at 100 % (not fitted to the page), then measure the 100 mm line.");

    // Across: 100 mm, then 4 in.
    const double x0 = bx + 14;
    d.ruler(x0, by + 26, false, kCheckRulerMm, 1, 100, mmTick);
    // A label at each centimetre, shifted left 0.65 mm, or 1.3 mm for the three-digit "100".
    for (int cm = 0; cm <= 10; ++cm)
        d.text(x0 + cm * 10 - (cm == 10 ? 1.3 : 0.65), by + 26 + 8.5, kLabelSize,
               std::to_string(cm * 10));
    d.text(x0 + kCheckRulerMm + 2.5, by + 27, kTextSize, "100 mm");
    // 64 sixteenths of an inch, so the ruler ends at exactly 4 in.
    d.ruler(x0, by + 46, false, kCheckRulerInches * kMmPerInch, kMmPerInch / 16, 64, sixteenthTick);
    for (int in = 0; in <= 4; ++in)
        d.text(x0 + in * kMmPerInch - 0.65, by + 46 + 9, kLabelSize, std::to_string(in));
    d.text(x0 + kCheckRulerInches * kMmPerInch + 2.5, by + 47, kTextSize, "4 in");

    // Down: 100 mm and 4 in.
    const double y0 = by + 66;
    // Vertical rulers: ticks go to the right of the baseline and the labels sit 6 mm past it.
    d.ruler(bx + 4, y0, true, kCheckRulerMm, 1, 100, mmTick);
    for (int cm = 0; cm <= 10; ++cm)
        d.text(bx + 4 + 6, y0 + cm * 10 + 0.85, kLabelSize, std::to_string(cm * 10));
    d.text(bx, y0 + kCheckRulerMm + 6, kTextSize, "100 mm");
    d.ruler(bx + 24, y0, true, kCheckRulerInches * kMmPerInch, kMmPerInch / 16, 64, sixteenthTick);
    for (int in = 0; in <= 4; ++in)
        d.text(bx + 24 + 6.5, y0 + in * kMmPerInch + 0.85, kLabelSize, std::to_string(in));
    d.text(bx + 22, y0 + kCheckRulerInches * kMmPerInch + 6, kTextSize, "4 in");

    // A square to hold a ruler against, and the line weights the pages use.
    d.text(bx + 50, y0 - 2, kTextSize, "50 mm square");
    d.square(bx + 50, y0, 50, 0.2);
    // Five weights from 0.1 to 0.5 mm, 8 mm apart, the first 64 mm below the square's top and so
    // 14 mm under it.
    for (int i = 0; i < 5; ++i) {
        const double weight = 0.1 * (i + 1), y = y0 + 64 + i * 8;
        d.line(bx + 50, y, bx + 90, y, weight);
        // Rounded to one decimal so that 0.1 × 3 = 0.30000000000000004 is labelled "0.3 mm".
        d.text(bx + 93, y + 0.9, kTextSize, formatNumber(std::round(weight * 10) / 10) + " mm");
    }
    d.text(bx, by + kScaleCheckHeightMm - 2, kTextSize,
           "The 100 mm line measured ______ mm: enter it in Velmo Studio to correct the scale.");

    // A correction scales the whole drawing about the sheet's centre, as printing does.
    const double s = scalePercent / 100, cx = w / 2, cy = h / 2;
    // Moves a coordinate about the centre c; at 50 % on A4 (cx = 105), x = 40 becomes 105 + (40 −
    // 105) × 0.5 = 72.5, and at 100 % every coordinate stays put.
    const auto at = [&](double v, double c) { return c + (v - c) * s; };
    ScaleCheck check;
    check.width = w;
    check.height = h;
    // Taken by value, so `d` is left as laid out. Both ends of a line are positions and move about
    // the centre; a rectangle's third and fourth fields are its width and height, so they are only
    // multiplied.
    for (ResolvedElement e : d.elements) {
        auto& g = e.geometry;
        g[0] = at(g[0], cx), g[1] = at(g[1], cy);
        if (e.kind == ElementKind::Line)
            g[2] = at(g[2], cx), g[3] = at(g[3], cy);
        else
            g[2] *= s, g[3] *= s;
        e.width *= s;
        check.elements.push_back(e);
    }
    for (SheetText t : d.texts) {
        // Baseline starts move like positions; type heights scale like lengths.
        t.x = at(t.x, cx), t.y = at(t.y, cy), t.size *= s;
        check.texts.push_back(std::move(t));
    }
    return check;
}

PdfOutput scaleCheckPdf(const ScaleCheck& check, const PdfInfo& info) {
    // The page size is the sheet's, converted from millimetres to points; element coordinates stay
    // in millimetres.
    PdfWriter writer(pdfPoints(check.width), pdfPoints(check.height));
    for (const ResolvedElement& e : check.elements) {
        writer.setStrokeColor(e.color);
        writer.setLineWidth(e.width);
        const auto& g = e.geometry;
        if (e.kind == ElementKind::Line)
            writer.line(g[0], g[1], g[2], g[3]);
        else
            writer.rectangle(g[0], g[1], g[2], g[3], PdfStyle::Stroke);
    }
    // Text in a PDF is painted with the fill colour, so it is set once to black before every text.
    writer.setFillColor({0, 0, 0});
    for (const SheetText& t : check.texts)
        writer.text(t.x, t.y, t.size, t.text);
    return writer.output(info);
}

}  // namespace velmo
