/*
 * Checks the perspective guide templates: the helpers that space depth lines and fan out ray
 * angles, the one-, two- and three-point grids and the one-point room in drawing order on A5, and
 * the draggable vanishing-point handles. Parameters are stored as fractions. resolved fills in a
 * template's defaults, handles turns fractions into page positions and setHandle writes a dragged
 * position back, so the tests check both directions and the round trip. offLine confirms that a
 * clipped ray still aims at its vanishing point.
 */
#include "engine/templates/perspective.hpp"

#include "engine/geometry.hpp"
#include "support/build_helpers.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace velmo {
namespace {

using testing::buildTemplate;
using testing::only;

using testing::A5H;
using testing::A5W;
using testing::plain;
// This is the A5 drawing area inside a 15 mm margin on every side, 118 by 180 mm. It matches the
// clip box 15..133 by 15..195 used further down.
const DrawingArea kA5Area = {15, 118, 180};

// Returns the parameters as a template sees them, with defaults filled in around the stored
// values. The id must name a known template, because the lookup result is dereferenced directly.
Json resolved(const std::string& id, const Json& stored = Json::object()) {
    return resolveParams(*findTemplate(id), stored);
}

// How far (px, py) lies from the infinite line through the segment, in mm.
double offLine(const Line& l, double px, double py) {
    // The cross product of the segment's direction with the offset to the point, divided by the
    // segment's length, gives the perpendicular distance.
    const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
    return std::abs(dx * (py - l.y1) - dy * (px - l.x1)) / std::hypot(dx, dy);
}

// This is the horizon style shared by the templates: guide colour at 0.4 opacity, horizonDash, and
// no weight override.
bool isHorizon(const Line& l, const char* colour = "#7AA5D2") {
    return l.color == colour && l.opacity == 0.4 && l.dash == horizonDash && !l.weight;
}

// depthPositions spaces n values strictly between the two ends, starting from the first: (0, 10,
// 4, 1) gives k * 10 / 5. With exponent 2 they crowd toward the first end: 10 - 10 * (1/2)^2 =
// 7.5. A count of 1.5 runs the loop once but divides by 2.5, which gives 4. recessionFractions
// gives (k / n)^e for k from 0 to n - 1, and counts that are too large throw TooDense.
TEST(DepthAndRecession, ValuesRunFromTheFirstEndAndCrowdWithTheExponent) {
    EXPECT_EQ(depthPositions(0, 10, 4, 1), (std::vector<double>{2, 4, 6, 8}));
    EXPECT_EQ(depthPositions(10, 0, 1, 2), (std::vector<double>{7.5}));
    EXPECT_EQ(depthPositions(0, 10, 1.5, 1), (std::vector<double>{4}));  // s = 1 only
    EXPECT_TRUE(depthPositions(0, 10, 0, 1).empty());
    EXPECT_EQ(recessionFractions(4, 1), (std::vector<double>{0, 0.25, 0.5, 0.75}));
    const auto crowded = recessionFractions(3, 2);
    ASSERT_EQ(crowded.size(), 3u);
    EXPECT_EQ(crowded[0], 0);
    EXPECT_DOUBLE_EQ(crowded[1], 1.0 / 9);
    EXPECT_DOUBLE_EQ(crowded[2], 4.0 / 9);
    EXPECT_THROW(depthPositions(0, 1, 1e12, 1), TooDense);
    EXPECT_THROW(recessionFractions(1e300, 1), TooDense);
}

// The default order is 28 rays, eight floor then eight ceiling depth lines, the horizon, the
// border and the dot. The dot takes the ink passed in, while the depth lines, horizon and border
// take the guide colour. The rays sit at half steps of (i + 0.5) / 28 of a turn, so none lies
// along the horizon.
TEST(Persp1, DefaultOnA5InDrawingOrder) {
    const auto prims = buildTemplate("persp1", A5W, A5H, Json::object(), "#D27A7A");
    ASSERT_EQ(prims.size(), 47u);
    for (int i = 0; i < 28; ++i) {
        const Line& ray = std::get<Line>(prims[i]);
        EXPECT_TRUE(plain(ray)) << i;
        EXPECT_EQ(ray.x1, 74);
        EXPECT_EQ(ray.y1, 105);
        const double theta = (i + 0.5) / 28 * 2 * M_PI;
        // std::remainder folds the angle difference into -pi..pi, so the range of atan2 does not
        // matter.
        EXPECT_NEAR(std::remainder(std::atan2(ray.y2 - 105, ray.x2 - 74) - theta, 2 * M_PI), 0,
                    1e-9);
        // Each ray runs to the area's edge.
        EXPECT_NEAR(std::min({std::abs(ray.x2 - 15), std::abs(ray.x2 - 133), std::abs(ray.y2 - 15),
                              std::abs(ray.y2 - 195)}),
                    0, 1e-9)
            << i;
    }
    // The floor lines crowd toward the horizon at 105 and are checked to within 1e-3 mm.
    const double floorYs[] = {105.716, 108.290, 113.027, 120.116,
                              129.697, 141.884, 156.776, 174.456};
    for (int i = 0; i < 16; ++i) {
        const Line& l = std::get<Line>(prims[28 + i]);
        // The ceiling lines mirror the floor ones about the horizon at 105.
        const double y = i < 8 ? floorYs[i] : 210 - floorYs[i - 8];
        EXPECT_NEAR(l.y1, y, 1e-3) << i;
        EXPECT_EQ(l.y2, l.y1);
        EXPECT_EQ(l.x1, 15);
        EXPECT_EQ(l.x2, 133);
        EXPECT_EQ(l.color, "#7AA5D2");
        EXPECT_EQ(l.opacity, 0.75);
        EXPECT_FALSE(l.dash || l.weight);
    }
    const Line& horizon = std::get<Line>(prims[44]);
    EXPECT_TRUE(isHorizon(horizon));
    EXPECT_EQ((Segment{horizon.x1, horizon.y1, horizon.x2, horizon.y2}),
              (Segment{15, 105, 133, 105}));
    Rect border = makeRect(15, 15, 118, 180);
    border.stroke = "#7AA5D2";
    EXPECT_EQ(std::get<Rect>(prims[45]), border);
    Circle dot = makeCircle(74, 105, 0.8);
    dot.fill = "#D27A7A";
    EXPECT_EQ(std::get<Circle>(prims[46]), dot);
}

// With the vanishing point on an edge, the depth lines on that side are dropped, leaving 28 + 8 +
// horizon + border + dot = 39. A 74 mm margin on a 148 mm width leaves zero width, and nothing is
// built, not even the dot.
TEST(Persp1, OptionsAndVanishingPointPositions) {
    struct Case {
        const char* name;
        double w, h;
        Json params;
        std::size_t rays, depth, total;
    };
    const Case cases[] = {
        // On the bottom edge the VP has no floor below it; the rays pointing down are
        // clipped to the point itself.
        {"vp on the bottom edge", A5W, A5H, {{"vpY", 1}}, 28, 8, 39},
        {"vp on the top edge", A5W, A5H, {{"vpY", 0}}, 28, 8, 39},
        {"toggles off",
         A5W,
         A5H,
         {{"floor", 0}, {"ceiling", 0}, {"horizon", 0}, {"border", 0}},
         28,
         0,
         29},
        {"wide margin on landscape", A5H, A5W, {{"margin", 40}}, 28, 16, 47},
        {"empty area", A5W, A5H, {{"margin", 74}}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto prims = buildTemplate("persp1", c.w, c.h, c.params);
        EXPECT_EQ(prims.size(), c.total) << c.name;
        std::size_t rays = 0, depth = 0;
        for (const Line& l : only<Line>(prims)) {
            // Here the rays are the only lines with no style override, and 0.75 opacity marks the
            // depth lines.
            rays += plain(l);
            depth += l.opacity == 0.75;
        }
        EXPECT_EQ(rays, c.rays) << c.name;
        EXPECT_EQ(depth, c.depth) << c.name;
    }
    const auto bottom = only<Line>(buildTemplate("persp1", A5W, A5H, {{"vpY", 1}}));
    EXPECT_LT(bottom[28].y1, 195);  // what remains are ceiling lines, above the VP
    // Landscape A5 with a 40 mm margin leaves an area of 210 - 80 by 148 - 80.
    const auto wide = only<Rect>(buildTemplate("persp1", A5H, A5W, {{"margin", 40}}));
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].w, 130);
    EXPECT_EQ(wide[0].h, 68);
}

