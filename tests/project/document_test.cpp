/*
 * Tests the project document reader and writer, plus the JSON parser beneath them. projectToJson
 * writes the app, version, filename and pages members in a fixed order with two spaces per level.
 * projectFromJson returns the project, or an error, together with a notice about pages that were
 * given new ids. parseJson is compared with the JSON library's own parse and checked against its
 * value-count and nesting limits. Fixtures are read whole and compared byte for byte with what the
 * writer produces. The clipboard tests send pages through pagesToClipboardText and
 * pagesFromClipboardText, which must hand them back with fresh ids.
 */
#include "project/document.hpp"

#include "support/pages.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace velmo {
namespace {

// Reads the fixture whole, in binary, so line endings and UTF-8 bytes compare exactly with the
// writer's output. A missing file gives an empty string, which projectFromJson refuses as empty
// text.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(VELMO_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(ProjectDocument, WritesTheMembersInOrderIndentedByTwo) {
    // The members are listed out of alphabetical order; the expected text shows the writer keeps
    // the order they were given in.
    Page page{{{"id", "ab12cd34"},
               {"templateId", "blank"},
               {"name", "Blank"},
               {"format", "a5"},
               {"orientation", "portrait"},
               {"color", "#7AA5D2"},
               {"bg", "#FFFFFF"},
               {"weight", 0.2},
               {"params", Json::object()}}};
    // The non-ASCII filename is expected back as the same characters, not as escape sequences.
    EXPECT_EQ(projectToJson("Trip · día", {page}),
              "{\n"
              "  \"app\": \"velmo\",\n"
              "  \"version\": 1,\n"
              "  \"filename\": \"Trip · día\",\n"
              "  \"pages\": [\n"
              "    {\n"
              "      \"id\": \"ab12cd34\",\n"
              "      \"templateId\": \"blank\",\n"
              "      \"name\": \"Blank\",\n"
              "      \"format\": \"a5\",\n"
              "      \"orientation\": \"portrait\",\n"
              "      \"color\": \"#7AA5D2\",\n"
              "      \"bg\": \"#FFFFFF\",\n"
              "      \"weight\": 0.2,\n"
              "      \"params\": {}\n"
              "    }\n"
              "  ]\n"
              "}");
    // An empty page list is written as "[]" on one line, while a nonempty one opens a line per
    // page.
    EXPECT_EQ(projectToJson("x", {}),
              "{\n  \"app\": \"velmo\",\n  \"version\": 1,\n"
              "  \"filename\": \"x\",\n  \"pages\": []\n}");
}

TEST(ProjectDocument, EveryPaperSizeReadsAndIsWrittenBackAsItWas) {
    const std::string text = fixture("every-size.vlmo");
    const auto read = projectFromJson(text);
    ASSERT_TRUE(read.project) << read.error;
    struct Expected {
        std::string format;
        PageSize size;
    };
    // An unknown value and a custom size without its height read as A5, as older readers
    // read every size they do not know.
    const Expected expected[] = {
        {"a4", {210, 297}},        {"a5", {210, 148}},         {"a6", {105, 148}},
        {"b5", {176, 250}},        {"letter", {215.9, 279.4}}, {"halfletter", {215.9, 139.7}},
        {"custom", {180.25, 240}}, {"a5", {148, 210}},         {"a5", {148, 210}},
    };
    const auto& pages = read.project->pages;
    // The fixture must hold exactly nine pages, one for each row of the table above.
    ASSERT_EQ(pages.size(), std::size(expected));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].format(), expected[i].format) << *pages[i].id();
        EXPECT_EQ(pageSize(pages[i]), expected[i].size) << *pages[i].id();
    }
    // The fixture ends with a newline that the writer does not add, so its last character is
    // dropped. Everything else must match, so reading keeps each page's members exactly as stored,
    // whatever format() reports.
    EXPECT_EQ(projectToJson(read.project->filename, pages), text.substr(0, text.size() - 1));
}

