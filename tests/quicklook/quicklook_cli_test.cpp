// `velmo-quicklook FILE [-o OUT.html]`, run as the desktop runs it.

#include "preview-extension/preview_provider.hpp"
#include "preview-extension/vlmo_doc.hpp"

#include "support/run_process.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace velmo::quicklook {
namespace {

using velmo::testing::readFile;
using velmo::testing::runProcess;
using velmo::testing::TempDir;
using velmo::testing::writeFile;

// Path of the project fixture that most cases preview and compare byte for byte with the
// in-process provider.
const std::string kTrip = std::string(VELMO_FIXTURES) + "/quicklook/Trip.vlmo";

std::size_t entriesIn(const std::filesystem::path& folder) {
    // Counts the folder's direct entries; the iterator never yields "." or "..", so a folder
    // holding one file gives 1.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

// Standard output must match what PreviewProvider builds in this process for the same path, byte
// for byte, so the command adds nothing of its own. Even a missing file exits 0 with a preview
// titled from the file's stem.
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
        // The "--" ends option parsing, so the third case's "-o" is taken as the file and its
        // preview is titled "-o".
        const auto r = runProcess(VELMO_QUICKLOOK_BIN, {"--", c.file});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, PreviewProvider{}.providePreview({c.file}).data);
        EXPECT_NE(r.out.find(c.title), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
}

// Each malformed command line exits 2, prints nothing on standard output and prints the usage line
// on standard error, so a caller can tell bad arguments (2) from a failed write or refused file
// (1).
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
    // The old content is longer than any preview, so a write that did not truncate would leave its
    // tail after the new HTML and the comparison below would fail.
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
        // rfind with position 0 is a starts-with test: the text after the final ": " is the
        // system's error message and is not pinned.
        EXPECT_EQ(r.err.rfind("velmo-quicklook: cannot write " + c.out + ": ", 0), 0u) << r.err;
        // Exactly one newline means the whole error fits on one line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
        // Nothing may appear in the folder, neither the missing subfolders nor a temporary file.
        EXPECT_EQ(entriesIn(dir.path()), 0u);
    }
}