// The half steps put four rays at 45, 135, 225 and 315 degrees.
TEST(Persp1, FourRaysPointDiagonally) {
    const auto lines = only<Line>(buildTemplate("persp1", A5W, A5H, {{"rays", 4}}));
    for (int i = 0; i < 4; ++i) {
        const double deg =
            std::atan2(lines[i].y2 - lines[i].y1, lines[i].x2 - lines[i].x1) * 180 / M_PI;
        EXPECT_NEAR(std::fmod(deg + 360, 360), 45 + 90 * i, 1e-9) << i;
    }
}

// The room's segments come as eight wall lines, four frame lines, the horizon and twelve grid
// lines, and each carries a kind tag that later picks its style.
TEST(Persp1Room, DefaultOnA5) {
    const auto room = roomSegments(A5W, A5H, resolved("persp1Room"));
    ASSERT_TRUE(room);
    std::vector<std::string> kinds;
    for (const auto& s : room->lines)
        kinds.push_back(s.kind);
    std::vector<std::string> expected(8, "wall");
    expected.insert(expected.end(), 4, "frame");
    expected.push_back("horizon");
    expected.insert(expected.end(), 12, "grid");
    EXPECT_EQ(kinds, expected);
    // The back wall: 64.9 x 99 at (41.55, 55.5), centred on the VP.
    const GuideSegment& top = room->lines[0];
    // Both sides are 0.55 of the area: 0.55 * 118 = 64.9 and 0.55 * 180 = 99. Centring on (74,
    // 105) gives a left edge at 74 - 32.45 = 41.55 and a top at 105 - 49.5 = 55.5.
    EXPECT_NEAR(top.x1, 41.55, 1e-9);
    EXPECT_NEAR(top.y1, 55.5, 1e-9);
    EXPECT_NEAR(top.x2, 41.55 + 64.9, 1e-9);
    EXPECT_NEAR(room->lines[1].y2, 55.5 + 99, 1e-9);
    // The first floor cross line lies on the back wall's bottom edge.
    EXPECT_NEAR(room->lines[13].y1, 154.5, 1e-9);
    EXPECT_NEAR(room->lines[13].x1, 41.55, 1e-9);
    EXPECT_NEAR(room->lines[13].x2, 106.45, 1e-9);
    // Floor lines run from the area's bottom edge to the back wall's.
    EXPECT_EQ(room->lines[19].y1, 195);
    EXPECT_NEAR(room->lines[19].y2, 154.5, 1e-9);
    EXPECT_TRUE(room->vpInside);

    // In the built form the walls take the ink and the frame takes colBorder at full opacity. The
    // horizon and the grid take colGrid, the grid at 0.7 opacity. A 0.8 mm dot in the ink ends the
    // list: 25 lines plus the dot.
    const auto prims = buildTemplate("persp1Room", A5W, A5H,
                                     {{"colGrid", "#7DBE9E"}, {"colBorder", "#8C8C8C"}}, "#1A1A1A");
    ASSERT_EQ(prims.size(), 26u);
    EXPECT_EQ(std::get<Line>(prims[0]).color, "#1A1A1A");  // walls take the ink
    EXPECT_EQ(std::get<Line>(prims[8]).color, "#8C8C8C");
    EXPECT_FALSE(std::get<Line>(prims[8]).opacity);
    EXPECT_TRUE(isHorizon(std::get<Line>(prims[12]), "#7DBE9E"));
    EXPECT_EQ(std::get<Line>(prims[13]).color, "#7DBE9E");
    EXPECT_EQ(std::get<Line>(prims[13]).opacity, 0.7);
    EXPECT_EQ(std::get<Circle>(prims[25]).fill, "#1A1A1A");
    EXPECT_EQ(std::get<Circle>(prims[25]).r, 0.8);
}

