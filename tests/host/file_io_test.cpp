/*
 * Exercises write_file_bytes and readFileBytes against real temporary folders. The cases cover
 * creating and replacing whole files, and the system's error text returned on each failure. They
 * also cover links followed to the file they name, and devices and FIFOs written in place rather
 * than replaced. Finally, they check that the old content survives a write that fails or is killed
 * midway. The helpers entries and tree count or list what a folder holds, so tests can check that
 * no temporary file was left beside the target. Writes that need another user or a file-size limit
 * run in a forked child through inChild, which sends the reply back over a pipe; one test skips
 * unless run as root.
 */
#include "host/file_io.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>

namespace velmo {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// Counts only the folder's direct entries, hidden names included, without recursing.
std::size_t entries(const TempDir& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++n;
    return n;
}

TEST(WriteFileBytes, CreatesAndReplacesWholeFiles) {
    TempDir dir;
    const std::string path = dir / "a.vlmo";
    // The content holds a NUL byte, so its length of 7 is given explicitly; built from the bare
    // literal, the string would stop at the NUL and hold only "one".
    EXPECT_EQ(write_file_bytes(path, std::string("one\0two", 7)), std::nullopt);
    EXPECT_EQ(readFile(path), std::string("one\0two", 7));
    EXPECT_EQ(write_file_bytes(path, "x"), std::nullopt);
    EXPECT_EQ(readFile(path), "x");
    // An empty write still leaves a file of size zero rather than removing it.
    EXPECT_EQ(write_file_bytes(path, ""), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    EXPECT_EQ(entries(dir), 1u);  // no temporary file left behind
}

TEST(WriteFileBytes, AMissingFolderGivesTheSystemsErrorText) {
    TempDir dir;
    // Failure comes back as the system's error text with its number, and success as nullopt; here
    // a folder on the path does not exist.
    EXPECT_EQ(write_file_bytes(dir / "no/such/a.pdf", "x"),
              "No such file or directory (os error 2)");
    // An empty path fails the same way as a missing folder.
    EXPECT_EQ(write_file_bytes("", "x"), "No such file or directory (os error 2)");
    // Neither failed write leaves anything behind in the folder.
    EXPECT_EQ(entries(dir), 0u);
}

TEST(WriteFileBytes, AFolderIsNotReplaced) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    // Writing to a folder's path fails, and the folder is left in place.
    EXPECT_EQ(write_file_bytes(dir / "sub", "x"), "Is a directory (os error 21)");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));
}