TEST(ProjectDocument, PagesReadFromAFileAreWrittenBackUnchanged) {
    const std::string text = fixture("odd-members.vlmo");
    const auto read = projectFromJson(text);
    ASSERT_TRUE(read.project) << read.error;
    EXPECT_EQ(read.project->filename, "Odd · día");
    ASSERT_EQ(read.project->pages.size(), 3u);
    // Pages without a text id get one (a page that is not an object becomes one holding it).
    const auto& pages = read.project->pages;
    // Page 1 of the fixture is the number 5 and page 2 has the number 12 as its id; both must now
    // hold text ids.
    ASSERT_TRUE(pages[1].id() && pages[2].id());
    // A page that is not an object becomes an object holding only the new id; the number it was is
    // not kept.
    EXPECT_EQ(pages[1].data(), Json({{"id", *pages[1].id()}}));
    EXPECT_EQ(read.notice, "2 pages had no id of their own and were given new ones");
    // The document's own members are rewritten; every page keeps its other members as they
    // were.
    std::string expected = text;
    // The writer always writes "velmo" as the app, so the fixture's value is swapped in; 14 is the
    // length of "something-else".
    expected.replace(expected.find("something-else"), 14, "velmo");
    // find takes the first "7,", which the expected text treats as the version value, always
    // written as 1.
    expected.replace(expected.find("7,"), 1, "1");
    // 6 is the length of "    5,", the non-object page at its indent, replaced by the object the
    // writer emits in its place.
    expected.replace(expected.find("    5,"), 6,
                     "    {\n      \"id\": \"" + *pages[1].id() + "\"\n    },");
    // 8 is the length of "\"id\": 12", replaced by the quoted text id generated for that page.
    expected.replace(expected.find("\"id\": 12"), 8, "\"id\": \"" + *pages[2].id() + "\"");
    EXPECT_EQ(projectToJson(read.project->filename, read.project->pages), expected);
}

TEST(ProjectDocument, EveryPageGetsAnIdOfItsOwn) {
    struct Case {
        const char* name;
        const char* pages;
        std::vector<std::string> kept;  // the ids read as they were; "" for a fresh one
        std::string notice;
    };
    const Case cases[] = {
        {"ids of their own", R"([{"id": "a"}, {"id": "b"}])", {"a", "b"}, ""},
        {"no id",
         R"([{"templateId": "grid"}, {"id": "b"}])",
         {"", "b"},
         "1 page had no id of its own and was given a new one"},
        {"the same id twice: the first keeps it",
         R"([{"id": "a"}, {"id": "a"}])",
         {"a", ""},
         "1 page had no id of its own and was given a new one"},
        {"an id that is not text",
         R"([{"id": 7}, {"id": null}, {"id": "7"}])",
         {"", "", "7"},
         "2 pages had no id of their own and were given new ones"},
        {"three alike",
         R"([{"id": "x"}, {"id": "x"}, {"id": "x"}])",
         {"x", "", ""},
         "2 pages had no id of their own and were given new ones"},
    };
    for (const auto& c : cases) {
        // Wraps each case's array in the smallest document that counts as a project: one with
        // nothing but "pages".
        const auto read = projectFromJson(std::string(R"({"pages": )") + c.pages + "}");
        ASSERT_TRUE(read.project) << c.name;
        const auto& pages = read.project->pages;
        ASSERT_EQ(pages.size(), c.kept.size()) << c.name;
        std::set<std::string> ids;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            ASSERT_TRUE(pages[i].id()) << c.name;
            ids.insert(*pages[i].id());
            // An empty entry means a fresh id, whose value the test cannot know, so only its
            // length of eight is checked.
            if (!c.kept[i].empty())
                EXPECT_EQ(*pages[i].id(), c.kept[i]) << c.name;
            else
                EXPECT_EQ(pages[i].id()->size(), 8u) << c.name;
            // A missing id comes first; the other members keep their order.
            EXPECT_EQ(pages[i].data().begin().key(), "id") << c.name;
        }
        // The set drops duplicates, so equal sizes prove that every id is distinct, fresh ones
        // included. In the "7" case, for instance, no fresh id may equal the kept "7".
        EXPECT_EQ(ids.size(), pages.size()) << c.name;
        // The notice stays empty when no page needed a new id, and it uses the singular wording
        // for one page.
        EXPECT_EQ(read.notice, c.notice) << c.name;
    }
    // A page with several members and no id: the new id is put first, and templateId and name
    // follow in their original order.
    const auto kept = projectFromJson(R"({"pages": [{"templateId": "grid", "name": "n"}]})");
    ASSERT_TRUE(kept.project);
    const Json& data = kept.project->pages[0].data();
    // data["id"] copies whatever id was generated, so the comparison checks only the order and the
    // other members.
    EXPECT_EQ(data, Json({{"id", data["id"]}, {"templateId", "grid"}, {"name", "n"}}));
}

TEST(ProjectDocument, SavedProjectsReadBackEqual) {
    const auto pages = expandPreset(startupPreset());
    // A preset's pages, written and read back, must equal the originals, ids included, together
    // with the filename.
    const auto read = projectFromJson(projectToJson("Bullet", pages));
    ASSERT_TRUE(read.project);
    EXPECT_EQ(read.project->pages, pages);
    EXPECT_EQ(read.project->filename, "Bullet");
}

