// The scale check's sheet, measured in its PDF: rulers, ticks, square and line weights at
// their lengths in points, scaled as a correction asks.

#include "render/scale_check.hpp"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>

namespace velmo {
namespace {

// Points per millimetre: 72 points to the inch over 25.4 mm, about 2.835.
constexpr double k = 72 / 25.4;

// One stroked segment from the content stream, with the line width in force when it was drawn. The
// 1e-6 tolerance absorbs rounding in the written coordinates.
struct Stroke {
    double x1, y1, x2, y2, width;
    bool horizontal() const { return std::abs(y1 - y2) < 1e-6; }
    bool vertical() const { return std::abs(x1 - x2) < 1e-6; }
    double length() const { return std::hypot(x2 - x1, y2 - y1); }
};

struct Read {
    double width = 0, height = 0;
    std::vector<Stroke> lines;
    std::vector<std::array<double, 5>> squares;  // x y w h width
    std::string text;
};

// Loads the PDF from memory, expects one page, and measures the form XObject /D in its resources.
// Its stream is decoded before its operators are read.
Read readCheck(const std::string& bytes) {
    QPDF pdf;
    pdf.processMemoryFile("check.pdf", bytes.data(), bytes.size());
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    EXPECT_EQ(pages.size(), 1u);
    QPDFObjectHandle page = pages.at(0).getObjectHandle();
    Read r;
    r.width = page.getKey("/MediaBox").getArrayItem(2).getNumericValue();
    r.height = page.getKey("/MediaBox").getArrayItem(3).getNumericValue();
    const auto data = page.getKey("/Resources")
                          .getKey("/XObject")
                          .getKey("/D")
                          .getStreamData(qpdf_dl_generalized);
    r.text.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    // Each operator line as it comes: the width in force, then lines and rectangles.
    static const std::regex op(
        R"((\S+) w\n|(\S+) (\S+) m (\S+) (\S+) l S|(\S+) (\S+) (\S+) (\S+) re S)");
    // Width starts at 0 and carries to every later stroke until the next w operator.
    double width = 0;
    for (std::sregex_iterator it(r.text.begin(), r.text.end(), op), end; it != end; ++it) {
        const auto& m = *it;
        // Group 1 is a w operator, groups 2 to 5 a moveto-lineto stroke, and 6 to 9 a stroked
        // rectangle. Text between matches, such as the labels, is skipped.
        if (m[1].matched)
            width = std::stod(m[1]);
        else if (m[2].matched)
            r.lines.push_back(
                {std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5]), width});
        else
            r.squares.push_back(
                {std::stod(m[6]), std::stod(m[7]), std::stod(m[8]), std::stod(m[9]), width});
    }
    return r;
}

// The ticks standing on a ruler's baseline, by their place along it.
std::vector<double> ticksOn(const Read& r, const Stroke& base) {
    std::vector<double> at;
    for (const Stroke& s : r.lines) {
        // Ticks are told from the baseline by being thinner; the base itself is skipped by
        // address.
        if (&s == &base || s.width >= base.width) continue;
        if (base.horizontal() && s.vertical() && std::abs(s.y1 - base.y1) < 1e-6)
            at.push_back(s.x1);
        if (base.vertical() && s.horizontal() && std::abs(s.x1 - base.x1) < 1e-6)
            at.push_back(s.y1);
    }
    std::sort(at.begin(), at.end());
    return at;
}

