/*
 * Checks the rules that derive an edited page from an existing one, and the recent-files list.
 * Each rule takes a Page and returns a new one, or an empty result when a template id is unknown,
 * and the input must stay unchanged. Style cases compare the whole page JSON in member order, and
 * selection cases compare resolved values rather than stored ones.
 */
#include "project/page_rules.hpp"
#include "project/recent_files.hpp"

#include "support/pages.hpp"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using testing::page;

// withTemplate keeps the id, ink and format. It takes the name from the template's label and
// resets the parameters to the template's defaults, so the spacing of 7 is dropped.
TEST(PageRules, ATemplateReplacesTheParametersAndTheNameButKeepsTheLook) {
    const Page before = page(
        "a", "grid",
        {{"name", "Index"}, {"color", "#112233"}, {"format", "a4"}, {"params", {{"spacing", 7}}}});
    const auto next = withTemplate(before, "dots");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->id(), "a");
    EXPECT_EQ(next->templateId(), "dots");
    EXPECT_EQ(next->name(), "Dots");
    EXPECT_EQ(next->params(), findTemplate("dots")->defaultParams);
    EXPECT_EQ(next->ink(), "#112233");
    EXPECT_EQ(next->format(), "a4");
    EXPECT_FALSE(withTemplate(before, "spiral"));
    EXPECT_EQ(before.templateId(), "grid") << "pages are values";
}

