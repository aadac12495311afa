// `velmo FILE` and one editor per storage, with real editors on the offscreen platform. What
// an editor holds is read from its autosave, as `velmo autosave` prints it.

#include "project/document.hpp"

#include "support/child_process.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

namespace velmo {
namespace {

using testing::ChildProcess;
using testing::eventually;
using testing::runBounded;
using testing::TempDir;

// Generous bounds for a loaded machine; every wait ends as soon as its condition holds.
constexpr double kStartSeconds = 30;
// Bound on each short-lived run of `velmo`, such as `velmo autosave` or a second start; runBounded
// reports timedOut when a run outlasts it.
constexpr double kRunSeconds = 30;

// Each test gets three fresh folders: the storage (data), the runtime folder where an editor puts
// its socket (runtime), and the folder the project files are written to (files). The helpers below
// write projects, read back the autosave and find the socket, so a test only starts processes and
// compares names.
class OneEditor : public ::testing::Test {
  protected:
    // Set before any child starts, so every editor and `velmo` run a test makes inherits them and
    // uses this test's own storage and runtime folder.
    void SetUp() override {
        env.set("VELMO_DATA_DIR", data.path().string());
        env.set("XDG_RUNTIME_DIR", runtime.path().string());
        env.set("QT_QPA_PLATFORM", "offscreen");
    }

    // `name` is pasted into the JSON as it is, so it must need no escaping; it becomes the
    // project's filename field, which autosaved() returns.
    std::string project(const std::string& name) {
        const std::string path = files / (name + ".vlmo");
        testing::writeFile(path, R"({"app": "velmo", "version": 1, "filename": ")" + name +
                                     R"(", "pages": [{"id": "p1", "templateId": "grid"}]})");
        return path;
    }

    // The name of the project the autosave holds; empty when it holds none.
    std::string autosaved() {
        // A failing run, such as one with no autosave yet, gives an empty name, so a caller
        // polling with eventually simply tries again.
        const auto run = runBounded(VELMO_BIN, {"autosave"}, kRunSeconds);
        if (run.status != 0) return {};
        const auto read = projectFromJson(run.out);
        // When the output does not parse as a project, read.project is empty and so is the result.
        return read.project ? read.project->filename : std::string();
    }

    // The editor's socket in the runtime folder; empty when there is none.
    std::string socketFile() const {
        // Only the runtime folder is searched. When the editor has to use a folder of its own, as
        // in the tests without XDG_RUNTIME_DIR, this finds nothing.
        for (const auto& entry : std::filesystem::directory_iterator(runtime.path()))
            if (entry.path().extension() == ".socket") return entry.path().string();
        return {};
    }
    // This checks only that a socket file exists, not that anything answers on it; a killed
    // editor's socket still counts.
    bool listening() const { return !socketFile().empty(); }

    // A project whose page is named `name`, in a file whose name is the bytes `fileName`.
    std::string projectAt(const std::string& fileName, const std::string& name) {
        const std::string path = files / fileName;
        // With no filename field, the project's name has to come from the file's name, so the test
        // checks the page name to learn which file was loaded.
        testing::writeFile(path, R"({"pages": [{"id": "p1", "name": ")" + name + R"("}]})");
        return path;
    }
    // The name of the first page of the project the autosave holds.
    std::string autosavedPage() {
        const auto run = runBounded(VELMO_BIN, {"autosave"}, kRunSeconds);
        const auto read = projectFromJson(run.out);
        // The run's status is not checked, so a failed run shows up as an empty name. A project
        // that parses is taken to have at least one page.
        return read.project ? read.project->pages[0].name() : std::string();
    }

    // An editor, started and settled: listening, its project autosaved.
    std::unique_ptr<ChildProcess> editor(const std::vector<std::string>& args) {
        // EXPECT rather than ASSERT, so the child is returned even when it never settles. The
        // streamed stderr is gathered only when the expectation fails.
        auto child = std::make_unique<ChildProcess>(VELMO_BIN, args);
        EXPECT_TRUE(child->started());
        EXPECT_TRUE(eventually([&] { return listening() && !autosaved().empty(); }, kStartSeconds))
            << child->wait(0).err;
        return child;
    }

