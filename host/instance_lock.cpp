#include "host/instance_lock.hpp"

#include "project/posix_file.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace velmo {

namespace {

std::string userName(uid_t uid) {
    if (const passwd* pw = ::getpwuid(uid); pw && pw->pw_name) return pw->pw_name;
    return std::to_string(uid);
}

std::string readAll(int fd) {
    std::string text;
    char buf[256];
    for (ssize_t n; text.size() < 4096 &&
                    (n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(text.size()))) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    return text;
}

bool sameFile(int fd, const std::string& path) {
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

}  // namespace

long flockHolder(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    char id[64];
    std::snprintf(id, sizeof id, "%02x:%02x:%llu", ::major(info.st_dev), ::minor(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    std::ifstream table("/proc/locks");
    for (std::string line; std::getline(table, line);) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
        std::istringstream fields(line);
        std::string number, kind, mode, access, file;
        long pid = 0;
        if (fields >> number >> kind >> mode >> access >> pid >> file && kind == "FLOCK" &&
            file == id && pid > 0)
            return pid;
    }
    return 0;
}

InstanceLock::InstanceLock(std::string path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

void InstanceLock::readHolder(const std::string& text) {
    // "<pid>\n", then "closing <milliseconds since the epoch>\n" once the holder quits.
    std::istringstream lines(text);
    long pid = 0;
    if (lines >> pid && pid > 0 && holder_.pid == 0) holder_.pid = pid;
    std::string word;
    long long until = 0;
    if (lines >> word >> until && word == "closing") {
        holder_.closing = true;
        holder_.until = std::chrono::system_clock::time_point(std::chrono::milliseconds(until));
    }
}

InstanceLock::State InstanceLock::judge(int fd, bool ours) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (!sameFile(fd, path_)) {  // replaced since it was opened: look again
            ::close(fd);
            return State::Unavailable;
        }
        if (ours) {
            fd_ = fd;
            const std::string text = std::to_string(::getpid()) + "\n";
            if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, text.data(), text.size(), 0) < 0) {
                // The lock holds whatever the file says.
            }
            return State::Acquired;
        }
        // Nobody holds another user's file: left by a process that ended. Removed while
        // still locked, so that no other start takes it meanwhile; then made anew.
        const bool gone = ::unlink(path_.c_str()) == 0 || errno == ENOENT;
        const int error = errno;
        ::close(fd);
        if (gone) return State::Unavailable;
        problem_ = "the lock file " + path_ + " of user " + holder_.user +
                   " is in the way and cannot be removed: " + osErrorText(error);
        return State::Blocked;
    }
    const int error = errno;
    holder_.pid = flockHolder(path_);
    readHolder(readAll(fd));
    ::close(fd);
    if (error != EWOULDBLOCK) {
        problem_ = "cannot lock " + path_ + ": " + osErrorText(error);
        return State::Blocked;
    }
    noteHolderUser();
    return State::Held;
}

void InstanceLock::noteHolderUser() {
    // The user of the process, where it can be seen, rather than the file's owner.
    struct stat info {};
    if (holder_.pid > 0 && ::stat(("/proc/" + std::to_string(holder_.pid)).c_str(), &info) == 0) {
        holder_.uid = info.st_uid;
        holder_.user = userName(info.st_uid);
    }
}

InstanceLock::State InstanceLock::tryAcquire() {
    if (fd_ >= 0) return State::Acquired;
    for (int attempt = 0; attempt < 8; ++attempt) {
        holder_ = {};
        holder_.uid = ::geteuid();
        problem_.clear();
        struct stat info {};
        const bool exists = ::lstat(path_.c_str(), &info) == 0;
        if (exists) {
            holder_.uid = info.st_uid;
            holder_.user = userName(info.st_uid);
            if (!S_ISREG(info.st_mode)) {
                problem_ = "the lock file " + path_ + " is not a regular file";
                return State::Blocked;
            }
        }
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            const State s = judge(fd, true);
            if (s == State::Unavailable) continue;  // replaced meanwhile: try again
            return s;
        }
        const int error = errno;
        if (!exists) {
            // Nothing to judge: the folder takes no new file.
            problem_ = "cannot make " + path_ + ": " + osErrorText(error);
            return State::Unavailable;
        }
        // Another user's file: judged by its lock, read or not.
        const int reading = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (reading >= 0) {
            const State s = judge(reading, false);
            if (s == State::Unavailable) continue;
            return s;
        }
        if (const long pid = flockHolder(path_); pid > 0) {
            holder_.pid = pid;
            noteHolderUser();
            return State::Held;
        }
        // Unreadable, and no process holds it: left by one that ended.
        if (::unlink(path_.c_str()) == 0 || errno == ENOENT) continue;
        problem_ = "the lock file " + path_ + " of user " + holder_.user +
                   " cannot be read or removed: " + osErrorText(errno);
        return State::Blocked;
    }
    problem_ = "the lock file " + path_ + " keeps changing";
    return State::Blocked;
}

void InstanceLock::markClosing(std::chrono::system_clock::time_point until) {
    if (fd_ < 0) return;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(until.time_since_epoch()).count();
    const std::string text = std::to_string(::getpid()) + "\nclosing " + std::to_string(ms) + "\n";
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, text.data(), text.size(), 0) < 0) {
        // Later starts then wait as for an editor that is starting.
    }
}

}  // namespace velmo