TEST(ProjectDocument, OnlyAnObjectWithANonEmptyPagesArrayIsAProject) {
    // Each text is refused with the same message: an empty pages array, a top level that is not an
    // object, a pages member that is not an array, or a name that differs only in case.
    for (const char* text : {R"({"pages": []})", "[]", "null", "42", R"("pages")", "{}",
                             R"({"pages": {}})", R"({"pages": "x"})", R"({"Pages": [1]})"}) {
        const auto read = projectFromJson(text);
        EXPECT_FALSE(read.project) << text;
        EXPECT_EQ(read.error, kNotAProjectMessage) << text;
    }
}

TEST(ProjectDocument, TextThatIsNotJsonFailsSayingWhatAndWhere) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Lines and columns count from 1 and point at the offending character; for "{" column 2 lies
    // just past the end. In the "día" case, column 19 is the 'x', so the two-byte 'í' counts as a
    // single column.
    const Case cases[] = {
        {"", "The text is not valid JSON: it is empty."},
        {"{", "The text is not valid JSON: it ends too early at line 1, column 2."},
        {"{\"pages\": [1,]}",
         "The text is not valid JSON: a value is missing at line 1, column 14."},
        {"\n\n  {\"pages\": [tru]}",
         "The text is not valid JSON: unexpected character ']' at line 3, column 17."},
        {"{\"pages\": [\"día\", x]}",
         "The text is not valid JSON: unexpected character 'x' at line 1, column 19."},
        {"[1e400]", "The text is not valid JSON: a number is too large at line 1, column 2."},
        {"[1] [2]",
         "The text is not valid JSON: more text follows the end of the document at line 1, column "
         "5."},
        {"[\"a\nb\"]",
         "The text is not valid JSON: a text holds a line break or another control character at "
         "line "
         "1, column 4."},
        {"{\"a\" 1}",
         "The text is not valid JSON: a member name is not followed by a colon at line 1, column "
         "6."},
        {"[1 2]", "The text is not valid JSON: a comma or ']' is missing at line 1, column 4."},
    };
    // Each failure must leave the project empty and carry the exact message.
    for (const Case& c : cases) {
        const auto read = projectFromJson(c.text);
        EXPECT_FALSE(read.project) << c.text;
        EXPECT_EQ(read.error, c.error) << c.text;
    }
}

// The reader keeps what the library's own parser keeps, member order and the treatment of
// repeated names included, in small objects and in large ones alike.
TEST(ProjectDocument, ReadsWhatTheLibrarysParserReads) {
    // 7919 shares no factor with 200, so each of k0 to k199 appears exactly once, out of order:
    // i=1 gives k119 and i=2 gives k38.
    std::string wide = "{";
    for (int i = 0; i < 200; ++i)
        wide += "\"k" + std::to_string(i * 7919 % 200) + "\":" + std::to_string(i) + ",";
    // Then k5 and k150 repeat with new values, and an empty name is added, so repeated names are
    // tested in an object of over 200 members.
    wide += "\"k5\":\"last\",\"k150\":{\"x\":[1,{\"y\":null}]},\"\":true}";
    // The short texts cover a repeated name at the top level and nested, a negative fraction, an
    // exponent, a bare string, and the unsigned and signed 64-bit extremes.
    for (const std::string& text :
         {std::string(R"({"b":1,"a":2,"b":3})"), std::string(R"([{"x":{"x":1,"x":[2]}},-0.5,1e3])"),
          std::string(R"("just text")"), std::string("[18446744073709551615,-9223372036854775808]"),
          wide}) {
        const auto parsed = parseJson(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, Json::parse(text)) << text;
        // Comparing the written text as well also checks member order and the form of each number.
        EXPECT_EQ(toJsonText(*parsed), toJsonText(Json::parse(text))) << text;
    }
}

TEST(ProjectDocument, TooManyValuesAreRefused) {
    // "[0,0,...,0]": the list and its elements, one value too many.
    std::string text(2 * kMaxJsonValues + 1, '0');
    text.front() = '[';
    text.back() = ']';
    for (std::size_t i = 2; i + 1 < text.size(); i += 2)
        text[i] = ',';
    std::string error;
    EXPECT_FALSE(parseJson(text, &error));
    EXPECT_EQ(error, "The text holds too many values to be read (more than 1000000).");
    // Removing "0," at index 1 leaves N-1 zeros, exactly N values, which is accepted.
    text.erase(1, 2);  // one element fewer
    EXPECT_TRUE(parseJson(text));
}

