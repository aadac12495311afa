// Decoding the fields the preview reads: strict types, null as absent, all else ignored.

#include "preview-extension/vlmo_doc.hpp"
#include "preview-extension/preview_provider.hpp"

#include <gtest/gtest.h>

namespace velmo::quicklook {
namespace {

// Each case must make the whole decode return nullopt. The last case shows that a badly typed
// member refuses the document even when a later repeat of that member has the right type.
TEST(VlmoDoc, WrongTypesMakeTheWholeDocumentUnreadable) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"white space", " \n"},
        {"not JSON", "Trip"},
        {"cut short", R"({"filename":"Trip","pages":[{)"},
        {"text after the object", R"({"filename":"Trip"} x)"},
        {"two objects", "{}{}"},
        {"invalid UTF-8", "{\"filename\":\"\xC3\x28\"}"},
        {"top level a list", R"([{"filename":"Trip"}])"},
        {"top level null", "null"},
        {"top level text", R"("Trip")"},
        {"name a number", R"({"filename":5})"},
        {"name a list", R"({"filename":["Trip"]})"},
        {"pages an object", R"({"pages":{"0":{}}})"},
        {"pages a text", R"({"pages":"none"})"},
        {"page a number", R"({"pages":[{},1]})"},
        {"page null", R"({"pages":[null]})"},
        {"page a list", R"({"pages":[[]]})"},
        {"template id a number", R"({"pages":[{"templateId":1}]})"},
        {"page name a boolean", R"({"pages":[{"name":true}]})"},
        {"colour a number", R"({"pages":[{"color":8037842}]})"},
        {"colour an object", R"({"pages":[{"color":{}}]})"},
        {"wrong type before a good one", R"({"filename":1,"filename":"Trip"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only readability is checked here; a refused document gives no partial result.
        EXPECT_FALSE(decodeVlmoDoc(c.text).has_value());
    }
}

