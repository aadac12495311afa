/*
 * Checks the basic page templates (blank, grid, lineSingle, lineDouble, dots) and the dot lattice
 * helpers, on A5 and A4 sizes in millimetres. Each test builds a primitive list with
 * buildTemplate, filters it by type with only<T>, and compares counts, coordinates and optional
 * style fields against worked numbers. Snapped layouts round the area to whole cells and centre
 * them; free layouts start at the margin.
 */
#include "engine/templates/basic.hpp"

#include "support/build_helpers.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace velmo {
namespace {

using testing::buildTemplate;
using testing::only;

using testing::A5H;
using testing::A5W;
constexpr double A4W = 210, A4H = 297;

// Blank ignores its parameters, even a landscape A4 with a spacing.
TEST(Blank, DrawsNothingWhateverItIsGiven) {
    EXPECT_TRUE(buildTemplate("blank", A5W, A5H).empty());
    EXPECT_TRUE(buildTemplate("blank", A4H, A4W, {{"spacing", 1}}).empty());
}

// 27 verticals (26 cells + 1) come first, then 39 horizontals (38 cells + 1). With margin 10 the
// width 148 − 20 = 128 holds 25.6 cells, rounded half up to 26. So 130 mm is centred at (148 −
// 130) / 2 = 9. Unset style fields leave colour, weight, opacity and dash to the renderer.
TEST(Grid, DefaultOnA5PortraitIsWholeCellsCentred) {
    const auto prims = buildTemplate("grid", A5W, A5H);
    const auto lines = only<Line>(prims);
    ASSERT_EQ(prims.size(), 66u);
    ASSERT_EQ(lines.size(), 66u);
    for (int i = 0; i < 27; ++i) {
        EXPECT_DOUBLE_EQ(lines[i].x1, 9 + 5 * i);
        EXPECT_DOUBLE_EQ(lines[i].x2, lines[i].x1);
        EXPECT_EQ(lines[i].y1, 10);
        EXPECT_EQ(lines[i].y2, 200);
    }
    for (int i = 0; i < 39; ++i) {
        const Line& l = lines[27 + i];
        EXPECT_DOUBLE_EQ(l.y1, 10 + 5 * i);
        EXPECT_EQ(l.x1, 9);
        EXPECT_EQ(l.x2, 139);
    }
    for (const Line& l : lines) {
        EXPECT_FALSE(l.color || l.weight || l.opacity || l.dash);
    }
}

// Unsnapped, verticals start at the margin (10) and step by 5 up to 135. A closing vertical is
// added at 148 − 10 = 138 instead of a 27th step.
TEST(Grid, WithoutSnapTheRightEdgeCloses) {
    const auto lines = only<Line>(buildTemplate("grid", A5W, A5H, {{"snap", 0}}));
    ASSERT_EQ(lines.size(), 66u);
    EXPECT_EQ(lines[0].x1, 10);
    EXPECT_EQ(lines[25].x1, 135);
    EXPECT_EQ(lines[26].x1, 138);  // closing vertical
    EXPECT_EQ(lines[26].y1, 10);
    EXPECT_EQ(lines[26].y2, 200);
    EXPECT_EQ(lines[27].y1, 10);
    EXPECT_EQ(lines[27].x2, 138);
    EXPECT_EQ(lines.back().y1, 200);
}

// Spacing 20 on A4: 210/20 = 10.5 rounds to 11 cells, so 220 mm and mx = −5. 297/20 = 14.85 rounds
// to 15, so 300 mm and my = −1.5. That gives 12 verticals and 16 horizontals, past the page edge.
TEST(Grid, SnappedGridMayReachBeyondThePage) {
    const auto lines =
        only<Line>(buildTemplate("grid", A4W, A4H, {{"margin", 0}, {"spacing", 20}}));
    ASSERT_EQ(lines.size(), 12u + 16u);
    EXPECT_EQ(lines.front().x1, -5);
    EXPECT_EQ(lines[11].x1, 215);
    EXPECT_EQ(lines.front().y1, -1.5);
    EXPECT_EQ(lines.front().y2, 298.5);
}

// 26 lines from 18 to 193 at 7 mm steps, between x 15 and 133. The next step, 200, is not drawn.
TEST(LineSingle, BottomMarginIsALimit) {
    const auto lines = only<Line>(buildTemplate("lineSingle", A5W, A5H));
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines.front().y1, 18);
    EXPECT_EQ(lines.back().y1, 193);
    EXPECT_EQ(lines.front().x1, 15);
    EXPECT_EQ(lines.front().x2, 133);
}

// Pairs 10 mm apart with 3 mm inside each pair: 18/21, 28/31 and so on, up to 188/191, giving 18
// pairs.
TEST(LineDouble, PairsUpperLineFirstAndCutAtTheLimit) {
    const auto lines = only<Line>(buildTemplate("lineDouble", A5W, A5H));
    ASSERT_EQ(lines.size(), 36u);
    EXPECT_EQ(lines[0].y1, 18);
    EXPECT_EQ(lines[1].y1, 21);
    EXPECT_EQ(lines[2].y1, 28);
    EXPECT_EQ(lines[34].y1, 188);
    EXPECT_EQ(lines[35].y1, 191);
    // A pair whose lower line passes the limit keeps its upper line.
    const auto cut = only<Line>(buildTemplate("lineDouble", A5W, A5H, {{"marginTop", 20}}));
    EXPECT_EQ(cut.back().y1, 190);  // 190 + 3 > 190.01
    EXPECT_EQ(cut.size() % 2, 1u);
}