TEST(ScaleCheck, RulersTicksSquareAndWeightsMeasureTrueInThePdf) {
    struct Case {
        const char* name;
        double percent;
    };
    for (const Case c : {Case{"at 100 %", 100}, Case{"corrected to 99.2 %", 99.2}}) {
        SCOPED_TRACE(c.name);
        // s scales every drawn length: at 99.2 % a 100 mm ruler is 283.46 × 0.992 ≈ 281.20 pt.
        const double s = c.percent / 100;
        std::string error;
        const auto check = scaleCheck(*namedSheet("letter"), c.percent, &error);
        ASSERT_TRUE(check) << error;
        const PdfOutput pdf = scaleCheckPdf(*check, {});
        ASSERT_TRUE(pdf.bytes) << pdf.error;
        const Read r = readCheck(*pdf.bytes);
        // The page keeps letter size, 8.5 × 11 in, at any correction; only the drawing is scaled.
        EXPECT_DOUBLE_EQ(r.width, 612);
        EXPECT_DOUBLE_EQ(r.height, 792);

        // Two rulers each way: 100 mm and 4 in, in thousandths of a point.
        struct Ruler {
            bool horizontal;
            double length, step;
            std::size_t ticks;
        };
        // 100 mm ticked every millimetre gives 101 ticks; 288 pt ticked every 4.5 pt, a sixteenth
        // of an inch, gives 65.
        for (const Ruler ruler : {Ruler{true, 100 * k, k, 101}, Ruler{true, 288, 4.5, 65},
                                  Ruler{false, 100 * k, k, 101}, Ruler{false, 288, 4.5, 65}}) {
            // The baseline is the line of that direction whose length matches the scaled ruler
            // within 0.002 pt.
            const auto base = std::find_if(r.lines.begin(), r.lines.end(), [&](const Stroke& l) {
                return (ruler.horizontal ? l.horizontal() : l.vertical()) &&
                       std::abs(l.length() - ruler.length * s) < 0.002;
            });
            ASSERT_NE(base, r.lines.end()) << ruler.length;
            const auto ticks = ticksOn(r, *base);
            ASSERT_EQ(ticks.size(), ruler.ticks) << ruler.length;
            EXPECT_NEAR(ticks.back() - ticks.front(), ruler.length * s, 0.002);
            for (std::size_t i = 1; i < ticks.size(); ++i)
                EXPECT_NEAR(ticks[i] - ticks[i - 1], ruler.step * s, 0.002) << i;
        }

        // One rectangle only, 50 mm a side, about 141.73 pt at 100 %.
        ASSERT_EQ(r.squares.size(), 1u);
        EXPECT_NEAR(r.squares[0][2], 50 * k * s, 0.002);
        EXPECT_NEAR(r.squares[0][3], 50 * k * s, 0.002);

        std::map<double, int> weights;  // 40 mm lines by their width
        for (const Stroke& l : r.lines)
            if (std::abs(l.length() - 40 * k * s) < 0.002) ++weights[l.width];
        // Five weights, 0.1 to 0.5 mm. The map is sorted by width, so the i-th smallest must be i
        // tenths of a millimetre, scaled.
        ASSERT_EQ(weights.size(), 5u);
        int i = 1;
        for (const auto& [width, count] : weights)
            EXPECT_NEAR(width, 0.1 * i++ * k * s, 0.001);
        // The label's text is not scaled: it still reads 100 mm.
        EXPECT_NE(r.text.find("(100 mm) Tj"), std::string::npos);
    }
}

TEST(ScaleCheck, ASheetTooSmallIsRefused) {
    std::string error;
    // An A6 sheet, 105 × 148 mm, falls below 130 × 190 mm and is refused with both sizes in the
    // message.
    EXPECT_FALSE(scaleCheck(*namedSheet("a6"), 100, &error));
    EXPECT_EQ(error,
              "the scale check needs a sheet of at least 130 \u00D7 190 mm; 105 \u00D7 148 "
              "mm is too small");
    EXPECT_TRUE(scaleCheck(*namedSheet("a5"), 100, &error));
    // 300 × 130 passes because the minimum holds with the sheet turned: 300 ≥ 190 and 130 ≥ 130.
    EXPECT_TRUE(scaleCheck(SheetSize{"custom", 300, 130}, 100, &error));  // lies either way
}

}  // namespace
}  // namespace velmo
