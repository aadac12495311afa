// The lock of the running editor: taken over from anything a process that ended left
// behind, whoever owned it and whatever it holds; never from a running holder, which it
// names.

#include "host/instance_lock.hpp"

#include "support/temp_dir.hpp"
#include "support/unprivileged.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <optional>

namespace velmo {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// Every case must end with the lock taken and the file rewritten to hold just this process's id
// and a newline, whatever the file held before.
TEST(InstanceLock, WhateverAnEndedProcessLeftIsTakenOver) {
    struct Case {
        const char* name;
        std::optional<std::string> left;  // none: no file
    };
    const Case cases[] = {
        {"no file", std::nullopt},
        {"an empty file", ""},
        {"garbage", std::string("\xFF\xFE not a lock \0 at all", 22)},
        {"a process that ended", "999999999\n"},
        {"one that ended while quitting", "999999999\nclosing 1\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir / "editor.lock";
        // Only cases with content write a file; the nullopt case starts with no file at all.
        if (c.left) writeFile(path, *c.left);
        InstanceLock lock(path);
        // problem() is appended so that a failure shows the lock's own reason.
        EXPECT_EQ(lock.tryAcquire(), InstanceLock::State::Acquired) << c.name << lock.problem();
        EXPECT_TRUE(lock.acquired()) << c.name;
        EXPECT_EQ(readFile(path), std::to_string(::getpid()) + "\n") << c.name;
    }
}

TEST(InstanceLock, ARunningHolderIsNamedAndWaitedForWhenItQuits) {
    TempDir dir;
    const std::string path = dir / "editor.lock";
    // Both locks live in this one process, yet the second is still refused. Holding depends on the
    // InstanceLock object, not on the process.
    InstanceLock holder(path);
    ASSERT_EQ(holder.tryAcquire(), InstanceLock::State::Acquired);

    InstanceLock later(path);
    EXPECT_EQ(later.tryAcquire(), InstanceLock::State::Held);
    // The holder is reported by the process id and user id of this process, which took the lock
    // first.
    EXPECT_EQ(later.holder().pid, ::getpid());
    EXPECT_EQ(later.holder().uid, ::geteuid());
    EXPECT_FALSE(later.holder().closing);

    const auto until =
        std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'123));
    // markClosing has the holder announce that it is quitting and by when. A later attempt still
    // finds the lock Held, now with closing set and the same time.
    holder.markClosing(until);
    EXPECT_EQ(later.tryAcquire(), InstanceLock::State::Held);
    EXPECT_TRUE(later.holder().closing);
    EXPECT_EQ(later.holder().until, until);
    // flockHolder names the process holding the lock on the file, here this one.
    EXPECT_EQ(flockHolder(path), ::getpid());
}

TEST(InstanceLock, AnotherUsersFileIsJudgedByItsLockReadableOrNot) {
    if (::geteuid() != 0) GTEST_SKIP() << "making another user's file needs root";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string folder = dir / "data", path = folder + "/editor.lock";
    std::filesystem::create_directory(folder);
    ::chown(folder.c_str(), 65534, 65534);  // the person's own storage folder
    struct Case {
        const char* name;
        mode_t mode;
        bool held;  // a running process of root's holds it
    };
    const Case cases[] = {
        {"readable, left by a crashed editor", 0644, false},
        {"unreadable, left by a crashed editor", 0600, false},
        {"readable, root's editor runs", 0644, true},
        {"unreadable, root's editor runs", 0600, true},
    };
    for (const auto& c : cases) {
        // Each case starts with no file, so the mode set below applies to a file that root has
        // just made.
        std::filesystem::remove(path);
        std::optional<InstanceLock> root;
        root.emplace(path);
        // Root acquires first and so owns the file; the chmod decides whether the unprivileged
        // user can read it.
        ASSERT_EQ(root->tryAcquire(), InstanceLock::State::Acquired) << c.name;
        ::chmod(path.c_str(), c.mode);
        if (!c.held) root.reset();  // it ended, leaving its file
        // asUnprivileged runs the lambda as another user and gives no value when it cannot.
        const auto seen = testing::asUnprivileged([&] {
            InstanceLock mine(path);
            const auto state = mine.tryAcquire();
            std::string text = state == InstanceLock::State::Acquired ? "acquired"
                               : state == InstanceLock::State::Held   ? "held"
                                                                      : "other: " + mine.problem();
            // State, holder pid and holder name are joined with '|', so a single comparison checks
            // all three.
            text += "|" + std::to_string(mine.holder().pid) + "|" + mine.holder().user;
            return text;
        });
        ASSERT_TRUE(seen) << c.name;
        // A running holder is named with root's pid and name even when the file is unreadable. An
        // ended one is taken over, and "acquired|" is 9 characters, whatever pid follows.
        if (c.held)
            EXPECT_EQ(*seen, "held|" + std::to_string(::getpid()) + "|root") << c.name;
        else
            EXPECT_EQ(seen->substr(0, 9), "acquired|") << c.name << ": " << *seen;
    }
}

TEST(InstanceLock, AFolderThatTakesNoFileGivesNoLock) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string folder = dir / "data";
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0555);
    const auto seen = testing::asUnprivileged([&] {
        InstanceLock lock(folder + "/editor.lock");
        return std::string(lock.tryAcquire() == InstanceLock::State::Unavailable ? "unavailable"
                                                                                 : "other") +
               "|" + lock.problem();
    });
    if (!seen) GTEST_SKIP() << "cannot run as an unprivileged user here";
    // problem() names the path that could not be made, followed by the system's error text.
    EXPECT_EQ(*seen, "unavailable|cannot make " + folder +
                         "/editor.lock: Permission denied (os error 13)");
}

}  // namespace
}  // namespace velmo
