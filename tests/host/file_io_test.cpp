#include "host/file_io.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmo {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

std::size_t entries(const TempDir& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++n;
    return n;
}

TEST(WriteFileBytes, CreatesAndReplacesWholeFiles) {
    TempDir dir;
    const std::string path = dir / "a.vlmo";
    EXPECT_EQ(write_file_bytes(path, std::string("one\0two", 7)), std::nullopt);
    EXPECT_EQ(readFile(path), std::string("one\0two", 7));
    EXPECT_EQ(write_file_bytes(path, "x"), std::nullopt);
    EXPECT_EQ(readFile(path), "x");
    EXPECT_EQ(write_file_bytes(path, ""), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    EXPECT_EQ(entries(dir), 1u);  // no temporary file left behind
}

TEST(WriteFileBytes, AMissingFolderGivesTheSystemsErrorText) {
    TempDir dir;
    EXPECT_EQ(write_file_bytes(dir / "no/such/a.pdf", "x"),
              "No such file or directory (os error 2)");
    EXPECT_EQ(write_file_bytes("", "x"), "No such file or directory (os error 2)");
    EXPECT_EQ(entries(dir), 0u);
}

TEST(WriteFileBytes, AFolderIsNotReplaced) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    EXPECT_EQ(write_file_bytes(dir / "sub", "x"), "Is a directory (os error 21)");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));
}

TEST(WriteFileBytes, KeepsTheModeOfAReplacedFileAndWritesThroughLinks) {
    TempDir dir;
    const std::string target = dir / "real.vlmo";
    writeFile(target, "old");
    ::chmod(target.c_str(), 0640);
    std::filesystem::create_symlink(target, dir / "link.vlmo");
    EXPECT_EQ(write_file_bytes(dir / "link.vlmo", "new"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.vlmo"));
    EXPECT_EQ(readFile(target), "new");
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ReadFileBytes, ReadsWholeFilesAndReportsFailures) {
    TempDir dir;
    writeFile(dir / "a", std::string(200000, 'z'));
    EXPECT_EQ(readFileBytes(dir / "a")->size(), 200000u);
    std::string error;
    EXPECT_FALSE(readFileBytes(dir / "missing", &error));
    EXPECT_EQ(error, "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace velmo
