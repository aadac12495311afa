// `velmo-quicklook FILE [-o OUT.html]`, run as the desktop runs it.

#include "preview-extension/preview_provider.hpp"

#include "support/run_process.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace velmo::quicklook {
namespace {

using velmo::testing::readFile;
using velmo::testing::runProcess;
using velmo::testing::TempDir;
using velmo::testing::writeFile;

const std::string kTrip = std::string(VELMO_FIXTURES) + "/quicklook/Trip.vlmo";

std::size_t entriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

TEST(QuicklookCommand, PreviewGoesToStandardOutputWhateverTheFile) {
    struct Case {
        const char* name;
        std::string file;
        const char* title;
    };
    const Case cases[] = {
        {"a project", kTrip, "<h1>Trip</h1>"},
        {"a missing file", "/nonexistent/Lost.vlmo", "<h1>Lost</h1>"},
        {"a file named like an option after --", "-o", "<h1>-o</h1>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = runProcess(VELMO_QUICKLOOK_BIN, {"--", c.file});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, PreviewProvider{}.providePreview({c.file}).data);
        EXPECT_NE(r.out.find(c.title), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
}

TEST(QuicklookCommand, UsageErrorsExitTwo) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"no file", {}},
        {"only an output", {"-o", "out.html"}},
        {"-o without a value", {kTrip, "-o"}},
        {"unknown option", {"--verbose", kTrip}},
        {"two files", {kTrip, kTrip}},
        {"two outputs", {kTrip, "-o", "a.html", "-o", "b.html"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = runProcess(VELMO_QUICKLOOK_BIN, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: velmo-quicklook FILE [-o OUT.html]"), std::string::npos);
    }
}

TEST(QuicklookCommand, OutputFileIsReplacedWhole) {
    TempDir dir;
    const std::string out = dir / "preview.html";
    writeFile(out, "an older and much longer preview that must not leave a tail behind");
    const auto r = runProcess(VELMO_QUICKLOOK_BIN, {kTrip, "-o", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(out), PreviewProvider{}.providePreview({kTrip}).data);
    EXPECT_EQ(entriesIn(dir.path()), 1u);  // no temporary file left behind
}

TEST(QuicklookCommand, OutputThatCannotBeWrittenExitsOne) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string out;
    };
    const Case cases[] = {
        {"missing folder", dir / "no/such/folder/p.html"},
        {"a folder", dir.path().string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = runProcess(VELMO_QUICKLOOK_BIN, {kTrip, "-o", c.out});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("velmo-quicklook: cannot write " + c.out + ": ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
        EXPECT_EQ(entriesIn(dir.path()), 0u);
    }
}

// What is not a file, or is larger than a preview reads, is refused at once: one line,
// status 1, no preview. A pipe without a writer must not make it wait.
TEST(QuicklookCommand, WhatIsNotAFileOfAtMost64MiBIsRefused) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.vlmo").c_str(), 0600), 0);
    writeFile(dir / "sparse.vlmo", "");
    std::filesystem::resize_file(dir / "sparse.vlmo", kMaxPreviewFileSize + 1);
    std::filesystem::create_directory(dir / "folder.vlmo");
    struct Case {
        std::string file;
        std::string reason;
    };
    const Case cases[] = {
        {"/dev/zero", "The file is a character device, not a regular file."},
        {dir / "fifo.vlmo", "The file is a pipe, not a regular file."},
        {dir / "folder.vlmo", "The file is a directory, not a regular file."},
        {dir / "sparse.vlmo", "The file is too large to preview (65 MiB; the limit is 64 MiB)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto r = runProcess(VELMO_QUICKLOOK_BIN, {c.file, "-o", dir / "p.html"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "velmo-quicklook: " + c.file + ": " + c.reason + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "p.html"));
    }
}

}  // namespace
}  // namespace velmo::quicklook
