// Kills autosaving writers with SIGKILL at random moments and checks what they leave.

#include "project/autosave.hpp"
#include "project/document.hpp"

#include "autosave_stream.hpp"
#include "support/scoped_env.hpp"
#include "support/sqlite_probe.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <thread>

extern char** environ;

namespace velmo {
namespace {

using testing::ScopedEnv;
using testing::SqliteProbe;
using testing::streamState;
using testing::TempDir;
using testing::WriteReport;
using State = std::optional<std::int64_t>;  // none: nothing stored

// A running writer and the read end of its report pipe.
class Writer {
  public:
    explicit Writer(std::int64_t first) : first_(first) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        read_ = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], testing::kReportFd);
        const std::string arg = std::to_string(first);
        char* argv[] = {const_cast<char*>(VELMO_AUTOSAVE_WRITER), const_cast<char*>(arg.c_str()),
                        nullptr};
        if (posix_spawn(&pid_, VELMO_AUTOSAVE_WRITER, &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
    }
    ~Writer() {
        if (pid_ > 0) kill();
        if (read_ >= 0) ::close(read_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool started() const { return pid_ > 0; }

    // Waits (a few seconds at most) until the writer has reported its first write.
    bool waitForFirstWrite() {
        pollfd p{read_, POLLIN, 0};
        WriteReport r;
        if (::poll(&p, 1, 5000) != 1 || ::read(read_, &r, sizeof r) != sizeof r) return false;
        take(r);
        return true;
    }

    // Kills the writer, then reads every report it managed to send.
    void kill() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        WriteReport r;
        std::string buf;
        char chunk[4096];
        for (ssize_t n; (n = ::read(read_, chunk, sizeof chunk)) > 0;)
            buf.append(chunk, static_cast<std::size_t>(n));
        for (std::size_t at = 0; at + sizeof r <= buf.size(); at += sizeof r) {
            std::memcpy(&r, buf.data() + at, sizeof r);
            take(r);
        }
    }

    // What this writer may have left as its last write: the last one it reported as
    // stored, or the one it was making when killed (committed, not yet reported). With
    // nothing reported it may have stored its first state or nothing.
    std::set<State> possibleLast(State before) const {
        return {lastStored_ ? State(lastStored_) : before,
                lastAttempt_ ? *lastAttempt_ + 1 : first_};
    }
    int stored() const { return stored_; }

  private:
    void take(const WriteReport& r) {
        lastAttempt_ = r.k;
        if (r.stored) lastStored_ = r.k, ++stored_;
    }

    std::int64_t first_;
    pid_t pid_ = -1;
    int read_ = -1;
    std::optional<std::int64_t> lastAttempt_, lastStored_;
    int stored_ = 0;
};

// Checks the storage file and returns the state it holds.
State checkStorage(const std::string& path, const std::set<State>& allowed) {
    if (!std::filesystem::exists(path)) {  // killed before it made the file
        EXPECT_TRUE(allowed.count(std::nullopt));
        return std::nullopt;
    }
    SqliteProbe probe(path);
    EXPECT_TRUE(probe.ok());
    EXPECT_EQ(probe.column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    const auto text = probe.value(std::string(kAutosaveKey));
    if (!text) {
        EXPECT_TRUE(allowed.count(std::nullopt)) << "the entry is gone";
        return std::nullopt;
    }
    const auto read = projectFromJson(*text);
    EXPECT_TRUE(read.project) << read.error;
    if (!read.project) return std::nullopt;
    const std::int64_t k = read.project->pages.at(0).params()["spacing"].get<std::int64_t>();
    EXPECT_EQ(*read.project, streamState(k)) << "state " << k << " is not whole";
    std::string allowedText;
    for (const State& s : allowed)
        allowedText += (s ? std::to_string(*s) : "none") + " ";
    EXPECT_TRUE(allowed.count(k)) << "state " << k << ", expected one of " << allowedText;
    return k;
}

std::uint32_t seed() {
    const std::uint32_t s = std::random_device{}();
    std::cout << "[          ] random seed " << s << '\n';
    return s;
}

TEST(AutosaveCrash, AKilledWriterLeavesItsLastOrNextToLastState) {
    TempDir dir;
    const ScopedEnv env("VELMO_DATA_DIR", dir.path().string());
    const std::uint32_t s = seed();
    SCOPED_TRACE(s);
    std::mt19937 rng(s);
    std::uniform_int_distribution<int> delayUs(0, 30000);

    State held;
    int stored = 0;
    for (int round = 0; round < 40 && !HasFailure(); ++round) {
        Writer w(std::int64_t{round} * 1'000'000'000);
        ASSERT_TRUE(w.started());
        // Every fourth kill may land while the writer starts; the others during its drag.
        if (round % 4 != 0) {
            ASSERT_TRUE(w.waitForFirstWrite());
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        w.kill();
        stored += w.stored();
        held = checkStorage(dir / "storage.db", w.possibleLast(held));
    }
    EXPECT_GE(stored, 30);  // each round that waited for the drag saw a stored write
    std::cout << "[          ] " << stored << " writes survived 40 kills\n";
}

TEST(AutosaveCrash, TwoWritersShareTheStorageAndSurviveKills) {
    TempDir dir;
    const ScopedEnv env("VELMO_DATA_DIR", dir.path().string());
    const std::uint32_t s = seed();
    SCOPED_TRACE(s);
    std::mt19937 rng(s);
    std::uniform_int_distribution<int> delayUs(0, 30000);

    State held;
    int storedA = 0, storedB = 0;
    for (int round = 0; round < 12 && !HasFailure(); ++round) {
        Writer a(std::int64_t{round} * 1'000'000'000);
        Writer b(std::int64_t{round} * 1'000'000'000 + 500'000'000);
        ASSERT_TRUE(a.started() && b.started());
        ASSERT_TRUE(a.waitForFirstWrite() && b.waitForFirstWrite());
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        a.kill();
        b.kill();
        storedA += a.stored();
        storedB += b.stored();
        std::set<State> allowed = a.possibleLast(held);
        allowed.merge(b.possibleLast(held));
        held = checkStorage(dir / "storage.db", allowed);
    }
    // Neither copy locked the other out.
    EXPECT_GT(storedA, 0);
    EXPECT_GT(storedB, 0);
}

}  // namespace
}  // namespace velmo