// Every name under the folder, links not followed, sorted.
std::vector<std::string> tree(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    // recursive_directory_iterator does not descend through directory links by default, and
    // lexically_relative turns "…/sub/made.html" into "sub/made.html"; sorting makes the order
    // comparable because iteration order is unspecified.
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        out.push_back(e.path().lexically_relative(folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(QuicklookCommand, WritesOnlyTheTargetItNames) {
    const std::string preview = PreviewProvider{}.providePreview({kTrip}).data;
    const std::string longName = std::string(250, 'n') + ".html";  // 255 bytes, the most
    struct Case {
        const char* name;
        // Captureless lambdas convert to this plain function pointer, which lets each case carry
        // its own setup in a const array.
        void (*prepare)(const TempDir& dir);
        std::string out;  // under the folder
        int status;
        std::string readBack;  // the file that holds the preview afterwards, if any
        std::vector<std::string> tree;
        // Trailing member with a default, so cases that need no device node may leave it out.
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"a link to a file",
         [](const TempDir& d) {
             writeFile(d / "real.html", "old");
             // The link is relative, so it resolves inside the temporary folder; the preview must
             // land in real.html and the link must stay a link.
             std::filesystem::create_symlink("real.html", d / "link.html");
         },
         "link.html",
         0,
         "real.html",
         {"link.html", "real.html"}},
        {"a dangling link",
         [](const TempDir& d) {
             std::filesystem::create_directory(d / "sub");
             // The link points at a file that does not exist yet; writing through it must create
             // sub/made.html and leave link.html as a link.
             std::filesystem::create_symlink("sub/made.html", d / "link.html");
         },
         "link.html",
         0,
         "sub/made.html",
         {"link.html", "sub", "sub/made.html"}},
        {"a name of 255 bytes", [](const TempDir&) {}, longName, 0, longName, {longName}},
        {"a full device",
         [](const TempDir& d) { ::mknod((d / "full").c_str(), S_IFCHR | 0600, ::makedev(1, 7)); },
         "full",
         1,
         "",
         {"full"},
         true},
        {"a link to a null device",
         [](const TempDir& d) {
             ::mknod((d / "null").c_str(), S_IFCHR | 0600, ::makedev(1, 3));
             std::filesystem::create_symlink("null", d / "link");
         },
         "link",
         0,
         "",
         {"link", "null"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Device nodes can only be made by root, so those cases are skipped rather than failed;
        // the TempDir is created after this check, so a skipped case leaves no folder.
        if (c.needsRoot && ::geteuid() != 0) {
            std::printf("skipped \"%s\": making a device node needs root\n", c.name);
            continue;
        }
        TempDir dir;
        c.prepare(dir);
        const auto r = runProcess(VELMO_QUICKLOOK_BIN, {kTrip, "-o", dir / c.out});
        EXPECT_EQ(r.status, c.status) << r.err;
        // Device cases have an empty readBack because there is no file to read the preview back
        // from.
        if (!c.readBack.empty()) {
            EXPECT_EQ(readFile(dir / c.readBack), preview);
        }
        // Only the full-device case expects status 1, and its message is pinned down to the system
        // text for a full device.
        if (c.status == 1) {
            EXPECT_EQ(r.err, "velmo-quicklook: cannot write " + (dir / c.out) +
                                 ": No space left on device\n");
        }
        if (c.needsRoot) {
            // The node must still be a character device afterwards, meaning the output was written
            // into it and not replaced by a regular file.
            EXPECT_TRUE(std::filesystem::is_character_file(dir / c.out));
        }
        EXPECT_EQ(tree(dir.path()), c.tree);
    }
}

TEST(QuicklookCommand, APipeIsWrittenInPlace) {
    TempDir dir;
    const std::string fifo = dir / "out.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening the read end first, without blocking, gives the pipe a reader; otherwise the
    // previewer's open for writing would wait for one.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Small enough to fit the pipe's buffer, so that the writer does not wait for the reader.
    writeFile(dir / "p.vlmo", R"({"filename":"P"})");
    const auto r = runProcess(VELMO_QUICKLOOK_BIN, {dir / "p.vlmo", "-o", fifo});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string got(1 << 16, '\0');
    // One read is enough: the writer has exited and the whole preview fits in the pipe's buffer. A
    // failed read returns -1, which resizes to empty and fails the comparison.
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(got, PreviewProvider{}.providePreview({dir / "p.vlmo"}).data);
    // The name must still be a pipe: unlike a regular file, it is written in place and not
    // replaced.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// Runs the previewer with its address space limited to `bytes`; its exit status, or -1 when
// it did not exit normally (killed, or aborted for want of memory).
int runWithinAddressSpace(const std::vector<std::string>& args, rlim_t bytes) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Set in the child before execv, so the limit carries over to the previewer's image and
        // not to the test process.
        const rlimit limit{bytes, bytes};
        // Distinct exit codes 120 and 121 mark a failed setrlimit or exec, so neither can pass for
        // the expected 0.
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(120);
        std::vector<char*> argv{const_cast<char*>(VELMO_QUICKLOOK_BIN)};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 2);
        ::execv(VELMO_QUICKLOOK_BIN, argv.data());
        ::_exit(121);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal, for instance SIGABRT from an allocation that failed, has no exit
    // status and yields -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(QuicklookCommand, TheLargestFileOfEmptyPagesPreviewsWithin200MB) {
    // As many empty pages as the largest file it reads holds: some 22 million.
    TempDir dir;
    const std::string file = dir / "empty-pages.vlmo";
    const std::string head = R"({"pages":[{})", tail = "]}";
    // Each extra page ",{}" is 3 bytes, after a 12-byte head and a 2-byte tail. With a 64 MiB
    // limit, (67108864 − 14) / 3 = 22369616 extra pages, one more counting the head's.
    const std::size_t more = (kMaxPreviewFileSize - head.size() - tail.size()) / 3;
    {
        std::ofstream out(file, std::ios::binary);
        out << head;
        std::string block;
        for (int i = 0; i < 4096; ++i)
            block += ",{}";
        // Writes whole 4096-page blocks and then a shorter last one, so the file is never held in
        // memory.
        for (std::size_t left = more; left > 0;) {
            const std::size_t n = std::min<std::size_t>(left, 4096);
            out.write(block.data(), static_cast<std::streamsize>(3 * n));
            left -= n;
        }
        out << tail;
    }
    ASSERT_LE(std::filesystem::file_size(file), kMaxPreviewFileSize);
    // An address-space limit holds the program's mapped libraries too: its resident peak
    // stays below this.
    EXPECT_EQ(runWithinAddressSpace({file, "-o", dir / "p.html"}, rlim_t{200} << 20), 0);
    const std::string html = readFile(dir / "p.html");
    // more + 1 counts the page already in the head.
    EXPECT_NE(html.find("Velmo Studio · " + std::to_string(more + 1) + " páginas"),
              std::string::npos);
    // Only kMaxListedPages pages are listed; the rest are summed up in one final empty item.
    EXPECT_NE(html.find(R"(<li class="empty">y )" + std::to_string(more + 1 - kMaxListedPages) +
                        " páginas más</li></ul>"),
              std::string::npos);
    // Bounds the HTML at 2 MiB however many pages there are.
    EXPECT_LT(html.size(), std::size_t{2} << 20);
}


// What is not a file, or is larger than a preview reads, is refused at once: one line,
// status 1, no preview. A pipe without a writer must not make it wait.
TEST(QuicklookCommand, WhatIsNotAFileOfAtMost64MiBIsRefused) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.vlmo").c_str(), 0600), 0);
    // resize_file makes a sparse file one byte past the limit without writing its data, so the
    // size check must rely on the file's size and not on reading it.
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
        // A refused input leaves no output file, not even an empty one.
        EXPECT_FALSE(std::filesystem::exists(dir / "p.html"));
    }
}

}  // namespace
}  // namespace velmo::quicklook
