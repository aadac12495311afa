/*
 * Checks the storyboard, caligrafia and pentagrama page templates on an A5 page: how many
 * primitives each builds, in what order, where they sit in millimetres and which style overrides
 * they carry, and how parameters reshape them. buildTemplate builds a template by id from optional
 * parameters, ink colour and weight; only<T> keeps the primitives of one kind.
 */
#include "engine/templates/layout.hpp"

#include "support/build_helpers.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace velmo {
namespace {

using testing::buildTemplate;
using testing::only;

using testing::A5H;
using testing::A5W;

// The default is two columns by three rows. Each cell emits its frame and then its caption line,
// so cell (r, c) starts at index 2 * (2r + c). The columns are 59 mm wide with a 6 mm gap inside
// 12 mm margins: 12 + 59 + 6 + 59 = 136 = 148 - 12.
TEST(Storyboard, DefaultOnA5IsAFrameThenACaptionLinePerCellRowByRow) {
    const auto prims = buildTemplate("storyboard", A5W, A5H);
    ASSERT_EQ(prims.size(), 12u);
    const double xs[] = {12, 77}, ys[] = {12, 76, 140};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c) {
            const std::size_t i = 2 * (2 * r + c);
            EXPECT_EQ(std::get<Rect>(prims[i]), makeRect(xs[c], ys[r], 59, 48)) << r << c;
            // The caption line is inset 2 mm from each side of the frame and lies 55 mm below its
            // top, which is 7 mm under the 48 mm frame.
            Line caption = makeLine(xs[c] + 2, ys[r] + 55, xs[c] + 57, ys[r] + 55);
            caption.opacity = 0.55;
            EXPECT_EQ(std::get<Line>(prims[i + 1]), caption) << r << c;
        }
    }
    EXPECT_EQ(std::get<Line>(prims.back()).y1, 195);
}

