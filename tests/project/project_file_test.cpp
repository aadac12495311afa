#include "project/project_file.hpp"

#include "project/posix_file.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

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
    // A pipe without a writer would block an ordinary open; a sparse file reads as zeros
    // for as long as it claims to be.
    ASSERT_EQ(::mkfifo((dir / "pipe.vlmo").c_str(), 0600), 0);
    writeFile(dir / "huge.vlmo", "");
    std::filesystem::resize_file(dir / "huge.vlmo", std::uintmax_t{3} << 30);
    ::symlink("/dev/zero", (dir / "zero.vlmo").c_str());
    struct Case {
        const char* name;
        const char* content;  // nullptr: no such file, or made above
        const char* error;    // nullptr: any message other than the project one
    };
    const Case cases[] = {
        {"missing.vlmo", nullptr, "No such file or directory (os error 2)"},
        {"folder.vlmo", nullptr, "Is a directory (os error 21)"},
        {"pipe.vlmo", nullptr, "The file is a pipe, not a regular file."},
        {"zero.vlmo", nullptr, "The file is a character device, not a regular file."},
        {"huge.vlmo", nullptr, "The file is too large to open (3072 MiB; the limit is 64 MiB)."},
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

// A project file of `count` pages that hold an id and nothing else.
std::string projectOfPages(std::size_t count) {
    std::string text = R"({"app": "velmo", "version": 1, "filename": "big", "pages": [)";
    for (std::size_t i = 0; i < count; ++i)
        text += (i ? ",{\"id\":\"p" : "{\"id\":\"p") + std::to_string(i) + "\"}";
    return text + "]}";
}

TEST(OpenProjectFile, TheEditorOpensProjectsWithinTheBudgetOfADocument) {
    TempDir dir;
    struct Case {
        const char* name;
        std::size_t pages;
        std::string error;  // empty: opened
    };
    const Case cases[] = {
        {"one page", 1, ""},
        {"as many pages as a document holds", kMaxDocumentPages, ""},
        {"one page more", kMaxDocumentPages + 1,
         "The project has 10,001 pages; the editor opens at most 10,000."},
        {"a hundred thousand", 100'000,
         "The project has 100,000 pages; the editor opens at most 10,000."},
    };
    for (const Case& c : cases) {
        writeFile(dir / "p.vlmo", projectOfPages(c.pages));
        // The file is read as it is either way; only the editor declines it.
        const auto read = readProjectFile(dir / "p.vlmo");
        ASSERT_TRUE(read.project) << c.name;
        EXPECT_EQ(read.project->pages.size(), c.pages) << c.name;
        EXPECT_EQ(editorRefusal(*read.project).value_or(""), c.error) << c.name;

        const auto opened = openProjectFile(dir / "p.vlmo");
        EXPECT_EQ(opened.project.has_value(), c.error.empty()) << c.name;
        EXPECT_EQ(opened.error, c.error) << c.name;
        if (opened.project) {
            EXPECT_EQ(opened.project->pages.size(), c.pages) << c.name;
        }
    }
}

TEST(ReadFileBytes, ReadsUpToTheLimitAndNoFurther) {
    TempDir dir;
    writeFile(dir / "a", std::string(1000, 'x'));
    EXPECT_EQ(readFileBytes(dir / "a", nullptr, 1000)->size(), 1000u);
    std::string error;
    EXPECT_FALSE(readFileBytes(dir / "a", &error, 999));
    EXPECT_EQ(error, "The file is too large to open (1000 bytes; the limit is 999 bytes).");
}

}  // namespace
}  // namespace velmo
