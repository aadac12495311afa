/*
 * Table tests for the engine's numeric helpers: half-up rounding, clamping, clipping a segment to
 * a rectangle, and parsing hex colours. Each compares a list of inputs against expected outputs,
 * including negative, degenerate and malformed inputs.
 */
#include "engine/geometry.hpp"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// Halves round towards +infinity, so −2.5 gives −2 and −0.5 gives 0, unlike std::round.
TEST(RoundHalfUp, HalvesGoUpwards) {
    const std::pair<double, double> cases[] = {{2.5, 3},  {-2.5, -2},  {25.6, 26}, {-0.5, 0},
                                               {0.49, 0}, {-1.51, -2}, {38, 38}};
    for (auto [in, out] : cases)
        EXPECT_EQ(roundHalfUp(in), out) << in;
}

TEST(Clamp, LimitsToTheClosedRange) {
    EXPECT_EQ(clamp(1.7, 0, 1), 1);
    EXPECT_EQ(clamp(-0.2, 0.1, 0.9), 0.1);
    EXPECT_EQ(clamp(0.5, 0, 1), 0.5);
    EXPECT_EQ(clamp(5, 3, 1), 3);  // lo above hi: lo wins
}

// Boundaries count as inside, so a segment touching only the corner (10, 0) clips to a zero-length
// segment there. Clipped segments keep their original direction.
TEST(ClipSegment, ParametricClippingWithInclusiveBoundaries) {
    struct Case {
        const char* name;
        Segment in;
        double xmin, ymin, xmax, ymax;
        std::optional<Segment> out;
    };
    const Case cases[] = {
        {"crossing", {0, 5, 20, 5}, 5, 0, 10, 10, Segment{5, 5, 10, 5}},
        {"direction kept", {20, 5, 0, 5}, 5, 0, 10, 10, Segment{10, 5, 5, 5}},
        {"outside", {0, 20, 20, 20}, 5, 0, 10, 10, std::nullopt},
        {"touching a corner", {10, 0, 20, 10}, 0, 0, 10, 10, Segment{10, 0, 10, 0}},
        {"along an edge", {0, 0, 10, 0}, 0, 0, 10, 10, Segment{0, 0, 10, 0}},
        {"zero length inside", {3, 4, 3, 4}, 0, 0, 10, 10, Segment{3, 4, 3, 4}},
        {"zero length outside", {-3, 4, -3, 4}, 0, 0, 10, 10, std::nullopt},
        {"diagonal through", {-5, -5, 15, 15}, 0, 0, 10, 10, Segment{0, 0, 10, 10}},
        {"ends inside", {2, 2, 8, 3}, 0, 0, 10, 10, Segment{2, 2, 8, 3}},
    };
    for (const auto& c : cases) {
        const auto got =
            clipSegment(c.in.x1, c.in.y1, c.in.x2, c.in.y2, c.xmin, c.ymin, c.xmax, c.ymax);
        EXPECT_EQ(got, c.out) << c.name;
    }
}

// Each pair of characters after the first '#' is read as hex. A group shorter than two characters
// reads as 0, while "1z" keeps its leading digit, giving 1.
TEST(ParseHexColor, ReadsTwoCharacterGroups) {
    struct Case {
        const char* text;
        Rgb rgb;
    };
    const Case cases[] = {
        {"#7AA5D2", {122, 165, 210}},
        {"1A1A1A", {26, 26, 26}},
        {"", {0, 0, 0}},
        {"#", {0, 0, 0}},
        {"#f", {0, 0, 0}},
        {"#ffffff", {255, 255, 255}},
        {"#12345", {18, 52, 0}},
        {"#zz10a0", {0, 16, 160}},
        {"#1z0000", {1, 0, 0}},
        {"ab#cdef", {171, 205, 239}},  // the first "#" is removed wherever it stands
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseHexColor(c.text), c.rgb) << c.text;
}

}  // namespace
}  // namespace velmo
