#include "project/document.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace velmo {
namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(VELMO_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(ProjectDocument, WritesTheMembersInOrderIndentedByTwo) {
    Page page{{{"id", "ab12cd34"},
               {"templateId", "blank"},
               {"name", "Blank"},
               {"format", "a5"},
               {"orientation", "portrait"},
               {"color", "#7AA5D2"},
               {"bg", "#FFFFFF"},
               {"weight", 0.2},
               {"params", Json::object()}}};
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
    EXPECT_EQ(projectToJson("x", {}),
              "{\n  \"app\": \"velmo\",\n  \"version\": 1,\n"
              "  \"filename\": \"x\",\n  \"pages\": []\n}");
}

TEST(ProjectDocument, PagesReadFromAFileAreWrittenBackUnchanged) {
    const std::string text = fixture("odd-members.vlmo");
    const auto read = projectFromJson(text);
    ASSERT_TRUE(read.project) << read.error;
    EXPECT_EQ(read.project->filename, "Odd · día");
    ASSERT_EQ(read.project->pages.size(), 3u);
    EXPECT_EQ(read.project->pages[1].data(), 5);
    // The document's own members are rewritten; every page keeps its members as they were.
    std::string expected = text;
    expected.replace(expected.find("something-else"), 14, "velmo");
    expected.replace(expected.find("7,"), 1, "1");
    EXPECT_EQ(projectToJson(read.project->filename, read.project->pages), expected);
}

TEST(ProjectDocument, SavedProjectsReadBackEqual) {
    const auto pages = expandPreset(startupPreset());
    const auto read = projectFromJson(projectToJson("Bullet", pages));
    ASSERT_TRUE(read.project);
    EXPECT_EQ(read.project->pages, pages);
    EXPECT_EQ(read.project->filename, "Bullet");
}

TEST(ProjectDocument, OnlyAnObjectWithANonEmptyPagesArrayIsAProject) {
    for (const char* text : {R"({"pages": []})", "[]", "null", "42", R"("pages")", "{}",
                             R"({"pages": {}})", R"({"pages": "x"})", R"({"Pages": [1]})"}) {
        const auto read = projectFromJson(text);
        EXPECT_FALSE(read.project) << text;
        EXPECT_EQ(read.error, kNotAProjectMessage) << text;
    }
}

TEST(ProjectDocument, TextThatIsNotJsonFailsWithTheParsersMessage) {
    for (const char* text : {"", "{", "{\"pages\": [1,]}", "\xFF", "[1e400]"}) {
        const auto read = projectFromJson(text);
        EXPECT_FALSE(read.project) << text;
        EXPECT_FALSE(read.error.empty()) << text;
        EXPECT_NE(read.error, kNotAProjectMessage) << text;
    }
}

TEST(ProjectDocument, NameFallsBackToMyProject) {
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
    EXPECT_EQ(pageSize(p), (PageSize{148, 210}));
    EXPECT_EQ(buildPage(p, pageSize(p), p.lineWeight())->size(), 66u);
}

TEST(ProjectDocument, DeepNestingIsRefusedUnread) {
    const std::string deep =
        "{\"pages\":[" + std::string(100000, '[') + std::string(100000, ']') + "]}";
    const auto read = projectFromJson(deep);
    EXPECT_FALSE(read.project);
    EXPECT_FALSE(read.error.empty());
    // Brackets inside strings do not count.
    const std::string quoted = R"({"pages":[{"name":")" + std::string(1000, '[') + "\"}]}";
    EXPECT_TRUE(projectFromJson(quoted).project);
}

}  // namespace
}  // namespace velmo
