/*
 * Tests the line lattices (iso and hex), the polar template, and the pieces under them:
 * SegmentSet's duplicate identity, borderLines, and the isoLattice and hexLattice layout numbers.
 * The main check rebuilds each lattice the simple way, clipping every segment and inserting it
 * into one std::set through ReferenceSet. isoSegments and hexSegments must equal that result
 * element for element, order included, over a table of page sizes and odd file settings and a
 * sweep of every slider step.
 */
#include "engine/templates/grids.hpp"

#include "support/build_helpers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace velmo {
namespace {

using testing::buildTemplate;
using testing::only;

using testing::A5H;
using testing::A5W;
using testing::plain;
const double kSqrt3 = std::sqrt(3.0);

// Identity puts the end with the lower x (then lower y) first and rounds each coordinate to a
// thousandth. Rounding is judged on the exact binary value, with halves away from zero and −0
// counting as 0.
TEST(SegmentSet, IdentityIsTheNormalisedSegmentToAThousandthOfAMillimetre) {
    struct Case {
        const char* name;
        Segment first, second;
        bool same;
    };
    const Case cases[] = {
        {"reversed", {1, 2, 3, 4}, {3, 4, 1, 2}, true},
        {"vertical reversed", {5, 9, 5, 1}, {5, 1, 5, 9}, true},
        {"within rounding", {1.0001, 2, 3, 4}, {1.0004, 2, 3, 4}, true},
        {"a thousandth apart", {1.001, 2, 3, 4}, {1.002, 2, 3, 4}, false},
        // 0.0625 mm is an exact binary half of a thousandth: it goes away from zero.
        {"exact half up", {0.0625, 0, 1, 1}, {0.063, 0, 1, 1}, true},
        {"exact half not down", {0.0625, 0, 1, 1}, {0.062, 0, 1, 1}, false},
        {"negative half away from zero", {-0.0625, 0, 1, 1}, {-0.063, 0, 1, 1}, true},
        {"negative half not towards zero", {-0.0625, 0, 1, 1}, {-0.062, 0, 1, 1}, false},
        // 0.0045 lies just below the half in binary, though 0.0045 * 1000 gives 4.5 in
        // double arithmetic: the exact value decides.
        {"judged on the exact value", {0.0045, 0, 1, 1}, {0.004, 0, 1, 1}, true},
        {"not on the rounded product", {0.0045, 0, 1, 1}, {0.005, 0, 1, 1}, false},
        {"minus zero is zero", {-0.0001, 0, 1, 1}, {0.0001, 0, 1, 1}, true},
        // Past what a page holds (a file's spacing of 1e16 mm) the same rules hold.
        {"far away, reversed", {1e16, 0, 1, 1}, {1, 1, 1e16, 0}, true},
        {"far away, two apart", {1e16, 0, 1, 1}, {1e16 + 2, 0, 1, 1}, false},
        {"far and near ends", {4e15, 0, 1, 1}, {4e15, 0, 1, 1.0001}, true},
    };
    for (const Case& c : cases) {
        SegmentSet set;
        set.add(c.first);
        set.add(c.second);
        EXPECT_EQ(set.size(), c.same ? 1u : 2u) << c.name;
    }
}

// (1.0002, 1, 9, 9) matches the stored (1, 1, 9, 9) after rounding and is dropped. Stored segments
// keep their unrounded normalised ends, in first-insertion order.
TEST(SegmentSet, KeepsFirstInsertionOrderWithUnroundedNormalisedEnds) {
    SegmentSet set;
    set.add(9, 9, 1, 1);
    set.add(4, 4, 4, 4);  // zero-length segments count
    set.add(1.0002, 1, 9, 9);
    set.add(2, 0, 2, -3);
    EXPECT_EQ(set.segments(), (std::vector<Segment>{{1, 1, 9, 9}, {4, 4, 4, 4}, {2, -3, 2, 0}}));
}

// With x 1, y 2, w 10, h 20 the corners are (1, 2) and (11, 22). The lines come top, right,
// bottom, left, with only the colour set.
TEST(BorderLines, TopRightBottomLeftInTheGivenColour) {
    const auto lines = only<Line>(borderLines(1, 2, 10, 20, "#D27A7A"));
    ASSERT_EQ(lines.size(), 4u);
    const Segment expected[] = {{1, 2, 11, 2}, {11, 2, 11, 22}, {1, 22, 11, 22}, {1, 2, 1, 22}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((Segment{lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2}), expected[i]) << i;
        EXPECT_EQ(lines[i].color, "#D27A7A");
        EXPECT_FALSE(lines[i].weight || lines[i].opacity || lines[i].dash);
    }
}

// With size 10, rowStep is 5 and colStep is 5√3 ≈ 8.660. Portrait snapped: 118/8.660 ≈ 13.6 gives
// 14 columns centred at mx ≈ 13.3782, and 180/5 gives 36 rows. Landscape: 118/5 = 23.6, but nCols
// + nRows must be even. Free layouts keep innerW at 118 and mx at the margin.
TEST(IsoLattice, SnappedAndFreeLayouts) {
    struct Case {
        const char* name;
        double w, h;
        bool snap;
        double nCols, nRows, mx, my, innerW, innerH;
    };
    const double colStep = 5 * kSqrt3;
    const Case cases[] = {
        {"A5 portrait", A5W, A5H, true, 14, 36, (148 - 14 * colStep) / 2, 15, 14 * colStep, 180},
        // 21 + 24 is odd: 23 lies nearer the target 23.6 than 25 does.
        {"A5 landscape parity", A5H, A5W, true, 21, 23, (210 - 21 * colStep) / 2, 16.5,
         21 * colStep, 115},
        {"free", A5W, A5H, false, 14, 36, 15, 15, 118, 180},
    };
    for (const Case& c : cases) {
        const IsoLattice l = isoLattice(c.w, c.h, 15, 10, c.snap);
        EXPECT_EQ(l.nCols, c.nCols) << c.name;
        EXPECT_EQ(l.nRows, c.nRows) << c.name;
        EXPECT_DOUBLE_EQ(l.mx, c.mx) << c.name;
        EXPECT_DOUBLE_EQ(l.my, c.my) << c.name;
        EXPECT_DOUBLE_EQ(l.innerW, c.innerW) << c.name;
        EXPECT_DOUBLE_EQ(l.innerH, c.innerH) << c.name;
        EXPECT_DOUBLE_EQ(l.colStep, colStep) << c.name;
        EXPECT_EQ(l.rowStep, 5) << c.name;
    }
    EXPECT_NEAR(isoLattice(A5W, A5H, 15, 10, true).mx, 13.3782, 1e-4);
}

// The last 19 lines are 15 verticals followed by the 4 border lines. ASSERT_GT keeps the unsigned
// subtraction from wrapping. Every earlier line stays between mx and mx + 14 × colStep, and a
// slanted one rises 1/√3 per unit across.
TEST(Iso, DefaultOnA5DrawsDiagonalsThenVerticalsThenTheBorder) {
    const auto prims = buildTemplate("iso", A5W, A5H);
    const auto lines = only<Line>(prims);
    ASSERT_EQ(lines.size(), prims.size());
    const double colStep = 5 * kSqrt3, mx = (148 - 14 * colStep) / 2;
    ASSERT_GT(lines.size(), 19u);
    const std::size_t firstVertical = lines.size() - 19;
    for (std::size_t i = 0; i < firstVertical; ++i) {
        ASSERT_TRUE(plain(lines[i])) << i;
        EXPECT_GE(std::min(lines[i].x1, lines[i].x2), mx - 1e-9) << i;
        EXPECT_LE(std::max(lines[i].x1, lines[i].x2), mx + 14 * colStep + 1e-9) << i;
        if (lines[i].x1 != lines[i].x2) {  // diagonals at 30 degrees to the horizontal
            EXPECT_NEAR(std::abs((lines[i].y2 - lines[i].y1) / (lines[i].x2 - lines[i].x1)),
                        1 / kSqrt3, 1e-9);
        }
    }
    // The top-left lattice point: its proper down-right segment, then the zero-length
    // piece its down-left segment is clipped to.
    EXPECT_EQ((Segment{lines[0].x1, lines[0].y1, lines[0].x2, lines[0].y2}),
              (Segment{mx, 15, mx + colStep, 20}));
    EXPECT_EQ((Segment{lines[1].x1, lines[1].y1, lines[1].x2, lines[1].y2}),
              (Segment{mx, 15, mx, 15}));
    for (int m = 0; m <= 14; ++m) {
        const Line& v = lines[firstVertical + m];
        EXPECT_TRUE(plain(v));
        EXPECT_DOUBLE_EQ(v.x1, mx + m * colStep) << m;
        EXPECT_EQ(v.x2, v.x1);
        EXPECT_EQ(v.y1, 15);
        EXPECT_EQ(v.y2, 195);
    }
    EXPECT_NEAR(lines[firstVertical + 14].x1, 134.6218, 1e-4);
    const auto border = std::vector<Line>(lines.end() - 4, lines.end());
    EXPECT_EQ(border, only<Line>(borderLines(mx, 15, 14 * colStep, 180, "#7AA5D2")));
}

// Without snap the last vertical sits at 15 + 14 × colStep ≈ 136.2436, past the area's right edge
// at 148 − 15 = 133. The diagonals still stop at 133. The loop stops 15 lines short of the end to
// skip the verticals.
TEST(Iso, WithoutSnapVerticalsAreNotClippedButDiagonalsAre) {
    const auto lines = only<Line>(buildTemplate("iso", A5W, A5H, {{"snap", 0}, {"border", 0}}));
    ASSERT_EQ(lines.size(), only<Line>(buildTemplate("iso", A5W, A5H, {{"snap", 0}})).size() - 4);
    const Line& lastVertical = lines.back();
    EXPECT_NEAR(lastVertical.x1, 15 + 14 * 5 * kSqrt3, 1e-9);  // about 136.2436, past 133
    EXPECT_EQ(lastVertical.y1, 15);
    EXPECT_EQ(lastVertical.y2, 195);
    double rightmostDiagonal = 0;
    for (std::size_t i = 0; i + 15 < lines.size(); ++i)
        rightmostDiagonal = std::max({rightmostDiagonal, lines[i].x1, lines[i].x2});
    EXPECT_EQ(rightmostDiagonal, 133);
}

// Turning verticals off removes exactly the 15 at the end and leaves the diagonals identical. What
// remains is slanted, or a zero-length piece such as the clipped one at the top-left point.
TEST(Iso, VerticalsCanBeLeftOut) {
    const auto all = only<Line>(buildTemplate("iso", A5W, A5H, {{"border", 0}}));
    const auto diagonals =
        only<Line>(buildTemplate("iso", A5W, A5H, {{"border", 0}, {"includeVertical", 0}}));
    ASSERT_EQ(diagonals.size() + 15, all.size());
    EXPECT_TRUE(std::equal(diagonals.begin(), diagonals.end(), all.begin()));
    for (const Line& l : diagonals) {
        EXPECT_TRUE(l.x1 != l.x2 || l.y1 == l.y2);
    }
}

// With r = 8, pointy gives colStep 8√3 ≈ 13.856 and rowStep 12. 118/13.856 ≈ 8.5 rounds to 9
// columns, centred at mx ≈ 11.6462, and my = (210 − 176)/2 = 17. Flat swaps the roles, and any
// orientation other than "pointy" is treated as flat.
TEST(HexLattice, PointyAndFlatSnapped) {
    struct Case {
        const char* orientation;
        double nCols, nRows, mx, my, innerW, innerH, colStep, rowStep;
    };
    const double s = 8 * kSqrt3;
    const Case cases[] = {
        {"pointy", 9, 15, (148 - 9 * s) / 2, 17, 9 * s, 176, s, 12},
        {"flat", 10, 13, 16, (210 - 13 * s) / 2, 116, 13 * s, 12, s},
        {"anything else is flat", 10, 13, 16, (210 - 13 * s) / 2, 116, 13 * s, 12, s},
    };
    for (const Case& c : cases) {
        const HexLattice l = hexLattice(A5W, A5H, 15, 8, c.orientation, true);
        EXPECT_EQ(l.nCols, c.nCols) << c.orientation;
        EXPECT_EQ(l.nRows, c.nRows) << c.orientation;
        EXPECT_DOUBLE_EQ(l.mx, c.mx) << c.orientation;
        EXPECT_DOUBLE_EQ(l.my, c.my) << c.orientation;
        EXPECT_DOUBLE_EQ(l.innerW, c.innerW) << c.orientation;
        EXPECT_DOUBLE_EQ(l.innerH, c.innerH) << c.orientation;
        EXPECT_DOUBLE_EQ(l.colStep, c.colStep) << c.orientation;
        EXPECT_DOUBLE_EQ(l.rowStep, c.rowStep) << c.orientation;
        EXPECT_TRUE(l.snapped);
    }
    EXPECT_NEAR(hexLattice(A5W, A5H, 15, 8, "pointy", true).mx, 11.6462, 1e-4);
    EXPECT_NEAR(hexLattice(A5W, A5H, 15, 8, "flat", true).my, 14.9334, 1e-4);
}

// Row −1 is shifted half a column, so its first centre is at mx + colStep ≈ 25.5026, y = 17 + 4 −
// 12 = 9. Its bottom vertex, at 9 + 8 = 17, lies on the top edge and clips to a point. The last
// four lines are the border; all others stay inside the area.
TEST(Hex, DefaultStartsWhereRowMinusOneTouchesTheTopEdge) {
    const auto lines = only<Line>(buildTemplate("hex", A5W, A5H));
    ASSERT_GT(lines.size(), 4u);
    // Row -1 is offset by half a column; its bottom points touch the area's top edge.
    EXPECT_NEAR(lines[0].x1, 25.5026, 1e-4);
    EXPECT_NEAR(lines[0].y1, 17, 1e-9);
    EXPECT_EQ(lines[0].x1, lines[0].x2);
    EXPECT_EQ(lines[0].y1, lines[0].y2);
    const HexLattice l = hexLattice(A5W, A5H, 15, 8, "pointy", true);
    for (std::size_t i = 0; i + 4 < lines.size(); ++i) {
        ASSERT_TRUE(plain(lines[i])) << i;
        for (const double x : {lines[i].x1, lines[i].x2}) {
            EXPECT_GE(x, l.mx - 1e-9);
            EXPECT_LE(x, l.mx + l.innerW + 1e-9);
        }
        for (const double y : {lines[i].y1, lines[i].y2}) {
            EXPECT_GE(y, l.my - 1e-9);
            EXPECT_LE(y, l.my + l.innerH + 1e-9);
        }
    }
    EXPECT_EQ(lines.back().color, "#7AA5D2");
}

// With snap, row 0's centres are at my + r/2 = my + 4. Their shared side runs from cy − 4 to cy +
// 4, since the side vertices sit at r × sin 30° = 4.
TEST(Hex, EdgesSharedByTwoHexagonsAreDrawnOnce) {
    // Row 0's first two hexagons share the vertical edge at x = mx + colStep.
    const HexLattice l = hexLattice(A5W, A5H, 15, 8, "pointy", true);
    const double x = l.mx + l.colStep, cy = l.my + 4;
    int copies = 0;
    for (const Segment& s : hexSegments(l))
        if (std::abs(s.x1 - x) < 1e-6 && std::abs(s.x2 - x) < 1e-6 &&
            std::abs(s.y1 - (cy - 4)) < 1e-6 && std::abs(s.y2 - (cy + 4)) < 1e-6)
            ++copies;
    EXPECT_EQ(copies, 1);
}

// The lattices as first written: every clipped segment looked up by its identity in one
// set. The builds skip the lookup where no two segments can be the same; they must come
// out exactly as these, element for element.
class ReferenceSet {
  public:
    // Normalises the order of the ends, then keys the segment by its ends rounded to thousandths
    // in long double, halves away from zero. A rounded −0 is stored as 0.
    void add(Segment s) {
        if (s.x1 > s.x2 || (s.x1 == s.x2 && s.y1 > s.y2)) {
            std::swap(s.x1, s.x2);
            std::swap(s.y1, s.y2);
        }
        const auto id = [](double v) {
            const long double k = std::roundl(static_cast<long double>(v) * 1000);
            return k == 0 ? 0.0L : k;
        };
        // insert's second is true only for a new key. So order_ keeps the first unrounded segment
        // for each key, in the order seen.
        if (seen_.insert({id(s.x1), id(s.y1), id(s.x2), id(s.y2)}).second) order_.push_back(s);
    }
    // Public so the reference builders can return the segments after filling the set.
    std::vector<Segment> order_;

