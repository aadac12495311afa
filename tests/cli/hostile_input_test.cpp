// Crafted inputs against the bounds of `velmo`: every run is limited to 1 GiB of address
// space (more than the peak memory it may use), so a run that needs more fails here rather
// than slowly. Times are measured in bench/hostile_inputs.sh, not asserted.

#include "project/document.hpp"

#include "support/run_process.hpp"
#include "support/scoped_env.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace velmo {
namespace {

using testing::readFile;
using testing::runProcess;
using testing::ScopedEnv;
using testing::TempDir;
using testing::writeFile;

constexpr const char* kPrlimit = "/usr/bin/prlimit";

std::string hostile(const std::string& name) {
    return std::string(VELMO_FIXTURES) + "/hostile/" + name;
}

// velmo with at most `bytes` of address space.
testing::ProcessResult bounded(const std::vector<std::string>& args,
                               std::size_t bytes = std::size_t{1} << 30) {
    std::vector<std::string> all = {"--as=" + std::to_string(bytes), "--", VELMO_BIN};
    all.insert(all.end(), args.begin(), args.end());
    return runProcess(kPrlimit, all);
}

class HostileInput : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(kPrlimit)) GTEST_SKIP() << "no " << kPrlimit;
    }
    TempDir dir;
    ScopedEnv storage{"VELMO_DATA_DIR", dir / "data"};
};

// One line naming the input and the reason, status 1, nothing written.
void expectRefused(const testing::ProcessResult& r, const std::string& input,
                   const std::string& reason, const std::string& output = {}) {
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "velmo: " + input + ": " + reason + "\n");
    EXPECT_EQ(r.out, "");
    if (!output.empty()) {
        EXPECT_FALSE(std::filesystem::exists(output)) << output;
    }
}

TEST_F(HostileInput, WhatIsNotAFileOfAtMost64MiBIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo((dir / "fifo.vlmo").c_str(), 0600), 0);
    writeFile(dir / "sparse.vlmo", "");
    std::filesystem::resize_file(dir / "sparse.vlmo", std::uintmax_t{3} << 30);
    std::filesystem::create_directory(dir / "folder.vlmo");
    struct Case {
        std::string input;
        std::string reason;
    };
    const Case cases[] = {
        {"/dev/zero", "The file is a character device, not a regular file."},
        {dir / "fifo.vlmo", "The file is a pipe, not a regular file."},
        {dir / "sparse.vlmo", "The file is too large to open (3072 MiB; the limit is 64 MiB)."},
        {dir / "folder.vlmo", "Is a directory (os error 21)"},
    };
    const std::string out = dir / "out.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        expectRefused(bounded({"export", c.input, "-o", out}), c.input, c.reason, out);
        expectRefused(bounded({"primitives", c.input}), c.input, c.reason);
        const auto imported = bounded({"styles", "import", c.input});
        expectRefused(imported, c.input, c.reason);
    }
}