// Grid lines are counted by their 0.7 opacity, and every line must stay within x 15..133. With
// every surface on there are 60 grid lines plus 8 wall, 4 frame and the horizon, 73 in all.
TEST(Persp1Room, SurfacesAndPositions) {
    struct Case {
        const char* name;
        Json params;
        std::size_t lines, grid;
        bool dot;
    };
    const Case cases[] = {
        {"every surface",
         {{"ceiling", 1}, {"leftWall", 1}, {"rightWall", 1}, {"backWall", 1}},
         73,
         60,
         true},
        // The back wall reaches past the area's left edge: no left wall to grid, and the
        // outline is clipped to the area (its left edge vanishes).
        {"wall past the left edge", {{"size", 0.9}, {"vpX", 0.1}, {"leftWall", 1}}, 24, 12, true},
        // The back wall lies right of the area: its outline and the first three floor
        // cross lines vanish, the two right corner lines shrink to the area's corners.
        {"vp outside the area", {{"vpX", 1.5}}, 18, 9, false},
        {"no horizon", {{"horizon", 0}}, 24, 12, true},
    };
    for (const Case& c : cases) {
        const auto prims = buildTemplate("persp1Room", A5W, A5H, c.params);
        const auto lines = only<Line>(prims);
        EXPECT_EQ(lines.size(), c.lines) << c.name;
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const Line& l) { return l.opacity == 0.7; }),
                  static_cast<long>(c.grid))
            << c.name;
        EXPECT_EQ(only<Circle>(prims).size(), c.dot ? 1u : 0u) << c.name;
        for (const Line& l : lines) {
            for (const double x : {l.x1, l.x2}) {
                EXPECT_GE(x, 15 - 1e-9) << c.name;
                EXPECT_LE(x, 133 + 1e-9) << c.name;
            }
        }
    }
    // Once the back wall passes the left edge, asking for the left wall leaves the output
    // identical.
    EXPECT_EQ(
        buildTemplate("persp1Room", A5W, A5H, {{"size", 0.9}, {"vpX", 0.1}}),
        buildTemplate("persp1Room", A5W, A5H, {{"size", 0.9}, {"vpX", 0.1}, {"leftWall", 1}}));
    // A 105 mm margin on a 210 mm height leaves no area height, so roomSegments returns nothing.
    EXPECT_FALSE(roomSegments(A5W, A5H, resolved("persp1Room", {{"margin", 105}})));
}

