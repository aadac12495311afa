// The one resolution of a primitive's missing fields that every backend draws from.

#include "render/resolve.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace velmo {
namespace {

// Parses to 122, 165, 210. It is also the colour a line falls back to when neither its field nor
// the ink is a colour, so those cases expect this same text.
constexpr const char* kInk = "#7AA5D2";
constexpr double kWeight = 0.3;

// Each expected element lists its kind, four geometry numbers (a circle's fourth is 0), whether it
// is filled, the colour's text and bytes, weight, opacity and dash. A filled shape takes its fill
// as its colour and still reports a weight: the page's for the circle, and its own 2 for the rect.
TEST(Resolve, MissingFieldsTakeTheInkAndWeightPresentOnesAreKept) {
    Line styled = makeLine(1, 2, 3, 4);
    styled.color = "#FF0000";
    styled.weight = 0;  // present: used unchanged, not the page's weight
    styled.opacity = 0.35;
    styled.dash = {{1, 1}};
    Circle both = makeCircle(5, 6, 0.5);
    both.fill = "#000000";
    both.stroke = "#FF0000";  // a fill wins: no outline at all
    Circle outline = makeCircle(5, 6, 2);
    outline.weight = 0.1;
    Rect framed = makeRect(1, 2, 30, 40);
    framed.stroke = "#00FF00";
    Rect filled = makeRect(0, 0, 10, 10);
    filled.fill = "#1A1A1A";
    filled.weight = 2;

    struct Case {
        const char* name;
        Primitive primitive;
        ResolvedElement expected;
    };
    const Case cases[] = {
        {"bare line",
         makeLine(1, 2, 3, 4),
         {ElementKind::Line, {1, 2, 3, 4}, false, kInk, {122, 165, 210}, kWeight, 1, {}}},
        {"styled line",
         styled,
         {ElementKind::Line, {1, 2, 3, 4}, false, "#FF0000", {255, 0, 0}, 0, 0.35, {{1, 1}}}},
        {"circle with fill and stroke",
         both,
         {ElementKind::Circle, {5, 6, 0.5, 0}, true, "#000000", {0, 0, 0}, kWeight, 1, {}}},
        {"circle outline",
         outline,
         {ElementKind::Circle, {5, 6, 2, 0}, false, kInk, {122, 165, 210}, 0.1, 1, {}}},
        {"rect outline",
         framed,
         {ElementKind::Rect, {1, 2, 30, 40}, false, "#00FF00", {0, 255, 0}, kWeight, 1, {}}},
        {"filled rect",
         filled,
         {ElementKind::Rect, {0, 0, 10, 10}, true, "#1A1A1A", {26, 26, 26}, 2, 1, {}}},
    };
    for (const auto& c : cases) {
        // ASSERT_TRUE stops the case before *e is read when the primitive comes back empty, that
        // is, not drawn.
        const auto e = resolvePrimitive(c.primitive, kInk, kWeight);
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(*e, c.expected) << c.name;
    }
}

// Only '#' with six hexadecimal digits counts as a colour, in either letter case and kept as
// written. Anything else falls to the ink, and an ink that fails the same rule falls to #7AA5D2.
TEST(Resolve, AColourThatIsNotOneTakesTheInkAndAnInkThatIsNotOneTheDefault) {
    struct Case {
        const char* name;
        std::optional<std::string> field;  // the line's colour
        const char* ink;
        const char* drawn;
    };
    const Case cases[] = {
        {"lower case kept", "#a1b2c3", "#112233", "#a1b2c3"},
        {"a colour name", "red", "#112233", "#112233"},
        {"a paint server", "url(https://example.org/p.svg#p)", "#112233", "#112233"},
        {"not hexadecimal", "#12345G", "#112233", "#112233"},
        {"three digits", "#abc", "#112233", "#112233"},
        {"no field, ink a name", std::nullopt, "red", "#7AA5D2"},
        {"neither is a colour", "blue", "", "#7AA5D2"},
    };
    for (const auto& c : cases) {
        Line line = makeLine(0, 0, 1, 1);
        line.color = c.field;
        const auto e = resolvePrimitive(line, c.ink, kWeight);
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->colorText, c.drawn) << c.name;
        // The bytes must come from the same text that is reported, so the text and the colour
        // cannot disagree.
        EXPECT_EQ(e->color, parseHexColor(c.drawn)) << c.name;
    }
    struct Paper {
        Json bg;
        std::optional<std::string> fill;
    };
    // 'transparent' in any letter case means no paper fill and a hex colour is kept. Anything
    // else, or no bg at all, gives white.
    const Paper papers[] = {
        {"#FAF7EE", "#FAF7EE"}, {"TransParent", std::nullopt}, {"nonsense", "#FFFFFF"},
        {"url(#p)", "#FFFFFF"}, {nullptr, "#FFFFFF"},
    };
    for (const auto& p : papers) {
        Page page;
        // A null bg stands for a page with no bg key, not for a bg set to null.
        if (!p.bg.is_null()) page.set("bg", p.bg);
        EXPECT_EQ(paperFill(page), p.fill) << p.bg;
    }
}

// Builds leave out elements that are not finite; an element given here directly is not
// drawn either.
TEST(Resolve, ShapesWithoutAreaOrNotFiniteAreDrawnByNoBackend) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Primitive primitive;
        bool drawn;
    };
    // Rects need a positive width and height, and circles a positive radius; a line needs no
    // length. Any infinite or NaN number drops the element, whatever its kind.
    const Case cases[] = {
        {"negative width", makeRect(10, 10, -5, 20), false},
        {"negative height", makeRect(10, 10, 5, -20), false},
        {"zero height", makeRect(10, 10, 5, 0), false},
        {"zero radius", makeCircle(1, 1, 0), false},
        {"negative radius", makeCircle(1, 1, -1), false},
        {"small but positive", makeRect(0, 0, 0.01, 0.01), true},
        {"zero-length line", makeLine(3, 3, 3, 3), true},
        {"line to infinity", makeLine(0, 0, kInf, 5), false},
        {"NaN line", makeLine(0, kNaN, 1, 1), false},
        {"infinite width", makeRect(0, 0, kInf, 5), false},
        {"NaN radius", makeCircle(0, 0, kNaN), false},
        {"infinite centre", makeCircle(-kInf, 0, 1), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolvePrimitive(c.primitive, kInk, kWeight).has_value(), c.drawn) << c.name;

    // Only the line survives: elements that would not be drawn are left out of the list rather
    // than making it fail.
    const Primitives list = {makeRect(0, 0, -1, 1), makeLine(0, 0, 1, 1), makeCircle(0, 0, 0)};
    const auto drawn = resolvePrimitives(list, kInk, kWeight);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, ElementKind::Line);
}

}  // namespace
}  // namespace velmo