TEST_F(HostileInput, DocumentsPastTheBudgetAreRefusedBeforeBuilding) {
    // Empty pages: a million of them (three megabytes) are more values than a text may hold,
    // twenty thousand more pages than a document.
    const auto blankPages = [](int n) {
        std::string text = "{\"pages\":[{}";
        for (int i = 1; i < n; ++i)
            text += ",{}";
        return text + "]}";
    };
    writeFile(dir / "million.vlmo", blankPages(1'000'000));
    writeFile(dir / "blank.vlmo", blankPages(20'000));
    struct Case {
        std::string input;
        std::string reason;
    };
    const Case cases[] = {
        {hostile("iso-densest-x200.vlmo"),
         "the pages need 48854800 drawing elements in all; at most 20000000 fit in one document"},
        {dir / "million.vlmo", "The text holds too many values to be read (more than 1000000)."},
        {dir / "blank.vlmo", "the project has 20000 pages; at most 10000 fit in one document"},
        {hostile("storyboard-rows-1e5.vlmo"), std::string("page 1: ") + kTooDenseMessage},
        {hostile("grid-spacing-1e-9.vlmo"), std::string("page 1: ") + kTooDenseMessage},
        {hostile("polar-spokes-1e12.vlmo"), std::string("page 1: ") + kTooDenseMessage},
    };
    const std::string out = dir / "out.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        expectRefused(bounded({"export", c.input, "-o", out}), c.input, c.reason, out);
        expectRefused(bounded({"primitives", c.input}), c.input, c.reason);
    }
}

// Twenty pages of nearly the densest drawing a page may have, each different: a 43 MB PDF
// within the memory bound.
TEST_F(HostileInput, TheDensestPagesExportWithinTheBound) {
    const std::string out = dir / "dense.pdf";
    const auto r = bounded({"export", hostile("iso-densest-x20.vlmo"), "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GT(std::filesystem::file_size(out), std::uintmax_t{10} << 20);
}

TEST_F(HostileInput, TheDensestPageIsListedWithinTheBound) {
    const auto one = bounded({"primitives", hostile("iso-densest-x20.vlmo"), "--page", "20"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_GT(Json::parse(one.out)["primitives"].size(), 240'000u);
}

// Objects of 100,000 members, in a page, in its parameters and in a stored style: read in
// time and memory proportional to their size.
TEST_F(HostileInput, ObjectsOfManyMembersAreReadWhole) {
    std::string members;
    for (int i = 0; i < 100'000; ++i)
        members += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    writeFile(dir / "page.vlmo", "{\"pages\":[{\"templateId\":\"dots\"," + members + "}]}");
    writeFile(dir / "params.vlmo",
              "{\"pages\":[{\"templateId\":\"dots\",\"params\":{" + members + ",\"spacing\":4}}]}");
    writeFile(dir / "styles.json",
              "[{\"templateId\":\"dots\",\"name\":\"wide\",\"params\":{" + members + "}}]");
    for (const char* file : {"page.vlmo", "params.vlmo"}) {
        const auto r = bounded({"export", dir / file, "-o", dir / "out.svg"});
        EXPECT_EQ(r.status, 0) << file << ": " << r.err;
    }
    const auto params = bounded({"primitives", dir / "params.vlmo"});
    ASSERT_EQ(params.status, 0) << params.err;
    const Json dots = Json::parse(params.out)["primitives"];
    EXPECT_EQ(dots[1]["cx"].get<double>() - dots[0]["cx"].get<double>(), 4);  // spacing read
    const auto imported = bounded({"styles", "import", dir / "styles.json"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    const auto listed = bounded({"styles", "list"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("\twide\tdots\n"), std::string::npos) << listed.out;
}

TEST_F(HostileInput, PagesTooSlowToPaintAreRefusedAsImages) {
    for (const char* name : {"polar-rings-100k.vlmo", "dots-size-250001.vlmo", "room-grid-1e5.vlmo",
                             "slant-spacing-0.01.vlmo"}) {
        SCOPED_TRACE(name);
        const std::string out = dir / "out.png";
        for (const char* dpi : {"150", "1200"}) {
            expectRefused(
                bounded({"export", hostile(name), "-o", out, "--dpi", dpi}), hostile(name),
                "page 1: the page is too dense to paint at this size (it would take too long)",
                out);
        }
        // The vector outputs hold the same page whole.
        EXPECT_EQ(bounded({"export", hostile(name), "-o", dir / "out.svg"}).status, 0);
    }
}

TEST_F(HostileInput, ElementsThatAreNotFiniteReachNoOutput) {
    const std::string input = hostile("not-finite.vlmo");
    for (const char* page : {"1", "2", "3"}) {
        SCOPED_TRACE(page);
        const std::string svg = dir / "page.svg";
        ASSERT_EQ(bounded({"export", input, "-o", svg, "--page", page}).status, 0);
        const std::string text = readFile(svg);
        EXPECT_EQ(text.find("NaN"), std::string::npos);
        EXPECT_EQ(text.find("Infinity"), std::string::npos);
        const auto listed = bounded({"primitives", input, "--page", page});
        ASSERT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(listed.out.find("null"), std::string::npos);
    }
    EXPECT_EQ(bounded({"export", input, "-o", dir / "out.pdf"}).status, 0);
}

// Running out of memory ends the command with one line and status 1, never an abort, and
// leaves no output file behind.
TEST_F(HostileInput, RunningOutOfMemoryIsARefusal) {
    const std::string input = hostile("iso-densest-x20.vlmo");
    const std::size_t tight = std::size_t{100} << 20;
    const std::string out = dir / "out.pdf";
    expectRefused(bounded({"export", input, "-o", out}, tight), input,
                  "there is not enough memory to build the PDF; nothing was written", out);
    for (const auto& args : {std::vector<std::string>{"primitives", input},
                             std::vector<std::string>{"export", input, "-o", dir / "out.png"}}) {
        expectRefused(bounded(args, tight), input, "there is not enough memory to finish");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
}

}  // namespace
}  // namespace velmo
