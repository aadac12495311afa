// Pages as SVG: the element attributes and the standalone document.

#include "render/svg.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmo {
namespace {

// Resolves the primitives against a default ink and line weight, then renders them as one element
// per line.
std::string layer(const Primitives& prims, const std::string& ink = "#7AA5D2",
                  double weight = 0.2) {
    return primitiveLayerSvg(resolvePrimitives(prims, ink, weight));
}

Page pageOf(const Json& data) {
    return Page(data);
}

// Counts occurrences of `what` in `text`. The search resumes one character after each hit, so
// overlapping matches count: "aa" in "aaa" gives 2.
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Each case is rendered alone, then all cases are rendered as one list. The joined output must
// equal the single outputs concatenated in order, so no per-element state, such as a dash pattern,
// may leak into the next element.
TEST(Svg, OneElementPerPrimitiveWithTheLayersAttributes) {
    Line dashed = makeLine(0, 10, 100.5, 10);
    dashed.dash = {{1, 1}};
    // 0.1 + 0.2 is 0.30000000000000004 in double arithmetic, and 1e-7 stays in exponent form.
    // Together they pin the shortest round-trip number formatting that the "styled line" case
    // expects.
    Line faint = makeLine(0.1 + 0.2, 0, 5, 1e-7);
    faint.opacity = 0.35;
    faint.color = "#D27A7A";
    faint.weight = 0.05;
    Circle dot = makeCircle(11.5, 12.5, 0.5);
    dot.fill = "#1A1A1A";
    Rect frame = makeRect(10, 20, 30, 40);
    frame.stroke = "#FAF7EE";
    frame.weight = 0.24;
    Circle quoted = makeCircle(1, 2, 3);
    // A stroke holding markup characters. The expected element shows the ink in its place, so none
    // of this string may appear in the output.
    quoted.stroke = "\"/><script>&'";
    Rect fetching = makeRect(1, 2, 3, 4);
    // A fill that points to an outside paint server. The expected rect shows the ink as its fill
    // instead.
    fetching.fill = "url(https://example.org/paint.svg#p)";

    struct Case {
        const char* name;
        Primitive primitive;
        const char* element;
    };
    const Case cases[] = {
        {"dashed line", dashed,
         R"(<line fill="none" x1="0" y1="10" x2="100.5" y2="10" stroke="#7AA5D2" stroke-width="0.2" stroke-opacity="1" stroke-dasharray="1 1"/>)"},
        {"solid line after it", makeLine(0, 20, 10, 20),
         R"(<line fill="none" x1="0" y1="20" x2="10" y2="20" stroke="#7AA5D2" stroke-width="0.2" stroke-opacity="1"/>)"},
        {"styled line, shortest numbers", faint,
         R"(<line fill="none" x1="0.30000000000000004" y1="0" x2="5" y2="1e-7" stroke="#D27A7A" stroke-width="0.05" stroke-opacity="0.35"/>)"},
        {"filled circle", dot,
         R"(<circle cx="11.5" cy="12.5" r="0.5" fill="#1A1A1A" stroke="none" stroke-width="0.2"/>)"},
        {"outlined circle", makeCircle(1, 2, 3),
         R"(<circle cx="1" cy="2" r="3" fill="none" stroke="#7AA5D2" stroke-width="0.2"/>)"},
        {"framed rect", frame,
         R"(<rect x="10" y="20" width="30" height="40" fill="none" stroke="#FAF7EE" stroke-width="0.24"/>)"},
        {"markup for a colour: the ink", quoted,
         R"(<circle cx="1" cy="2" r="3" fill="none" stroke="#7AA5D2" stroke-width="0.2"/>)"},
        {"a paint server from the network: the ink", fetching,
         R"(<rect x="1" y="2" width="3" height="4" fill="#7AA5D2" stroke="none" stroke-width="0.2"/>)"},
    };
    Primitives all;
    std::string expected;
    for (const auto& c : cases) {
        EXPECT_EQ(layer({c.primitive}), std::string(c.element) + "\n") << c.name;
        all.push_back(c.primitive);
        expected += std::string(c.element) + "\n";
    }
    // In list order, and a dashed line leaves the next one solid.
    EXPECT_EQ(layer(all), expected);
}

// The rect with width -4 produces no element; only the 4 x 5 rect is written.
TEST(Svg, NegativeRectanglesAreLeftOut) {
    EXPECT_EQ(layer({makeRect(0, 0, -4, 5), makeRect(0, 0, 4, 5)}),
              "<rect x=\"0\" y=\"0\" width=\"4\" height=\"5\" fill=\"none\" stroke=\"#7AA5D2\" "
              "stroke-width=\"0.2\"/>\n");
}

TEST(Svg, PageDocumentHasTheSheetThenTheElementsAtThePageWeight) {
    struct Case {
        const char* name;
        Json page;
        const char* svgOpen;
        const char* sheet;
        // When this is null, the whole document must be exactly the declaration, the svg tag, the
        // sheet and the closing tag.
        const char* firstElement;  // nullptr: the bare sheet
    };
    // A weight of 0 is expected to draw at 0.2, while 0.35 carries through. An empty colour gives
    // the default ink. Landscape swaps the 148 x 210 sheet to 210 x 148.
    const Case cases[] = {
        {"A5 landscape grid on dark paper, weight 0",
         {{"templateId", "grid"},
          {"orientation", "landscape"},
          {"bg", "#1A1A1A"},
          {"weight", 0},
          {"color", ""}},
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="210mm" height="148mm" viewBox="0 0 210 148">)",
         R"(<rect x="0" y="0" width="210" height="148" fill="#1A1A1A" stroke="none"/>)",
         R"(<line fill="none" x1="10" y1="9" x2="10" y2="139" stroke="#7AA5D2" stroke-width="0.2" stroke-opacity="1"/>)"},
        {"A4 portrait, no paper colour",
         {{"templateId", "grid"}, {"format", "a4"}, {"weight", 0.35}},
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="210mm" height="297mm" viewBox="0 0 210 297">)",
         R"(<rect x="0" y="0" width="210" height="297" fill="#FFFFFF" stroke="none"/>)",
         R"(<line fill="none" x1="10" y1="11" x2="10" y2="286" stroke="#7AA5D2" stroke-width="0.35" stroke-opacity="1"/>)"},
        {"unknown template",
         {{"templateId", "spiral"}, {"bg", "#FAF7EE"}},
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="148mm" height="210mm" viewBox="0 0 148 210">)",
         R"(<rect x="0" y="0" width="148" height="210" fill="#FAF7EE" stroke="none"/>)",
         nullptr},
    };
    // Only the prefix is compared, since a page with elements goes on past its first element.
    for (const auto& c : cases) {
        const auto svg = pageSvg(pageOf(c.page));
        ASSERT_TRUE(svg) << c.name;
        std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
                               std::string(c.svgOpen) + "\n" + c.sheet + "\n";
        if (c.firstElement) expected += std::string(c.firstElement) + "\n";
        EXPECT_EQ(svg->substr(0, expected.size()), expected) << c.name;
        // 7 is the length of "</svg>\n".
        EXPECT_EQ(svg->substr(svg->size() - 7), "</svg>\n") << c.name;
        if (!c.firstElement) {
            EXPECT_EQ(*svg, expected + "</svg>\n") << c.name;
        }
    }
}

TEST(Svg, EveryPrimitiveOfAPageOrNoDocumentWhenTooDense) {
    // A spacing of 1e-6 is too dense to build, so no document comes back.
    EXPECT_FALSE(
        pageSvg(pageOf({{"templateId", "grid"}, {"params", {{"spacing", 1e-6}, {"snap", 0}}}})));
    const Page dotsPage = pageOf({{"templateId", "dots"}, {"params", {{"border", 1}}}});
    const auto dots = pageSvg(dotsPage);
    ASSERT_TRUE(dots);
    // Builds the same page at weight 0.2 directly, to count the primitives the document should
    // hold.
    const auto prims = buildPage(dotsPage, pageSize(dotsPage), 0.2);
    ASSERT_TRUE(prims);
    // The sheet is one more <rect> that is not a primitive, hence the minus 1. Each primitive of
    // the dots page must yield exactly one circle or rect element.
    EXPECT_EQ(count(*dots, "<circle ") + count(*dots, "<rect ") - 1, prims->size());
}

}  // namespace
}  // namespace velmo