// Cell height is the area less the gaps, divided by the raw row count; the frame is that less the
// caption band. With no caption: (198 - 12 - 2 * 6) / 3 = 58. With fractional counts: (186 + 0.5 *
// 6) / 0.5 - 10 = 368, while the loops still draw one row of two cells.
TEST(Storyboard, CellsFillTheAreaWhateverTheSettings) {
    struct Case {
        const char* name;
        double w, h;
        Json params;
        std::size_t rects, lines;
        double frameH;
    };
    const Case cases[] = {
        {"no caption: full-height frames", A5W, A5H, {{"caption", 0}}, 6, 0, 58},
        // The sliders reach a frame of negative height on A5 landscape; it is handed on.
        {"negative frame",
         A5H,
         A5W,
         {{"margin", 25}, {"rows", 5}, {"gap", 14}, {"caption", 20}, {"cols", 4}},
         20,
         20,
         8.4 - 20},
        // Counts read like a loop counter would: one row of two cells.
        {"fractional counts", A5W, A5H, {{"cols", 1.5}, {"rows", 0.5}}, 2, 2, 189 / 0.5 - 10},
        {"no columns", A5W, A5H, {{"cols", 0}}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto prims = buildTemplate("storyboard", c.w, c.h, c.params);
        const auto rects = only<Rect>(prims);
        ASSERT_EQ(rects.size(), c.rects) << c.name;
        EXPECT_EQ(only<Line>(prims).size(), c.lines) << c.name;
        if (rects.empty()) continue;
        EXPECT_NEAR(rects.front().h, c.frameH, 1e-9) << c.name;
        // In none of these settings does a frame carry a stroke, fill or weight override.
        EXPECT_FALSE(rects.front().stroke || rects.front().fill || rects.front().weight);
    }
    // In the landscape case each cell is (148 - 50 - 4 * 14) / 5 = 8.4 mm tall, so the frame is
    // -11.6 mm. The caption line sits 14 mm below the frame's bottom edge, 0.7 of the 20 mm band:
    // 25 - 11.6 + 14 = 27.4.
    const auto negative = buildTemplate("storyboard", A5H, A5W, cases[1].params);
    const Rect& first = std::get<Rect>(negative[0]);
    EXPECT_NEAR(std::get<Line>(negative[1]).y1, first.y + first.h + 14, 1e-9);  // y + 2.4
    EXPECT_NEAR(std::get<Line>(negative[1]).y1, 27.4, 1e-9);
    // The last column ends at W - margin, the last caption band at H - margin.
    const Rect& last = std::get<Rect>(negative[negative.size() - 2]);
    EXPECT_NEAR(last.x + last.w, 210 - 25, 1e-9);
    EXPECT_NEAR(last.y + last.h + 20, 148 - 25, 1e-9);
}

// By default, 11 rows of four horizontal guides, repeating every 16 mm from y 14, come before 25
// slant lines. The guides at offsets 0 and 10 are faint and dashed and the one at 3 is half faint,
// all in the guide colour. The guide at 8 keeps the ink at full opacity.
TEST(Caligrafia, DefaultRowsAreFourStyledGuidesThenTheSlantLines) {
    const auto lines = only<Line>(buildTemplate("caligrafia", A5W, A5H));
    ASSERT_EQ(lines.size(), 69u);
    struct Guide {
        double dy, opacity;
        bool guideColour, dashed;
    };
    const Guide guides[] = {
        {0, 0.35, true, true}, {3, 0.6, true, false}, {8, 1, false, false}, {10, 0.35, true, true}};
    for (int row = 0; row < 11; ++row) {
        for (int g = 0; g < 4; ++g) {
            const Line& l = lines[4 * row + g];
            EXPECT_DOUBLE_EQ(l.y1, 14 + 16 * row + guides[g].dy) << row << "/" << g;
            EXPECT_EQ(l.y2, l.y1);
            EXPECT_EQ(l.x1, 12);
            EXPECT_EQ(l.x2, 136);
            EXPECT_EQ(l.opacity, guides[g].opacity);
            EXPECT_EQ(l.color.has_value(), guides[g].guideColour);
            if (l.color) {
                EXPECT_EQ(*l.color, "#7AA5D2");
            }
            EXPECT_EQ(l.dash,
                      guides[g].dashed ? std::optional(std::array<double, 2>{1, 1}) : std::nullopt);
            EXPECT_FALSE(l.weight);
        }
    }
    // The slant lines fill the band from y 14 to 196 and are clipped to x 12..136. The first
    // starts on the left edge at 183.8756 and rises 12.1244 mm over 3.2487 mm.
    const Line& first = lines[44];
    const Line& last = lines.back();
    EXPECT_EQ(first.x1, 12);
    EXPECT_NEAR(first.y1, 183.8756, 1e-4);
    EXPECT_NEAR(first.x2, 15.2487, 1e-4);
    EXPECT_EQ(first.y2, 196);
    EXPECT_NEAR(last.x1, 134.4820, 1e-4);
    EXPECT_EQ(last.y1, 14);
    EXPECT_EQ(last.x2, 136);
    EXPECT_NEAR(last.y2, 19.6654, 1e-4);
    for (std::size_t i = 44; i < lines.size(); ++i) {
        // Backslash lean: lower ends lie to the right, at tan 15 degrees.
        EXPECT_NEAR((lines[i].x2 - lines[i].x1) / (lines[i].y2 - lines[i].y1), std::tan(M_PI / 12),
                    1e-9);
        EXPECT_EQ(lines[i].opacity, 0.22);
        EXPECT_EQ(lines[i].color, "#7AA5D2");
        EXPECT_FALSE(lines[i].dash);
    }
}

// Setting either slant or slantSpacing to zero removes every slant line. The two xHeight cases
// show that the bottom limit itself is excluded.
TEST(Caligrafia, RowsAndSlantLinesByParameters) {
    struct Case {
        const char* name;
        Json params;
        std::size_t rows, slants;
    };
    const Case cases[] = {
        {"no slant", {{"slant", 0}}, 11, 0},
        {"no slant spacing", {{"slantSpacing", 0}}, 11, 0},
        // A descender landing exactly on H - marginTop is not drawn: 190 + 2 * 3 = 196.
        {"descender on the limit", {{"xHeight", 3}, {"slant", 0}}, 11, 0},
        {"descender above the limit", {{"xHeight", 2.5}, {"slant", 0}}, 12, 0},
        {"guide colour", {{"colGrid", "#B8421F"}, {"slant", 0}}, 11, 0},
    };
    for (const Case& c : cases) {
        const auto lines = only<Line>(buildTemplate("caligrafia", A5W, A5H, c.params));
        EXPECT_EQ(lines.size(), 4 * c.rows + c.slants) << c.name;
        if (c.params.contains("colGrid")) {
            EXPECT_EQ(lines[0].color, "#B8421F");
            EXPECT_FALSE(lines[2].color);  // the baseline keeps the ink
        }
    }
}

TEST(Pentagrama, DefaultOnA5IsTenStavesWithWeightedEndBars) {
    for (const double weight : {0.2, 0.2 * 2.2}) {
        const auto lines =
            only<Line>(buildTemplate("pentagrama", A5W, A5H, Json::object(), "#7AA5D2", weight));
        ASSERT_EQ(lines.size(), 70u);
        for (int staff = 0; staff < 10; ++staff) {
            const double y = 14 + 19.2 * staff;
            for (int v = 0; v < 5; ++v) {
                const Line& l = lines[7 * staff + v];
                EXPECT_NEAR(l.y1, y + 1.8 * v, 1e-9) << staff << "/" << v;
                EXPECT_EQ(l.y2, l.y1);
                EXPECT_EQ(l.x1, 12);
                EXPECT_EQ(l.x2, 136);
                EXPECT_FALSE(l.weight || l.color || l.opacity || l.dash);
            }
            for (int bar = 0; bar < 2; ++bar) {
                const Line& l = lines[7 * staff + 5 + bar];
                EXPECT_EQ(l.x1, bar ? 136 : 12);
                EXPECT_EQ(l.x2, l.x1);
                EXPECT_NEAR(l.y1, y, 1e-9);
                EXPECT_NEAR(l.y2, y + 7.2, 1e-9);
                EXPECT_DOUBLE_EQ(*l.weight, 1.4 * weight);
                EXPECT_FALSE(l.color);
            }
        }
    }
}

// The staves start at 5, 21, ... up to 181, twelve in all.
TEST(Pentagrama, AStaffReachingTheBottomLimitIsLeftOut) {
    // Pitch 16 from y 5: the staff at 197 would end at 205 = H - marginTop.
    const auto lines = only<Line>(
        buildTemplate("pentagrama", A5W, A5H, {{"lineGap", 2}, {"staffGap", 8}, {"marginTop", 5}}));
    ASSERT_EQ(lines.size(), 12u * 7u);
    EXPECT_EQ(lines[7 * 11].y1, 181);
}

}  // namespace
}  // namespace velmo