// From a point inside or on the area, the angles cover a full turn at half steps, (k + 0.5) * 2 pi
// / n. From a point outside, they span only the angle under which the area is seen.
TEST(FanAngles, InsideAFullCircleOutsideTheAngleTheAreaIsSeenUnder) {
    const auto inside = fanAngles(74, 105, kA5Area, 4);
    ASSERT_EQ(inside.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(inside[k], (k + 0.5) * M_PI / 2);
    // On the area's edge counts as inside.
    EXPECT_DOUBLE_EQ(fanAngles(15, 15, kA5Area, 2)[1], 1.5 * M_PI);

    // Far to the left the corners straddle direction 0; the span starts at the top-left
    // corner's direction and runs past 2 pi.
    const auto left = fanAngles(-1000, 105, kA5Area, 4);
    // The top-left corner lies at atan2(15 - 105, 15 + 1000), lifted by 2 pi, and the bottom-left
    // corner lies the same angle below zero. The span is therefore twice atan2(90, 1015), and the
    // angles are not wrapped back under 2 pi.
    const double start = std::atan2(-90.0, 1015.0) + 2 * M_PI, span = 2 * std::atan2(90.0, 1015.0);
    ASSERT_EQ(left.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(left[k], start + span * (k + 0.5) / 4, 1e-12) << k;
    EXPECT_GT(left[3], 2 * M_PI);
}

// Each angle, extended 1e4 mm from its point, must clip to a non-empty piece of the area, and the
// angles must be evenly spaced. The points include ones just past a corner and just beside an
// edge.
TEST(FanAngles, EveryRayOfAnOutsidePointCrossesTheArea) {
    const double positions[][2] = {{-1000, 105}, {1000, 105}, {74, -500}, {74, 900},
                                   {-50, -50},   {300, 400},  {-59.2, 0}, {14.9, 300}};
    for (const auto& pos : positions) {
        const auto angles = fanAngles(pos[0], pos[1], kA5Area, 22);
        ASSERT_EQ(angles.size(), 22u);
        for (const double a : angles) {
            const double len = 1e4;
            EXPECT_TRUE(clipSegment(pos[0], pos[1], pos[0] + len * std::cos(a),
                                    pos[1] + len * std::sin(a), 15, 15, 133, 195))
                << pos[0] << "," << pos[1] << " angle " << a;
        }
        for (std::size_t k = 1; k < angles.size(); ++k)
            EXPECT_NEAR(angles[k] - angles[k - 1], angles[1] - angles[0], 1e-12);
    }
}

// By default there are 22 rays from each point: left at -0.4 * 148 = -59.2 and right at 1.4 * 148
// = 207.2, on the horizon at 105. Then come the horizon and the frame, drawn as four
// guide-coloured lines clockwise from the top-left corner.
TEST(Persp2, DefaultOnA5IsTwoFansTheHorizonAndTheFrame) {
    const auto lines = only<Line>(buildTemplate("persp2", A5W, A5H));
    ASSERT_EQ(lines.size(), 49u);
    for (int i = 0; i < 44; ++i) {
        EXPECT_TRUE(plain(lines[i])) << i;
        EXPECT_LT(offLine(lines[i], i < 22 ? -59.2 : 207.2, 105), 1e-6) << i;
    }
    EXPECT_TRUE(isHorizon(lines[44]));
    EXPECT_EQ(lines[44].y1, 105);
    const Segment frame[] = {
        {15, 15, 133, 15}, {133, 15, 133, 195}, {133, 195, 15, 195}, {15, 195, 15, 15}};
    for (int i = 0; i < 4; ++i) {
        const Line& l = lines[45 + i];
        EXPECT_EQ((Segment{l.x1, l.y1, l.x2, l.y2}), frame[i]) << i;
        EXPECT_EQ(l.color, "#7AA5D2");
        EXPECT_FALSE(l.opacity || l.weight || l.dash);
    }
}

// The leading edge runs down x 74 from 15 to 195, with 22 tick heights at half steps of its 180
// mm. Each tick gets a ray from the left point and then one from the right, so pair j starts at
// index 2j. Then come the edge, the horizon, the ticks and the frame: 44 + 1 + 1 + 22 + 4 = 72.
TEST(Persp2, LeadingEdgeAimsPairsOfRaysThroughTicks) {
    const auto lines = only<Line>(
        buildTemplate("persp2", A5W, A5H, {{"leadingEdge", 1}, {"tickMarks", 1}}, "#7AA5D2", 0.2));
    ASSERT_EQ(lines.size(), 72u);
    for (int j = 0; j < 22; ++j) {
        const double ey = 15 + 180 * (j + 0.5) / 22;
        for (int side = 0; side < 2; ++side) {
            const Line& ray = lines[2 * j + side];
            EXPECT_TRUE(plain(ray));
            EXPECT_LT(offLine(ray, side ? 207.2 : -59.2, 105), 1e-6) << j << "/" << side;
            EXPECT_LT(offLine(ray, 74, ey), 1e-6) << j << "/" << side;
        }
        const Line& tick = lines[46 + j];
        EXPECT_NEAR(tick.x1, 74 - 1.416, 1e-9);
        EXPECT_NEAR(tick.x2, 74 + 1.416, 1e-9);
        EXPECT_NEAR(tick.y1, ey, 1e-9);
        EXPECT_EQ(tick.y2, tick.y1);
        EXPECT_DOUBLE_EQ(*tick.weight, 0.24);
        EXPECT_EQ(tick.opacity, 0.9);
        EXPECT_FALSE(tick.color || tick.dash);
    }
    const Line& edge = lines[44];
    EXPECT_EQ((Segment{edge.x1, edge.y1, edge.x2, edge.y2}), (Segment{74, 15, 74, 195}));
    EXPECT_DOUBLE_EQ(*edge.weight, 0.28);
    EXPECT_EQ(edge.opacity, 0.85);
    EXPECT_FALSE(edge.color);
    EXPECT_TRUE(isHorizon(lines[45]));

    // Ticks without the leading edge add nothing, and the edge alone adds one line.
    EXPECT_EQ(buildTemplate("persp2", A5W, A5H, {{"tickMarks", 1}}).size(), 49u);
    EXPECT_EQ(buildTemplate("persp2", A5W, A5H, {{"leadingEdge", 1}}).size(), 50u);
}

// There are three fans of 16 rays, ordered left, right, vertical, so i / 16 picks the point. The
// horizon is at 78 = 15 + 0.35 * 180. The side points sit at -0.5 and 1.5 of the page width, and
// the vertical one at y = 1.8 * 210 = 378.
TEST(Persp3, DefaultOnA5IsThreeFansTheHorizonAndTheFrame) {
    const auto lines = only<Line>(buildTemplate("persp3", A5W, A5H));
    ASSERT_EQ(lines.size(), 53u);
    const double vps[][2] = {{-74, 78}, {222, 78}, {74, 378}};
    for (int i = 0; i < 48; ++i) {
        EXPECT_TRUE(plain(lines[i]));
        EXPECT_LT(offLine(lines[i], vps[i / 16][0], vps[i / 16][1]), 1e-6) << i;
    }
    EXPECT_TRUE(isHorizon(lines[48]));
    EXPECT_NEAR(lines[48].y1, 78, 1e-9);
    for (int i = 49; i < 53; ++i)
        EXPECT_EQ(lines[i].color, "#7AA5D2");
}

// The positions show which length each fraction scales. The one-point VP and the horizon scale the
// area, for example 15 + 118 * 0.6 and 15 + 180 * 0.45 = 96. The side points' x scales the page
// width and the vertical point's y the page height, as the landscape case shows with -0.5 * 210
// and 1.8 * 148.
TEST(PerspectiveHandles, PositionsFromTheStoredFractions) {
    struct Case {
        const char* id;
        Json params;
        double w, h;
        std::vector<Handle> handles;
    };
    const Case cases[] = {
        {"persp1", {}, A5W, A5H, {{"vp", 74, 105, "VP"}}},
        {"persp1Room", {{"vpX", 0.6}, {"vpY", 0.45}}, A5W, A5H, {{"vp", 15 + 118 * 0.6, 96, "VP"}}},
        // Computed even when the area is empty.
        {"persp1", {{"margin", 80}}, A5W, A5H, {{"vp", 74, 105, "VP"}}},
        {"persp2", {}, A5W, A5H, {{"vpL", -0.4 * 148, 105, "VPL"}, {"vpR", 1.4 * 148, 105, "VPR"}}},
        {"persp3",
         {},
         A5W,
         A5H,
         {{"vpL", -74, 78, "VPL"}, {"vpR", 222, 78, "VPR"}, {"vpV", 74, 378, "VPV"}}},
        // Landscape keeps the fractions, so the points move with the page.
        {"persp3",
         {},
         A5H,
         A5W,
         {{"vpL", -105, 15 + 118 * 0.35, "VPL"},
          {"vpR", 315, 15 + 118 * 0.35, "VPR"},
          {"vpV", 105, 1.8 * 148, "VPV"}}},
    };
    for (const Case& c : cases) {
        const Template& t = *findTemplate(c.id);
        const auto handles = t.handles(resolved(c.id, c.params), c.w, c.h);
        ASSERT_EQ(handles.size(), c.handles.size()) << c.id;
        for (std::size_t i = 0; i < handles.size(); ++i) {
            EXPECT_EQ(handles[i].key, c.handles[i].key) << c.id;
            EXPECT_EQ(handles[i].label, c.handles[i].label) << c.id;
            EXPECT_NEAR(handles[i].x, c.handles[i].x, 1e-9) << c.id << " " << handles[i].key;
            EXPECT_NEAR(handles[i].y, c.handles[i].y, 1e-9) << c.id << " " << handles[i].key;
        }
    }
}

// A drag writes back fractions of the same lengths, clamped for each template. The one-point VP is
// held to 0..1 of the area, for example (44.5 - 15) / 118 = 0.25. The room VP is held to 0.1..0.9.
// The two-point horizon goes no lower than -0.5, so (-185 - 15) / 180 is pinned there. A key the
// template lacks, or an area with no size, leaves the parameters as they were. The vertical point
// uses the page, so 420 / 210 = 2 still applies.
TEST(PerspectiveHandles, DragsWriteFractionsBack) {
    struct Case {
        const char* name;
        const char* id;
        Json stored;
        const char* key;
        double x, y;
        Json changed;  // the keys that differ afterwards; empty: unchanged
    };
    const Case cases[] = {
        {"1-point inside", "persp1", {}, "vp", 44.5, 60, {{"vpX", 0.25}, {"vpY", 0.25}}},
        {"1-point pinned to the area", "persp1", {}, "vp", -20, -30, {{"vpX", 0}, {"vpY", 0}}},
        {"1-point past the far edges", "persp1", {}, "vp", 500, 900, {{"vpX", 1}, {"vpY", 1}}},
        {"1-point key not examined", "persp1", {}, "x", 44.5, 60, {{"vpX", 0.25}, {"vpY", 0.25}}},
        {"1-point empty area", "persp1", {{"margin", 74}}, "vp", 10, 10, {}},
        {"room within the middle", "persp1Room", {}, "vp", -20, -30, {{"vpX", 0.1}, {"vpY", 0.1}}},
        {"room far side", "persp1Room", {}, "vp", 500, 900, {{"vpX", 0.9}, {"vpY", 0.9}}},
        {"2-point left", "persp2", {}, "vpL", -74, 60, {{"vpLX", -0.5}, {"horizonY", 0.25}}},
        {"2-point right", "persp2", {}, "vpR", 296, 195, {{"vpRX", 2}, {"horizonY", 1}}},
        // 200 mm above the area: the horizon stops half an area height above it.
        {"2-point horizon limit", "persp2", {}, "vpL", 0, -185, {{"vpLX", 0}, {"horizonY", -0.5}}},
        {"2-point has no vpV", "persp2", {}, "vpV", 10, 10, {}},
        {"2-point unknown key", "persp2", {}, "vp", 10, 10, {}},
        {"2-point no area height", "persp2", {{"margin", 105}}, "vpR", 10, 10, {}},
        {"3-point vertical", "persp3", {}, "vpV", 37, -105, {{"vpVX", 0.25}, {"vpVY", -0.5}}},
        {"3-point vertical without area",
         "persp3",
         {{"margin", 105}},
         "vpV",
         37,
         420,
         {{"vpVX", 0.25}, {"vpVY", 2}}},
        {"3-point left", "persp3", {}, "vpL", 148, 195, {{"vpLX", 1}, {"horizonY", 1}}},
    };
    for (const Case& c : cases) {
        const Template& t = *findTemplate(c.id);
        const Json before = resolved(c.id, c.stored);
        const Json after = t.setHandle(before, c.key, c.x, c.y, A5W, A5H);
        Json expected = before;
        // The listed keys are laid over the resolved parameters, and the size check then shows
        // that setHandle added no key.
        for (const auto& [k, v] : c.changed.items())
            expected[k] = v;
        ASSERT_EQ(after.size(), expected.size()) << c.name;
        for (const auto& [k, v] : expected.items()) {
            if (v.is_number()) {
                EXPECT_NEAR(after[k].get<double>(), v.get<double>(), 1e-12) << c.name << " " << k;
            } else {
                EXPECT_EQ(after[k], v) << c.name << " " << k;
            }
        }
    }
}

// Within the clamp ranges, reading the handles after a drag puts the point back under the pointer,
// so handles and setHandle share one mapping.
TEST(PerspectiveHandles, ADraggedPointLandsUnderThePointer) {
    struct Case {
        const char* id;
        const char* key;
        double x, y;
    };
    const Case cases[] = {{"persp1", "vp", 30, 190},   {"persp1Room", "vp", 60, 80},
                          {"persp2", "vpL", -80, 40},  {"persp2", "vpR", 400, 190},
                          {"persp3", "vpV", 20, -300}, {"persp3", "vpR", 160, 100}};
    for (const Case& c : cases) {
        const Template& t = *findTemplate(c.id);
        const Json params = t.setHandle(resolved(c.id), c.key, c.x, c.y, A5W, A5H);
        bool found = false;
        for (const Handle& h : t.handles(params, A5W, A5H)) {
            if (h.key != c.key) continue;
            found = true;
            EXPECT_NEAR(h.x, c.x, 1e-9) << c.id << " " << c.key;
            EXPECT_NEAR(h.y, c.y, 1e-9) << c.id << " " << c.key;
        }
        EXPECT_TRUE(found) << c.id << " " << c.key;
    }
    // Both horizon points share the horizon: dragging one moves the other.
    const Template& p2 = *findTemplate("persp2");
    const auto handles =
        p2.handles(p2.setHandle(resolved("persp2"), "vpL", -80, 40, A5W, A5H), A5W, A5H);
    // handles[1] is VPR. Its height follows the shared horizon while its x stays at 1.4 of the
    // page width.
    EXPECT_DOUBLE_EQ(handles[1].y, 40);
    EXPECT_DOUBLE_EQ(handles[1].x, 1.4 * 148);
}

// A horizon dragged to -0.5 lies above the area and is left out, giving 48 primitives instead of
// 49 with no dashed line left. runBuild returns an optional, which is checked first.
TEST(Persp2, AHorizonDraggedAboveTheAreaIsNotDrawn) {
    const Template& t = *findTemplate("persp2");
    const Json params = t.setHandle(resolved("persp2"), "vpL", 0, -185, A5W, A5H);
    const auto prims = runBuild(t, A5W, A5H, params, "#7AA5D2", 0.2);
    ASSERT_TRUE(prims);
    EXPECT_EQ(prims->size(), 48u);
    for (const Line& l : only<Line>(*prims))
        EXPECT_FALSE(l.dash);
}

// With vpLX at 0.5 the left point sits at (74, 105) inside the area, so all 22 of its rays start
// at the point itself. Empty areas make both segment builders return nothing.
TEST(Persp2, AVanishingPointInsideTheAreaGetsAFullCircle) {
    const auto segs = twoPointSegments(A5W, A5H, resolved("persp2", {{"vpLX", 0.5}}));
    ASSERT_TRUE(segs);
    int rays = 0;
    for (const GuideSegment& s : *segs) {
        if (s.kind != "ray" || s.x1 != 74) continue;
        ++rays;
        EXPECT_EQ(s.y1, 105);
    }
    EXPECT_EQ(rays, 22);
    EXPECT_FALSE(twoPointSegments(A5W, A5H, resolved("persp2", {{"margin", 74}})));
    EXPECT_FALSE(threePointSegments(A5W, A5H, resolved("persp3", {{"margin", 80}})));
}

}  // namespace
}  // namespace velmo