  private:
    // Rounded keys of every segment added so far.
    std::set<std::array<long double, 4>> seen_;
};

// Visits only lattice points whose m + d is even. From each it clips a down-right and then a
// down-left segment to the next row, in the same order the iso default test sees. Verticals are
// added afterwards, unclipped, spanning the full area height. Double counters match the lattice's
// double counts.
std::vector<Segment> referenceIso(const IsoLattice& l, bool verticals) {
    ReferenceSet set;
    const double xmax = l.mx + l.innerW, ymax = l.my + l.innerH;
    for (double m = 0; m <= l.nCols; ++m)
        for (double d = 0; d <= l.nRows; ++d) {
            if (std::fmod(m + d, 2.0) != 0) continue;
            const double x = l.mx + m * l.colStep, y = l.my + d * l.rowStep;
            const double below = l.my + (d + 1) * l.rowStep;
            for (const double x2 : {l.mx + (m + 1) * l.colStep, l.mx + (m - 1) * l.colStep})
                if (auto s = clipSegment(x, y, x2, below, l.mx, l.my, xmax, ymax)) set.add(*s);
        }
    if (verticals)
        for (double m = 0; m <= l.nCols; ++m)
            set.add({l.mx + m * l.colStep, l.my, l.mx + m * l.colStep, ymax});
    return set.order_;
}

// Pointy hexagons start their vertices at −90° and flat ones at 0°, six sides each, clipped to the
// area. Rows and columns run from −1 to count + 1 so hexagons cut by the border also contribute.
// Odd rows shift by half a step.
std::vector<Segment> referenceHex(const HexLattice& l) {
    ReferenceSet set;
    const bool pointy = l.orientation == "pointy";
    const double xmax = l.mx + l.innerW, ymax = l.my + l.innerH;
    const auto hexagon = [&](double cx, double cy) {
        for (int k = 0; k < 6; ++k) {
            const double a = pointy ? k * M_PI / 3 - M_PI / 2 : k * M_PI / 3;
            const double b = pointy ? (k + 1) % 6 * M_PI / 3 - M_PI / 2 : (k + 1) % 6 * M_PI / 3;
            if (auto s = clipSegment(cx + l.r * std::cos(a), cy + l.r * std::sin(a),
                                     cx + l.r * std::cos(b), cy + l.r * std::sin(b), l.mx, l.my,
                                     xmax, ymax))
                set.add(*s);
        }
    };
    // Pointy lays rows along y and columns across x; flat swaps them.
    const double across = pointy ? l.nCols : l.nRows, along = pointy ? l.nRows : l.nCols;
    for (double a = -1; a <= along + 1; ++a) {
        const bool odd = std::fmod(a, 2.0) != 0;
        for (double c = -1; c <= across + 1; ++c) {
            if (pointy)
                hexagon(l.mx + l.colStep / 2 + c * l.colStep + (odd ? l.colStep / 2 : 0),
                        (l.snapped ? l.my + l.r / 2 : l.my + l.r) + a * l.rowStep);
            else
                hexagon((l.snapped ? l.mx + l.r / 2 : l.mx + l.r) + a * l.colStep,
                        l.my + l.rowStep / 2 + c * l.rowStep + (odd ? l.rowStep / 2 : 0));
        }
    }
    return set.order_;
}

// One lattice setting: page size, margin and cell size in millimetres, plus whether the layout
// snaps.
struct LatticeCase {
    const char* name;
    double w, h, margin, size;
    bool snap;
};

// The page sizes of the screen and of the PDF, the slider extremes and steps between, and
// settings only a file reaches.
const LatticeCase kLatticeCases[] = {
    {"densest on A4", 210, 297, 0, 3, true},
    {"densest on A4, free", 210, 297, 0, 3, false},
    {"A5 defaults", 148, 210, 15, 10, true},
    {"A5 landscape, free", 210, 148, 15, 10, false},
    {"PDF A4", 210.00156, 297.00008, 0, 3, true},
    {"PDF A5 landscape, free", 210.00156, 148.00086, 7, 4.5, false},
    {"odd margin and half steps", 148, 210, 13, 7.5, false},
    {"widest margin", 148, 210, 40, 25, true},
    {"a sliver of area (file)", 148, 210, 73.9995, 3, false},
    {"a step below a hundredth (file)", 1, 1, 0.49, 0.004, false},
    {"negative margin (file)", 148, 210, -12.3, 6, false},
    {"astronomical size (file)", 148, 210, 15, 1e16, true},
};

// After the table, 45 spacings (3 to 25 by 0.5) × 14 margins (0 to 39 by 3) × 2 page sizes × 2
// snap modes give 2520 layouts. ASSERT stops at the first mismatch rather than flooding the
// output.
TEST(IsoLattice, BuiltAsTheOneSetOfEverySegmentWouldBuildIt) {
    for (const LatticeCase& c : kLatticeCases)
        for (const bool verticals : {true, false}) {
            const IsoLattice l = isoLattice(c.w, c.h, c.margin, c.size, c.snap);
            const Json params = {{"includeVertical", verticals ? 1 : 0}};
            EXPECT_EQ(isoSegments(l, params).segments(), referenceIso(l, verticals)) << c.name;
        }
    // Every slider setting of spacing and margin on both formats and both orientations.
    for (double s = 3; s <= 25; s += 0.5)
        for (double margin = 0; margin <= 40; margin += 3)
            for (const auto& [w, h] : {std::pair{148.0, 210.0}, {297.0, 210.0}})
                for (const bool snap : {true, false}) {
                    const IsoLattice l = isoLattice(w, h, margin, s, snap);
                    ASSERT_EQ(isoSegments(l, Json{{"includeVertical", 1}}).segments(),
                              referenceIso(l, true))
                        << s << " " << margin << " " << w << " " << snap;
                }
}

// 12 radii (3 to 19.5 by 1.5) × 6 margins (0 to 40 by 8) × 2 orientations × 2 snap modes give 288
// A4 portrait layouts.
TEST(HexLattice, BuiltAsTheOneSetOfEverySegmentWouldBuildIt) {
    for (const LatticeCase& c : kLatticeCases)
        for (const char* orientation : {"pointy", "flat"}) {
            const HexLattice l = hexLattice(c.w, c.h, c.margin, c.size, orientation, c.snap);
            EXPECT_EQ(hexSegments(l).segments(), referenceHex(l)) << c.name << " " << orientation;
        }
    for (double r = 3; r <= 20; r += 1.5)
        for (double margin = 0; margin <= 40; margin += 8)
            for (const char* orientation : {"pointy", "flat"})
                for (const bool snap : {true, false}) {
                    const HexLattice l = hexLattice(210, 297, margin, r, orientation, snap);
                    ASSERT_EQ(hexSegments(l).segments(), referenceHex(l))
                        << r << " " << margin << " " << orientation << " " << snap;
                }
}

// Ten rings spaced 66/10 = 6.6 around the page centre (74, 105) come first. They are followed by
// 24 spokes of length 66, 15° apart clockwise from +x with y pointing down, so the first ends at
// 140. The filled centre dot is last: 10 + 24 + 1 = 35.
TEST(Polar, DefaultOnA5IsRingsSpokesAndACentreDot) {
    const auto prims = buildTemplate("polar", A5W, A5H, Json::object(), "#D27A7A");
    ASSERT_EQ(prims.size(), 35u);
    for (int i = 0; i < 10; ++i) {
        const Circle& ring = std::get<Circle>(prims[i]);
        EXPECT_EQ(ring.cx, 74);
        EXPECT_EQ(ring.cy, 105);
        EXPECT_DOUBLE_EQ(ring.r, 6.6 * (i + 1)) << i;
        EXPECT_FALSE(ring.fill || ring.stroke || ring.weight);
    }
    for (int i = 0; i < 24; ++i) {
        const Line& spoke = std::get<Line>(prims[10 + i]);
        const double a = i * M_PI / 12;  // 15 degrees apart, clockwise from +x
        EXPECT_EQ(spoke.x1, 74);
        EXPECT_EQ(spoke.y1, 105);
        EXPECT_NEAR(spoke.x2, 74 + 66 * std::cos(a), 1e-9) << i;
        EXPECT_NEAR(spoke.y2, 105 + 66 * std::sin(a), 1e-9) << i;
        EXPECT_TRUE(plain(spoke));
    }
    EXPECT_EQ(std::get<Line>(prims[10]).x2, 140);
    Circle dot = makeCircle(74, 105, 0.6);
    dot.fill = "#D27A7A";
    EXPECT_EQ(std::get<Circle>(prims.back()), dot);
}

// Ring spacing divides the outer radius by the raw count: 66/2.5 = 26.4, so ring 2 has radius
// 52.8. A margin of 74 or more leaves radius 0 and no rings or spokes. The filled centre dot is
// always the last circle.
TEST(Polar, CountsSizesAndMargins) {
    struct Case {
        const char* name;
        double w, h;
        Json params;
        std::size_t rings, spokes;
        double cx, cy, outer;
    };
    const Case cases[] = {
        {"landscape", A5H, A5W, Json::object(), 10, 24, 105, 74, 66},
        // Counts read like a loop counter would: 2.5 rings are two.
        {"fractional counts", A5W, A5H, {{"rings", 2.5}, {"spokes", 4.5}}, 2, 5, 74, 105, 52.8},
        {"margin to the edge", A5W, A5H, {{"margin", 74}}, 0, 0, 74, 105, 0},
        {"margin past the edge", A5W, A5H, {{"margin", 100}}, 0, 0, 74, 105, 0},
        {"no rings", A5W, A5H, {{"rings", 0}, {"spokes", 0}}, 0, 0, 74, 105, 0},
    };
    for (const Case& c : cases) {
        const auto prims = buildTemplate("polar", c.w, c.h, c.params);
        const auto circles = only<Circle>(prims);
        ASSERT_EQ(circles.size(), c.rings + 1) << c.name;
        EXPECT_EQ(only<Line>(prims).size(), c.spokes) << c.name;
        if (c.rings) {
            EXPECT_DOUBLE_EQ(circles[c.rings - 1].r, c.outer) << c.name;
        }
        EXPECT_EQ(circles.back().cx, c.cx) << c.name;
        EXPECT_EQ(circles.back().cy, c.cy) << c.name;
        EXPECT_TRUE(circles.back().fill) << c.name;
    }
}

}  // namespace
}  // namespace velmo