TEST(ProjectDocument, NameFallsBackToMyProject) {
    // A filename that is missing, empty, a number or null falls back to the same name.
    for (const char* text :
         {R"({"pages":[{}]})", R"({"filename":"","pages":[{}]})", R"({"filename":5,"pages":[{}]})",
          R"({"filename":null,"pages":[{}]})"}) {
        const auto read = projectFromJson(text);
        ASSERT_TRUE(read.project) << text;
        EXPECT_EQ(read.project->filename, "my-project") << text;
    }
    const auto grid = projectFromJson(R"({"pages":[{"id":"a","templateId":"grid"}]})");
    ASSERT_TRUE(grid.project);
    const Page& p = grid.project->pages[0];
    // A page with only an id and a templateId reads as 148 by 210.
    EXPECT_EQ(pageSize(p), (PageSize{148, 210}));
    // That page still builds; the count of 66 pins what the grid produces from such a page at that
    // size.
    EXPECT_EQ(buildPage(p, pageSize(p), p.lineWeight())->size(), 66u);
}

TEST(ProjectDocument, DeepNestingIsRefused) {
    // With 100000 levels the refusal must come from the depth limit, with its own message.
    const std::string deep =
        "{\"pages\":[" + std::string(100000, '[') + std::string(100000, ']') + "]}";
    const auto read = projectFromJson(deep);
    EXPECT_FALSE(read.project);
    EXPECT_EQ(read.error,
              "The text nests its values too deeply to be read (more than 256 levels).");
    // 256 nested arrays sit exactly at the limit and are read; one level more is refused.
    const std::string deepest = std::string(256, '[') + std::string(256, ']');
    EXPECT_TRUE(parseJson(deepest));
    EXPECT_FALSE(parseJson("[" + deepest + "]"));
    // Brackets inside strings do not count.
    const std::string quoted = R"({"pages":[{"name":")" + std::string(1000, '[') + "\"}]}";
    EXPECT_TRUE(projectFromJson(quoted).project);
}

TEST(ClipboardPages, PagesGoAsAnIndentedArrayAndComeBackWithFreshIds) {
    const std::vector<Page> pages = {
        testing::page("a1", "grid", {{"color", "#123456"}, {"params", {{"spacing", 7}}}}),
        testing::page("b2", "dots")};
    const std::string text = pagesToClipboardText(pages);
    // The first eight characters are the array, the object indented by two, and the start of a
    // member's four-space indent.
    EXPECT_EQ(text.substr(0, 8), "[\n  {\n  ") << "two spaces a level, as in a file";
    // The current pages are passed along, and the pages read must come back with ids that differ
    // from theirs.
    const PagesReadResult read = pagesFromClipboardText(text, pages);
    ASSERT_EQ(read.pages.size(), 2u) << read.error;
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(read.pages[i].id(), pages[i].id());
        // Putting the old id back on a copy shows that the id is the only member that changed.
        Page same = read.pages[i];
        same.set("id", *pages[i].id());
        EXPECT_EQ(same, pages[i]) << "all but the id as copied";
    }
}

TEST(ClipboardPages, TextThatHoldsNoPagesIsRefused) {
    struct Case {
        const char* name;
        const char* text;
        std::size_t pages;
    };
    const Case cases[] = {
        {"plain words", "hello there", 0},
        {"empty", "", 0},
        {"an empty list", "[]", 0},
        {"numbers", "[1, 2]", 0},
        {"an object without a template", R"([{"name": "x"}])", 0},
        {"a template that is no text", R"([{"templateId": 5}])", 0},
        {"one good one bad", R"([{"templateId": "dots"}, 3])", 0},
        {"a project without pages", R"({"pages": []})", 0},
        {"a page without an id", R"([{"templateId": "dots"}])", 1},
        {"a whole project", R"({"app": "velmo", "pages": [{"id": "x", "templateId": "grid"}]})", 1},
    };
    for (const Case& c : cases) {
        const PagesReadResult read = pagesFromClipboardText(c.text);
        EXPECT_EQ(read.pages.size(), c.pages) << c.name;
        // The error is empty exactly when pages were read. "one good one bad" shows that a single
        // bad element refuses them all.
        EXPECT_EQ(read.error.empty(), c.pages > 0) << c.name;
        for (const Page& p : read.pages) {
            ASSERT_TRUE(p.id()) << c.name;
            // Every page read gets a fresh eight-character id, even the whole project's page that
            // already had the id "x".
            EXPECT_EQ(p.id()->size(), 8u) << c.name;
            EXPECT_EQ(p.data().begin().key(), "id") << c.name;
        }
    }
}

}  // namespace
}  // namespace velmo