TEST(PageRules, AStyleReplacesWhatItHoldsAndRemovesWhatItLacks) {
    const Page before = page("a", "grid",
                             {{"name", "Index"},
                              {"color", "#112233"},
                              {"bg", "#FFFFEE"},
                              {"weight", 0.4},
                              {"params", {{"spacing", 7}}}});
    struct Case {
        const char* name;
        Json style;
        Json expected;  // the page's members after, in order
    };
    // The style's own id never reaches the page, which keeps "a". Members already on the page stay
    // in place and new ones such as format and orientation go at the end. Members the style lacks
    // are removed, like colour, bg and weight in the second case, and parameters that are missing
    // or not an object become an empty object.
    const Case cases[] = {
        {"a whole style",
         {{"id", "s"},
          {"name", "Sketch"},
          {"templateId", "dots"},
          {"params", {{"spacing", 4}}},
          {"color", "#000000"},
          {"bg", "#FFFFFF"},
          {"weight", 0.3},
          {"format", "a4"},
          {"orientation", "landscape"}},
         {{"id", "a"},
          {"templateId", "dots"},
          {"name", "Sketch"},
          {"color", "#000000"},
          {"bg", "#FFFFFF"},
          {"weight", 0.3},
          {"params", {{"spacing", 4}}},
          {"format", "a4"},
          {"orientation", "landscape"}}},
        {"a style without colours or parameters",
         {{"id", "s"}, {"templateId", "blank"}},
         {{"id", "a"}, {"templateId", "blank"}, {"params", Json::object()}}},
        {"parameters that are not an object",
         {{"templateId", "dots"}, {"name", "P"}, {"params", 3}},
         {{"id", "a"}, {"templateId", "dots"}, {"name", "P"}, {"params", Json::object()}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withStyle(before, UserTemplate{c.style}).data(), c.expected) << c.name;
}

TEST(PageRules, MembersAndParametersAreSetAsGiven) {
    const Page before = page("a", "grid", {{"params", {{"spacing", 7}}}});
    // Neither setter checks the value: spacing takes the text "x", and a page without parameters
    // gets a new object holding only the one set.
    EXPECT_EQ(withMember(before, "weight", 0.35).lineWeight(), 0.35);
    EXPECT_EQ(withParam(before, "spacing", "x").params(), (Json{{"spacing", "x"}}));
    EXPECT_EQ(withParam(page("b", "grid"), "margin", 3).params(), (Json{{"margin", 3}}));
}

TEST(PageRules, ANewPageIsLikeTheCurrentOneWithItsParameters) {
    const Page current = testing::page("c", "grid",
                                       {{"format", "custom"},
                                        {"width", 180},
                                        {"height", 240},
                                        {"orientation", "landscape"},
                                        {"color", "#112233"},
                                        {"bg", "#FFEEDD"},
                                        {"weight", 0.35},
                                        {"params", {{"spacing", 7.5}, {"margin", 3}}},
                                        {"name", "Index"}});
    // Everything but the id and the name comes from the current page. With no current page the
    // dots template is used, and a current page with an unknown template gives an empty result.
    const auto made = newPageLike(&current);
    ASSERT_TRUE(made);
    EXPECT_NE(made->id(), current.id());
    EXPECT_EQ(made->templateId(), "grid");
    EXPECT_EQ(made->name(), "Grid") << "a new page, named by its template";
    EXPECT_EQ(made->params(), current.params());
    EXPECT_EQ(made->paperSize(), current.paperSize());
    EXPECT_TRUE(made->landscape());
    EXPECT_EQ(made->ink(), "#112233");
    EXPECT_EQ(made->paper(), "#FFEEDD");
    EXPECT_EQ(made->lineWeight(), 0.35);
    EXPECT_EQ(newPageLike(nullptr)->templateId(), "dots");
    const Page unknown = testing::page("u", "nosuch");
    EXPECT_FALSE(newPageLike(&unknown));
}

TEST(PageRules, SelectionDifferencesAreReadAsThePagesAreDrawn) {
    const Page current = testing::page("a", "grid", {{"params", {{"spacing", 5}}}});
    struct Case {
        const char* name;
        Page other;
        SelectionDifferences expected;
    };
    // Default-built differences flag nothing; each expected value sets only the flag or parameter
    // name its case should report.
    SelectionDifferences ink, spacing, tmpl, size, none;
    ink.ink = true;
    spacing.params = {"spacing"};
    tmpl.templateId = true;
    size.size = true;
    // Both pages are read with fallbacks before comparing, so the current page's missing ink
    // matches an explicit default on the other. The size flag comes from format, here a4 against
    // the default a5.
    const Case cases[] = {
        {"the same page", current, none},
        {"another ink",
         testing::page("b", "grid", {{"params", {{"spacing", 5}}}, {"color", "#000000"}}), ink},
        {"a missing ink reads as the default",
         testing::page("b", "grid", {{"params", {{"spacing", 5}}}, {"color", "#7AA5D2"}}), none},
        {"another spacing", testing::page("b", "grid", {{"params", {{"spacing", 6}}}}), spacing},
        {"a missing parameter reads as its default",
         testing::page("b", "grid", {{"params", Json::object()}}), none},
        {"another template: its parameters are not compared",
         testing::page("b", "dots", {{"params", {{"spacing", 9}}}}), tmpl},
        {"another size",
         testing::page("b", "grid", {{"params", {{"spacing", 5}}}, {"format", "a4"}}), size},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selectionDifferences(current, {&c.other}), c.expected) << c.name;
}

TEST(RecentFiles, NewestFirstWithoutRepeatsAndBounded) {
    using V = std::vector<std::string>;
    // The new path goes first, an existing copy is moved rather than repeated, and past the bound
    // of 3 the oldest entry, "/c", is dropped.
    EXPECT_EQ(withRecentFile({}, "/a", 3), (V{"/a"}));
    EXPECT_EQ(withRecentFile({"/a", "/b"}, "/b", 3), (V{"/b", "/a"}));
    EXPECT_EQ(withRecentFile({"/a", "/b", "/c"}, "/d", 3), (V{"/d", "/a", "/b"}));
    // Stored as a JSON list; anything else reads as none, and paths JSON cannot hold are
    // left out.
    EXPECT_EQ(recentFilesFromJson(recentFilesToJson({"/a", "/b\xe9.vlmo", "/c"})), (V{"/a", "/c"}));
    // Empty text, an object, a list with non-text items, unparsable text and a bare string all
    // read as an empty list.
    for (const char* text : {"", "{}", "[1, null]", "not json", "\"/a\""})
        EXPECT_EQ(recentFilesFromJson(text), V{}) << text;
}

}  // namespace
}  // namespace velmo