TEST(VlmoDoc, NullIsAbsentAndOtherMembersAreIgnored) {
    struct Case {
        const char* name;
        const char* text;
        // Expected decode; VlmoPage's fields are, in order, template id, name, colour, format,
        // orientation, width and height, as the whole-page and paper cases spell out.
        VlmoDoc doc;
    };
    const Case cases[] = {
        {"empty object", "{}", {}},
        {"nulls",
         R"({"filename":null,"pages":[{"templateId":null,"name":null,"color":null}]})",
         {std::nullopt, std::vector<VlmoPage>{{}}}},
        {"pages null", R"({"pages":null})", {}},
        {"a whole page",
         R"({"app":"velmo","version":1,"filename":"Trip","pages":[{"id":"a1","templateId":"dots",
            "name":"Puntos","format":"a5","color":"#2A2620","weight":0.2,"params":{"spacing":5}}]})",
         {"Trip", std::vector<VlmoPage>{{"dots", "Puntos", "#2A2620", "a5"}}}},
        {"read names inside other members count for nothing",
         R"({"meta":{"x":{},"filename":5,"pages":{}},"pages":[{"params":{"templateId":7,"color":[]},
            "templateId":"grid","extra":[[{"color":1}]]}],"tail":[{"pages":1}]})",
         {std::nullopt, std::vector<VlmoPage>{{"grid", std::nullopt, std::nullopt}}}},
        {"a repeated member: the last wins",
         R"({"filename":"A","filename":"B","pages":[{}],"pages":[],"x":{"filename":"C"}})",
         {"B", std::vector<VlmoPage>{}}},
        {"null after a value", R"({"filename":"A","filename":null})", {}},
        {"the paper's members",
         R"({"pages":[{"format":"custom","width":180.5,"height":240,"orientation":"landscape"}]})",
         {std::nullopt, std::vector<VlmoPage>{{std::nullopt, std::nullopt, std::nullopt, "custom",
                                               "landscape", 180.5, 240}}}},
        // The editor draws such a page on A5: it is listed, not refused.
        {"the paper's members of other types count as absent",
         R"({"pages":[{"format":5,"orientation":{"a":[1]},"width":"180","height":[240]}]})",
         {std::nullopt, std::vector<VlmoPage>{{}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = decodeVlmoDoc(c.text);
        ASSERT_TRUE(doc.has_value());
        // The "pages null" case equals the empty object, so a null list counts as absent; the
        // repeated-member case instead ends with an empty list, which is present.
        EXPECT_EQ(*doc, c.doc);
    }
}

TEST(VlmoDoc, DeepNestingAndHugeListsDoNotBreakIt) {
    // A million levels of nesting: the decode must finish, whether it reads or refuses the
    // document, without crashing.
    constexpr std::size_t kDepth = 1'000'000;
    const std::string open(kDepth, '['), close(kDepth, ']');
    std::string objects;
    for (std::size_t i = 0; i < kDepth; ++i)
        objects += R"({"a":)";
    // Builds {"a":{"a":…1}…} with one closing brace for each opening one.
    objects += "1" + std::string(kDepth, '}');
    std::string manyPages = R"({"pages":[{})";
    // One page in the head plus 99,999 more makes 100,000.
    for (int i = 1; i < 100'000; ++i)
        manyPages += ",{}";
    manyPages += "]}";

    struct Case {
        const char* name;
        std::string text;
        // nullopt marks a document that must be refused. A missing filename in a readable document
        // is compared as "".
        std::optional<std::string> filename;  // of a readable document
        std::size_t pages;
    };
    const Case cases[] = {
        {"deep lists in an unknown member",
         R"({"filename":"Deep","x":)" + open + close + R"(,"pages":[]})", "Deep", 0},
        {"deep objects in a page", R"({"filename":"Deep","pages":[{"params":)" + objects + "}]}",
         "Deep", 1},
        {"deep lists at the top", open + close, std::nullopt, 0},
        {"deep lists never closed", R"({"filename":"Deep","x":)" + open, std::nullopt, 0},
        {"deep lists as pages", R"({"filename":"Deep","pages":)" + open + close + "}", std::nullopt,
         0},
        {"a huge page list", manyPages, "", 100'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = decodeVlmoDoc(c.text);
        // Readability must match before any field is compared.
        ASSERT_EQ(doc.has_value(), c.filename.has_value());
        if (!doc) continue;
        EXPECT_EQ(doc->filename.value_or(""), *c.filename);
        EXPECT_EQ(doc->pageCount(), c.pages);
        // The preview must show the same count: " página" also matches the start of " páginas", so
        // one pattern covers 1 and many.
        EXPECT_NE(previewFromData(c.text, "p.vlmo").find(std::to_string(c.pages) + " página"),
                  std::string::npos);
    }
}

TEST(VlmoDoc, PagesPastTheListedOnesAreCheckedAndCounted) {
    const auto list = [](std::size_t n, const std::string& last = "{}") {
        std::string text = R"([{"templateId":"dots"})";
        // Adds n − 2 empty pages between the first and last; for n = 5 that is "dots", three {}
        // and the last, five in all.
        for (std::size_t i = 1; i + 1 < n; ++i)
            text += ",{}";
        return text + "," + last + "]";
    };
    const auto pages = [&](std::size_t n, const std::string& last = "{}") {
        return R"({"pages":)" + list(n, last) + "}";
    };
    const std::size_t listed = kMaxListedPages;
    const auto doc = decodeVlmoDoc(pages(listed + 2, R"({"templateId":"grid"})"));
    ASSERT_TRUE(doc);
    // The pages beyond the listed ones are not kept, so the grid page at the end is only counted.
    ASSERT_EQ(doc->pages->size(), listed);
    EXPECT_EQ(doc->morePages, 2u);
    EXPECT_EQ(doc->pageCount(), listed + 2);
    EXPECT_EQ(doc->pages->front().templateId, "dots");
    // The last page kept is one of the empty fillers, not the grid page.
    EXPECT_EQ(doc->pages->back(), VlmoPage{});

    EXPECT_EQ(decodeVlmoDoc(pages(listed))->morePages, 0u);
    // A wrong type in an unlisted page still refuses the whole document.
    EXPECT_FALSE(decodeVlmoDoc(pages(listed + 2, R"({"color":5})")));  // still checked
    EXPECT_FALSE(decodeVlmoDoc(pages(listed + 2, "7")));
    // The first pages member has listed + 5 pages and the second one page; the second replaces the
    // first entirely, morePages included.
    const auto repeated = decodeVlmoDoc(R"({"pages":)" + list(listed + 5) + R"(,"pages":[{}]})");
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->pageCount(), 1u);  // the last member wins, counts included
}

TEST(VlmoDoc, TextsAreKeptUpToTheirLimitAndOverlongTokensAreNotRead) {
    const std::string a512(kMaxFieldBytes, 'a');
    struct Case {
        const char* name;
        std::string filename;  // as read
        std::optional<std::string> kept;
    };
    const Case cases[] = {
        {"at the limit", a512, a512},
        {"past the limit", a512 + "b", a512 + "…"},
        {"cut before a sequence", a512.substr(1) + "é", a512.substr(1) + "…"},
        {"a string as long as can be read", std::string(kMaxTokenBytes, 'x'),
         std::string(kMaxFieldBytes, 'x') + "…"},
        {"a string past that", std::string(kMaxTokenBytes + 1, 'x'), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is placed unescaped, so its bytes count toward the token exactly as written.
        const auto doc = decodeVlmoDoc(R"({"filename":")" + c.filename + R"(","pages":[]})");
        ASSERT_EQ(doc.has_value(), c.kept.has_value());
        if (doc) {
            EXPECT_EQ(doc->filename, c.kept);
        }
    }
    // The token limit holds for numbers too, not only strings.
    EXPECT_FALSE(decodeVlmoDoc(R"({"x":)" + std::string(kMaxTokenBytes + 1, '1') + "}"));
    // An escaped backslash before a closing quote ends the string: what follows is counted
    // afresh.
    const std::string almost(kMaxTokenBytes - 8, 'y');
    // Each of the "b" and "c" strings is 8 bytes under the limit, but together they are far above
    // it; the document reads only if the "\\" string ends at its closing quote and each later
    // string is counted on its own.
    EXPECT_TRUE(decodeVlmoDoc(R"({"a":"\\","b":")" + almost + R"(\"","c":")" + almost + R"("})"));
}

}  // namespace
}  // namespace velmo::quicklook