// Snapped with margin 10 and spacing 5, this gives the same area as the grid: 26 × 38 cells at (9,
// 10). Free with spacing 6, the rows are 190/6 ≈ 31.67, rounded to 32, so the last row sits at 10
// + 32 × 6 = 202.
TEST(DotLattice, SnappedAndFreeLayouts) {
    const DotLattice snapped = dotLattice(A5W, A5H, 10, 5, "square", true);
    EXPECT_EQ(snapped.mx, 9);
    EXPECT_EQ(snapped.my, 10);
    EXPECT_EQ(snapped.innerW, 130);
    EXPECT_EQ(snapped.innerH, 190);
    EXPECT_EQ(snapped.nCols, 26);
    EXPECT_EQ(snapped.nRows, 38);

    const DotLattice free = dotLattice(A5W, A5H, 10, 6, "square", false);
    EXPECT_EQ(free.nCols, 21);
    EXPECT_EQ(free.nRows, 32);
    const auto pts = dotPoints(free, false);
    EXPECT_EQ(pts.back().y, 202);  // the last row lies below the area edge at 200
    EXPECT_EQ(pts.back().x, 136);
}

// 27 × 39 = 1053 points of the 26 × 38 cell lattice, row by row. Each dot has radius 0.6 and is
// filled with the colour argument.
TEST(Dots, DefaultOnA5IsAFilledLattice) {
    const auto prims = buildTemplate("dots", A5W, A5H, Json::object(), "#D27A7A");
    const auto dots = only<Circle>(prims);
    ASSERT_EQ(prims.size(), 1053u);
    ASSERT_EQ(dots.size(), 1053u);
    EXPECT_EQ(dots.front(), [] {
        Circle c = makeCircle(9, 10, 0.6);
        c.fill = "#D27A7A";
        return c;
    }());
    EXPECT_EQ(dots[1].cx, 14);
    EXPECT_EQ(dots[27].cy, 15);  // second row
    EXPECT_EQ(dots.back().cx, 139);
    EXPECT_EQ(dots.back().cy, 200);
}

// The outer ring of points is dropped, leaving 25 × 37 = 925 dots. The rectangle is appended last
// and has no fill.
TEST(Dots, BorderReplacesTheOuterRingByARectangle) {
    const auto prims = buildTemplate("dots", A5W, A5H, {{"border", 1}});
    ASSERT_EQ(prims.size(), 926u);
    EXPECT_EQ(only<Circle>(prims).size(), 925u);
    const Rect* r = std::get_if<Rect>(&prims.back());
    ASSERT_NE(r, nullptr);
    Rect expected = makeRect(9, 10, 130, 190);
    expected.stroke = "#7AA5D2";
    expected.weight = 0.24;
    EXPECT_EQ(r->x, expected.x);
    EXPECT_EQ(r->stroke, expected.stroke);
    EXPECT_DOUBLE_EQ(*r->weight, 0.24);
    EXPECT_FALSE(r->fill);
}

// The expected weights match 0.4 × dotSize with a floor of 0.15. 1.6 gives 0.64 and 0.375 gives
// exactly 0.15, while 0.2 would give 0.08 and is raised to the floor.
TEST(Dots, BorderWeightHasAFloor) {
    struct Case {
        double dotSize, weight;
    };
    for (const auto& c : {Case{0.2, 0.15}, Case{1.6, 0.64}, Case{0.375, 0.15}}) {
        const auto prims = buildTemplate("dots", A5W, A5H, {{"border", 1}, {"dotSize", c.dotSize}});
        EXPECT_DOUBLE_EQ(*std::get<Rect>(prims.back()).weight, c.weight) << c.dotSize;
    }
}

// Odd rows shift by half a step (9 + 2.5 = 11.5) and lose their last dot. 20 rows of 27 and 19
// rows of 26 make 1034 dots.
TEST(Dots, StaggeredRowsLoseTheDotPastTheRightEdge) {
    const auto dots = only<Circle>(buildTemplate("dots", A5W, A5H, {{"mode", "staggered"}}));
    ASSERT_EQ(dots.size(), 20u * 27u + 19u * 26u);
    EXPECT_EQ(dots[27].cx, 11.5);  // the second row starts half a step in
}

// Margin 74 leaves a zero-width area on 148 mm and 80 leaves a negative one. Neither gets dots or
// a border.
TEST(Dots, EmptyAreaDrawsNothingNotEvenABorder) {
    for (const double margin : {74.0, 80.0}) {
        EXPECT_TRUE(
            buildTemplate("dots", A5W, A5H, {{"snap", 0}, {"margin", margin}, {"border", 1}})
                .empty())
            << margin;
    }
}

}  // namespace
}  // namespace velmo