    // Each project helper writes into `files`, and editors see `data` and `runtime` through the
    // environment set in SetUp.
    TempDir data, runtime, files;
    testing::ScopedEnv env;
};

TEST_F(OneEditor, FileOnTheCommandLineIsLoaded) {
    auto first = editor({project("Alpha")});
    EXPECT_TRUE(eventually([&] { return autosaved() == "Alpha"; }, kStartSeconds));
    EXPECT_TRUE(first->running());
}

// The inner block bounds the first editor's lifetime. The missing file cannot be read, yet
// editor() still waits for a non-empty autosave, which has to be the earlier Alpha.
TEST_F(OneEditor, UnreadableFileStartsWithTheAutosavedProject) {
    {
        auto first = editor({project("Alpha")});
        ASSERT_TRUE(eventually([&] { return autosaved() == "Alpha"; }, kStartSeconds));
    }
    auto again = editor({files / "missing.vlmo"});
    EXPECT_EQ(autosaved(), "Alpha");
    EXPECT_TRUE(again->running());
}

// `before` shows that Beta was not already there. The shell changes into the project folder and
// passes only Beta.vlmo, and exec makes the status velmo's own.
TEST_F(OneEditor, SecondStartHandsItsFileToTheFirstAndLeaves) {
    auto first = editor({});
    const std::string before = autosaved();
    // Relative to the second start's own folder: the first must get the whole path.
    const std::string beta = project("Beta");
    const auto second = runBounded(
        "sh", {"-c", "cd \"$1\" && exec \"$2\" Beta.vlmo", "sh", files.path().string(), VELMO_BIN},
        kRunSeconds);
    EXPECT_FALSE(second.timedOut);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_NE(before, "Beta");
    EXPECT_TRUE(eventually([&] { return autosaved() == "Beta"; }, kStartSeconds));
    EXPECT_TRUE(first->running());
}

TEST_F(OneEditor, SecondStartWithoutAFileOnlyAsksForTheWindow) {
    auto first = editor({project("Alpha")});
    ASSERT_TRUE(eventually([&] { return autosaved() == "Alpha"; }, kStartSeconds));
    const auto second = runBounded(VELMO_BIN, {}, kRunSeconds);
    EXPECT_FALSE(second.timedOut);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(first->running());
    EXPECT_EQ(autosaved(), "Alpha");
}

// SIGKILL gives the editor no chance to tidy up. The ASSERT confirms its socket is still present,
// so the next start must get past it.
TEST_F(OneEditor, EditorThatDiedLeavesNothingInTheWay) {
    {
        auto first = editor({});
        first->signal(SIGKILL);  // its socket and lock stay behind
        first->wait(kRunSeconds);
    }
    ASSERT_TRUE(listening());
    auto next = editor({project("Gamma")});
    EXPECT_TRUE(eventually([&] { return autosaved() == "Gamma"; }, kStartSeconds));
    EXPECT_TRUE(next->running());
}

