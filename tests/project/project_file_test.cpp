#include "project/project_file.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmo {
namespace {

using testing::TempDir;
using testing::writeFile;

TEST(ReadProjectFile, ReadsTheFileAsUtf8Text) {
    // A byte-order mark, a Latin-1 byte in the name, another app and version 7.
    const auto r =
        readProjectFile((std::filesystem::path(VELMO_FIXTURES) / "bom-latin1.vlmo").string());
    ASSERT_TRUE(r.project) << r.error;
    EXPECT_EQ(r.project->filename, "Caf\uFFFD");
    ASSERT_EQ(r.project->pages.size(), 1u);
    const Page& p = r.project->pages[0];
    EXPECT_EQ(p.templateId(), "grid");
    EXPECT_EQ(pageSize(p), (PageSize{148, 210}));
}

TEST(ReadProjectFile, FailuresCarryTheirReason) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.vlmo");
    struct Case {
        const char* name;
        const char* content;  // nullptr: no such file
        const char* error;    // nullptr: any message other than the project one
    };
    const Case cases[] = {
        {"missing.vlmo", nullptr, "No such file or directory (os error 2)"},
        {"folder.vlmo", nullptr, "Is a directory (os error 21)"},
        {"empty-pages.vlmo", R"({"pages": []})", kNotAProjectMessage.data()},
        {"null.vlmo", "null", kNotAProjectMessage.data()},
        {"number.vlmo", "12", kNotAProjectMessage.data()},
        {"broken.vlmo", "{\"pages\": [", nullptr},
    };
    for (const auto& c : cases) {
        if (c.content) writeFile(dir / c.name, c.content);
        const auto r = readProjectFile(dir / c.name);
        EXPECT_FALSE(r.project) << c.name;
        if (!c.error) {
            EXPECT_FALSE(r.error.empty()) << c.name;
            EXPECT_NE(r.error, kNotAProjectMessage) << c.name;
        } else {
            EXPECT_EQ(r.error, c.error) << c.name;
        }
    }
}

}  // namespace
}  // namespace velmo