TEST(WriteFileBytes, KeepsTheModeOfAReplacedFileAndWritesThroughLinks) {
    TempDir dir;
    const std::string target = dir / "real.vlmo";
    writeFile(target, "old");
    ::chmod(target.c_str(), 0640);
    std::filesystem::create_symlink(target, dir / "link.vlmo");
    // Writing through the link must change the target's content while the link itself stays a
    // link.
    EXPECT_EQ(write_file_bytes(dir / "link.vlmo", "new"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.vlmo"));
    EXPECT_EQ(readFile(target), "new");
    struct stat st {};
    ::stat(target.c_str(), &st);
    // Only the permission bits are compared; still reading 0640 shows the new content did not
    // arrive with a fresh file's mode.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Every name under the folder, links not followed, sorted.
std::vector<std::string> tree(const TempDir& dir) {
    // Paths are made relative to the folder, so expectations read like "sub/made.pdf".
    // recursive_directory_iterator does not enter linked folders by default, and a dangling link
    // is still listed by its own name.
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
        out.push_back(e.path().lexically_relative(dir.path()).string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(WriteFileBytes, LinksAreFollowedToTheFileTheyNameWhichIsMadeWhenMissing) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
        std::string written;  // the file that holds the bytes afterwards
        std::vector<std::string> tree;
    };
    // Every case writes to out.pdf. The folder also always holds real.pdf and sub, which is why
    // each expected tree lists them.
    const Case cases[] = {
        {"to an existing file",
         {{"out.pdf", "real.pdf"}},
         "real.pdf",
         {"out.pdf", "real.pdf", "sub"}},
        {"dangling",
         {{"out.pdf", "made.pdf"}},
         "made.pdf",
         {"made.pdf", "out.pdf", "real.pdf", "sub"}},
        {"dangling, into a folder",
         {{"out.pdf", "sub/made.pdf"}},
         "sub/made.pdf",
         {"out.pdf", "real.pdf", "sub", "sub/made.pdf"}},
        {"a chain, relative to each link",
         {{"out.pdf", "sub/hop"}, {"sub/hop", "../end.pdf"}},
         "end.pdf",
         {"end.pdf", "out.pdf", "real.pdf", "sub", "sub/hop"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::filesystem::create_directory(dir / "sub");
        writeFile(dir / "real.pdf", "old");
        // Link targets are stored as given, so each resolves against the folder of the link that
        // holds it: sub/hop's "../end.pdf" names end.pdf at the top.
        for (const auto& [link, target] : c.links)
            std::filesystem::create_symlink(target, dir / link);
        EXPECT_EQ(write_file_bytes(dir / "out.pdf", "new"), std::nullopt) << c.name;
        EXPECT_EQ(readFile(dir / c.written), "new") << c.name;
        for (const auto& [link, target] : c.links)
            EXPECT_TRUE(std::filesystem::is_symlink(dir / link)) << c.name << ": " << link;
        EXPECT_EQ(tree(dir), c.tree) << c.name;  // nothing else made or left
    }
    TempDir dir;
    // A link that names itself never resolves, so the write fails with the system's text instead
    // of looping.
    std::filesystem::create_symlink("loop", dir / "loop");
    EXPECT_EQ(write_file_bytes(dir / "loop", "x"),
              "Too many levels of symbolic links (os error 40)");
}

TEST(WriteFileBytes, ADeviceIsWrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    TempDir dir;
    // Private copies of /dev/full and /dev/null, and a link to the first.
    ASSERT_EQ(::mknod((dir / "full").c_str(), S_IFCHR | 0600, ::makedev(1, 7)), 0);
    ASSERT_EQ(::mknod((dir / "null").c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0);
    std::filesystem::create_symlink("full", dir / "link");
    // A device is opened and written as it is. The full device refuses the byte, also when reached
    // through a link, while the null device accepts it.
    EXPECT_EQ(write_file_bytes(dir / "full", "x"), "No space left on device (os error 28)");
    EXPECT_EQ(write_file_bytes(dir / "link", "x"), "No space left on device (os error 28)");
    EXPECT_EQ(write_file_bytes(dir / "null", "x"), std::nullopt);
    for (const char* name : {"full", "null"})
        EXPECT_TRUE(std::filesystem::is_character_file(dir / name)) << name;
    // The link is still a link, and no temporary file sits beside the nodes.
    EXPECT_EQ(tree(dir), (std::vector<std::string>{"full", "link", "null"}));
}

// Runs `body` in a forked child and returns what it wrote to the pipe and how it ended.
struct ChildResult {
    // Everything the child wrote to the pipe before it ended.
    std::string text;
    int exitCode = -1;  // -1 when killed
    // The signal that ended the child, or 0 when it exited normally.
    int signal = 0;
};

template <class Body>
ChildResult inChild(Body body) {
    // The child writes body()'s string to the pipe and _exits with 0 only if every byte went
    // through. _exit skips the exit handlers and destructors the child inherited from the test
    // process.
    int fds[2];
    // With no pipe, the result has empty text, exitCode -1 and signal 0.
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string text = body();
        const ssize_t n = ::write(fds[1], text.data(), text.size());
        ::_exit(n == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    ChildResult r;
    char buf[512];
    // The parent closed its write end first, so read returns 0 once the child's end closes too,
    // whether the child ended by _exit or by a signal.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        r.text.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A killed child leaves exitCode at -1 and sets signal; a normal exit leaves signal at 0.
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
}

// Exit code by which the child reports that it is still root, which the test turns into a skip.
constexpr int kCannotDropPrivileges = 77;

TEST(WriteFileBytes, WithoutWritePermissionGivesTheSystemsErrorText) {
    TempDir dir;
    // Root writes anywhere: the writes below run as nobody, in folders nobody may enter.
    const passwd* nobody = ::getpwnam("nobody");
    // Fallback ids, used when the system has no "nobody" entry.
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    ::chmod(dir.path().c_str(), 0755);
    // "locked" must refuse new files to the writer, while "open" lets anyone add files but holds a
    // file only its owner may write.
    std::filesystem::create_directory(dir / "locked");
    std::filesystem::create_directory(dir / "open");
    ::chmod((dir / "open").c_str(), 0777);
    writeFile(dir / "open/theirs.vlmo", "theirs");
    ::chmod((dir / "open/theirs.vlmo").c_str(), 0644);
    // As root, the writer is not the folder's owner, so the folder's mode is left unchanged;
    // otherwise the owner's own write bit is removed.
    if (::geteuid() != 0) ::chmod((dir / "locked").c_str(), 0555);
    ::chown((dir / "open/theirs.vlmo").c_str(), ::geteuid() == 0 ? 0 : ::geteuid(),
            static_cast<gid_t>(-1));

    const ChildResult r = inChild([&] {
        // setgid goes first because once the uid is no longer root the group cannot be changed. A
        // euid still 0 afterwards also counts as failure.
        if (::geteuid() == 0 && (::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() == 0))
            ::_exit(kCannotDropPrivileges);
        // Each reply, or "written" on success, goes on its own line, so the parent sees the
        // outcome of both writes.
        return write_file_bytes(dir / "locked/new.vlmo", "x").value_or("written") + "\n" +
               write_file_bytes(dir / "open/theirs.vlmo", "mine").value_or("written");
    });
    if (r.exitCode == kCannotDropPrivileges) GTEST_SKIP() << "cannot drop root privileges here";
    // Both writes are refused. Nothing may be made in "locked", and theirs.vlmo cannot be replaced
    // even though its folder would take a new name.
    EXPECT_EQ(r.text, "Permission denied (os error 13)\nPermission denied (os error 13)");
    EXPECT_FALSE(std::filesystem::exists(dir / "locked/new.vlmo"));
    EXPECT_EQ(readFile(dir / "open/theirs.vlmo"), "theirs");
    // Only "locked" and "open" are at the top level; the count does not recurse into them.
    EXPECT_EQ(entries(dir), 2u);
}

TEST(WriteFileBytes, AFailedOrInterruptedOverwriteLeavesTheOldFile) {
    // The child may write 4 KiB per file; the new content needs more. Ignoring SIGXFSZ
    // makes the write fail; otherwise the kernel kills the writer in the middle of it.
    struct Case {
        const char* name;
        bool ignoreSignal;
        const char* error;  // the writer's reply, when it lives to give one
    };
    const Case cases[] = {
        {"write fails", true, "File too large (os error 27)"},
        {"writer killed mid-write", false, nullptr},
    };
    // The 3000 bytes stay under the child's 4096-byte limit and follow a pattern, so a partial or
    // shifted rewrite would show: byte 37 holds 259 truncated to a char, which is 3.
    std::string old(3000, '\0');
    for (std::size_t i = 0; i < old.size(); ++i)
        old[i] = static_cast<char>(i * 7);
    for (const auto& c : cases) {
        TempDir dir;
        const std::string target = dir / "notes.pdf";
        writeFile(target, old);
        const ChildResult r = inChild([&] {
            if (c.ignoreSignal) ::signal(SIGXFSZ, SIG_IGN);
            // 4096 bytes is the largest file the child may write, and the 100000 new bytes cross
            // it.
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return write_file_bytes(target, std::string(100000, 'n')).value_or("written");
        });
        // Only the case that ignores the signal lives to reply. In the other case, SIGXFSZ ends
        // the child first, so its ending signal is checked instead.
        if (c.error) {
            EXPECT_EQ(r.text, c.error) << c.name;
        } else {
            EXPECT_EQ(r.signal, SIGXFSZ) << c.name;
        }
        EXPECT_EQ(readFile(target), old) << c.name;  // byte for byte
        EXPECT_EQ(entries(dir), 1u) << c.name;       // and no temporary file
    }
}

TEST(WriteFileBytes, ALongNameIsWritable) {
    TempDir dir;
    std::string name(250, 'n');
    name.append(".vlmo");  // 255 bytes, the most a name holds
    const std::string path = dir / name;
    EXPECT_EQ(write_file_bytes(path, "one"), std::nullopt);
    // Two writes show that both making and replacing a file work at the longest name, with no
    // second entry left behind.
    EXPECT_EQ(write_file_bytes(path, "two"), std::nullopt);
    EXPECT_EQ(readFile(path), "two");
    EXPECT_EQ(entries(dir), 1u);
}

TEST(WriteFileBytes, APipeIsWrittenNotReplaced) {
    TempDir dir;
    const std::string fifo = dir / "out.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader is opened first and without blocking, so that opening the FIFO for writing finds
    // a reader and does not wait.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(write_file_bytes(fifo, "through the pipe"), std::nullopt);
    char buf[64] = {};
    // 16 is the length of "through the pipe"; buf starts zeroed, so the bytes read form a
    // terminated string.
    EXPECT_EQ(::read(reader, buf, sizeof buf), 16);
    EXPECT_EQ(std::string(buf), "through the pipe");
    ::close(reader);
    // The FIFO is still a FIFO, not a regular file put in its place.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(ReadFileBytes, ReadsWholeFilesAndReportsFailures) {
    TempDir dir;
    writeFile(dir / "a", std::string(200000, 'z'));
    // A file far larger than a small read buffer must come back whole.
    EXPECT_EQ(readFileBytes(dir / "a")->size(), 200000u);
    std::string error;
    // On failure the result is empty, and the system's error text goes into the optional
    // out-parameter.
    EXPECT_FALSE(readFileBytes(dir / "missing", &error));
    EXPECT_EQ(error, "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace velmo