// SIGSTOP freezes the first editor. The second start's connection may be queued but gets no reply,
// so it must give up within kRunSeconds with status 101. SIGCONT comes before the checks so the
// first editor is running again.
TEST_F(OneEditor, HungEditorDoesNotHoldUpTheNextStart) {
    auto first = editor({project("Alpha")});
    ASSERT_TRUE(eventually([&] { return autosaved() == "Alpha"; }, kStartSeconds));
    first->signal(SIGSTOP);
    const auto second = runBounded(VELMO_BIN, {project("Beta")}, kRunSeconds);
    first->signal(SIGCONT);
    EXPECT_FALSE(second.timedOut);
    EXPECT_EQ(second.status, 101);
    EXPECT_NE(second.err.find("does not answer"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("(process " + std::to_string(first->pid()) + ")"), std::string::npos)
        << second.err;
    // The request waited in the socket, but its start was reported as failed: the editor,
    // going again, drops it, and takes the next one.
    const auto third = runBounded(VELMO_BIN, {project("Gamma")}, kRunSeconds);
    EXPECT_EQ(third.status, 0) << third.err;
    EXPECT_TRUE(eventually([&] { return autosaved() == "Gamma"; }, kStartSeconds));
    // A start without a file after Gamma leaves the autosave unchanged, so Beta's stale request
    // was not applied late.
    EXPECT_EQ(runBounded(VELMO_BIN, {}, kRunSeconds).status, 0);
    EXPECT_EQ(autosaved(), "Gamma");
}

TEST_F(OneEditor, AFileNameThatIsNotUtf8OpensAndIsHandedOver) {
    // A lone 0xE9 byte is not valid UTF-8, so neither file name is valid text.
    auto first = editor({projectAt("caf\xE9.vlmo", "Latin")});  // Latin-1, not UTF-8
    EXPECT_TRUE(eventually([&] { return autosavedPage() == "Latin"; }, kStartSeconds));
    const auto second = runBounded(VELMO_BIN, {projectAt("\xE9t\xE9.vlmo", "Summer")}, kRunSeconds);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(eventually([&] { return autosavedPage() == "Summer"; }, kStartSeconds));
    // The project goes by the file's name, as text.
    EXPECT_EQ(autosaved(), "\xEF\xBF\xBDt\xEF\xBF\xBD");
}

TEST_F(OneEditor, ALockFileLeftBehindIsTakenOver) {
    // Two leftovers are tried: an empty lock and one of arbitrary bytes. Each round ends with
    // SIGKILL, so the next round also meets a dead editor's socket.
    for (const std::string& left : {std::string(), std::string("\xFF garbage \x01\n42\n")}) {
        testing::writeFile(data / "editor.lock", left);
        auto next = editor({project("Gamma")});
        EXPECT_TRUE(eventually([&] { return autosaved() == "Gamma"; }, kStartSeconds));
        EXPECT_TRUE(next->running());
        next->signal(SIGKILL);
        next->wait(kRunSeconds);
    }
}

// ChildProcess is used directly because editor() would wait for a socket in the runtime folder,
// and here there is none.
TEST_F(OneEditor, WithoutARuntimeFolderAPrivateOneOfItsOwnIsMade) {
    TempDir tmp;
    env.set("XDG_RUNTIME_DIR", std::nullopt);
    env.set("TMPDIR", tmp.path().string());
    ChildProcess first(VELMO_BIN, {project("Alpha")});
    ASSERT_TRUE(eventually([&] { return autosaved() == "Alpha"; }, kStartSeconds));
    const std::string own = tmp / ("velmo-" + std::to_string(::geteuid()));
    struct stat info {};
    // lstat does not follow links, so this checks the entry itself, then requires owner-only
    // permissions, 0700.
    ASSERT_EQ(::lstat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const auto second = runBounded(VELMO_BIN, {project("Beta")}, kRunSeconds);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(eventually([&] { return autosaved() == "Beta"; }, kStartSeconds));
    EXPECT_TRUE(first.running());
}

// Both cases are prepared with a wrong permission mode or a wrong owner. The editor still starts
// and loads Alpha, but a second start cannot reach it and must fail with status 101 and the
// reason.
TEST_F(OneEditor, AFolderOthersCanUseIsNotUsedAndNoSecondEditorStarts) {
    env.set("XDG_RUNTIME_DIR", std::nullopt);
    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner;
        std::string why;
    };
    std::vector<Case> cases = {{"open to others", 0777, ::geteuid(), "may be used by other users"}};
    // Only root can give the folder to another user; uid 65534 is used as that other owner.
    if (::geteuid() == 0) cases.push_back({"another user's", 0700, 65534, "belongs to user "});
    TempDir tmps;
    for (const auto& c : cases) {
        const std::filesystem::path tmp = tmps.path() / c.name;
        std::filesystem::create_directory(tmp);
        env.set("TMPDIR", tmp.string());
        const std::string taken = tmp / ("velmo-" + std::to_string(::geteuid()));
        ::mkdir(taken.c_str(), 0700);
        ::chmod(taken.c_str(), c.mode);
        ASSERT_EQ(::chown(taken.c_str(), c.owner, c.owner), 0) << c.name;
        ChildProcess first(VELMO_BIN, {project("Alpha")});
        ASSERT_TRUE(eventually([&] { return autosaved() == "Alpha"; }, kStartSeconds)) << c.name;
        const auto second = runBounded(VELMO_BIN, {project("Beta")}, kRunSeconds);
        EXPECT_EQ(second.status, 101) << c.name;
        EXPECT_NE(second.err.find("already running on this storage (process " +
                                  std::to_string(first.pid()) + "), and it cannot be reached"),
                  std::string::npos)
            << c.name << ": " << second.err;
        EXPECT_NE(second.err.find(c.why), std::string::npos) << c.name << ": " << second.err;
        EXPECT_EQ(autosaved(), "Alpha") << c.name;
        EXPECT_TRUE(first.running()) << c.name;
        EXPECT_TRUE(std::filesystem::is_empty(taken)) << c.name;  // nothing was put there
    }
}

TEST_F(OneEditor, AFloodOfConnectionsLeavesTheEditorReachable) {
    // prlimit starts the editor with a lower file limit than this process.
    if (::access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "prlimit is needed";
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    constexpr int kFlood = 1100;
    if (limit.rlim_max < kFlood + 200) GTEST_SKIP() << "this process may not open enough files";
    const rlimit before = limit;
    // The soft limit is raised to the hard limit so this process can hold kFlood (1,100) sockets
    // at once.
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    // The editor with the usual 1,024 files.
    ChildProcess first("/usr/bin/prlimit",
                       {"--nofile=1024:1024", "--", VELMO_BIN, project("Alpha")});
    ASSERT_TRUE(eventually([&] { return listening() && autosaved() == "Alpha"; }, kStartSeconds));
    const std::string path = socketFile();

    std::vector<int> callers;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Non-blocking connects fail once the listen queue is full. Returning false lets eventually
    // retry, so the flood only grows as fast as the editor accepts and drops connections. The
    // return value of eventually is ignored; the count check below reports a shortfall.
    eventually(
        [&] {
            while (callers.size() < kFlood) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
                if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                    ::close(fd);  // the queue is full for now
                    return false;
                }
                callers.push_back(fd);
            }
            return true;
        },
        kStartSeconds);
    // More than 1,024 accepted connections is more than the editor could keep open under its
    // limit.
    EXPECT_GT(callers.size(), 1024u);
    for (const int fd : callers)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &before);

    EXPECT_TRUE(first.running());
    const auto second = runBounded(VELMO_BIN, {project("Beta")}, kRunSeconds);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(eventually([&] { return autosaved() == "Beta"; }, kStartSeconds));
    // The same socket path shows the editor kept its socket rather than making a new one.
    EXPECT_EQ(socketFile(), path);
}

TEST_F(OneEditor, EditorsOfDifferentStoragesRunSideBySide) {
    auto first = editor({project("Alpha")});
    TempDir otherData;
    // While `other` is set, the second editor and every autosaved() call use the other storage, so
    // the Beta check reads the second editor's autosave, not the first's.
    testing::ScopedEnv other("VELMO_DATA_DIR", otherData.path().string());
    ChildProcess second(VELMO_BIN, {project("Beta")});
    EXPECT_TRUE(eventually([&] { return autosaved() == "Beta"; }, kStartSeconds));
    EXPECT_TRUE(second.running());
    EXPECT_TRUE(first->running());
}

}  // namespace
}  // namespace velmo
