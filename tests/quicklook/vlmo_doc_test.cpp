// Decoding the fields the preview reads: strict types, null as absent, all else ignored.

#include "preview-extension/vlmo_doc.hpp"
#include "preview-extension/preview_provider.hpp"

#include <gtest/gtest.h>

namespace velmo::quicklook {
namespace {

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
        EXPECT_FALSE(decodeVlmoDoc(c.text).has_value());
    }
}

TEST(VlmoDoc, NullIsAbsentAndOtherMembersAreIgnored) {
    struct Case {
        const char* name;
        const char* text;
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
         {"Trip", std::vector<VlmoPage>{{"dots", "Puntos", "#2A2620"}}}},
        {"read names inside other members count for nothing",
         R"({"meta":{"x":{},"filename":5,"pages":{}},"pages":[{"params":{"templateId":7,"color":[]},
            "templateId":"grid","extra":[[{"color":1}]]}],"tail":[{"pages":1}]})",
         {std::nullopt, std::vector<VlmoPage>{{"grid", std::nullopt, std::nullopt}}}},
        {"a repeated member: the last wins",
         R"({"filename":"A","filename":"B","pages":[{}],"pages":[],"x":{"filename":"C"}})",
         {"B", std::vector<VlmoPage>{}}},
        {"null after a value", R"({"filename":"A","filename":null})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = decodeVlmoDoc(c.text);
        ASSERT_TRUE(doc.has_value());
        EXPECT_EQ(*doc, c.doc);
    }
}

TEST(VlmoDoc, DeepNestingAndHugeListsDoNotBreakIt) {
    constexpr std::size_t kDepth = 1'000'000;
    const std::string open(kDepth, '['), close(kDepth, ']');
    std::string objects;
    for (std::size_t i = 0; i < kDepth; ++i)
        objects += R"({"a":)";
    objects += "1" + std::string(kDepth, '}');
    std::string manyPages = R"({"pages":[{})";
    for (int i = 1; i < 100'000; ++i)
        manyPages += ",{}";
    manyPages += "]}";

    struct Case {
        const char* name;
        std::string text;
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
        ASSERT_EQ(doc.has_value(), c.filename.has_value());
        if (!doc) continue;
        EXPECT_EQ(doc->filename.value_or(""), *c.filename);
        EXPECT_EQ(doc->pages ? doc->pages->size() : 0u, c.pages);
        EXPECT_NE(previewFromData(c.text, "p.vlmo").find(std::to_string(c.pages) + " página"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace velmo::quicklook
