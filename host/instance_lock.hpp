#pragma once
// The lock one running editor holds on its storage folder: a file locked with flock(2), so
// that the kernel lets go of it when its process ends, however it ends. Whether a lock
// file left behind is stale is decided by that lock alone, never by what the file holds:
// an empty or garbled file, or one a crashed editor of another user left, is taken over.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace velmo {

class InstanceLock {
  public:
    // Who holds the lock, as far as can be seen.
    struct Holder {
        long pid = 0;          // 0 when unknown
        uid_t uid = 0;         // the owner of the lock file
        std::string user;      // that owner's name, or the number
        bool closing = false;  // the holder is quitting and will let go by `until`
        std::chrono::system_clock::time_point until{};
    };

    enum class State {
        Acquired,     // this process holds it now
        Held,         // a running process holds it (holder())
        Unavailable,  // no lock can be made here (a read-only folder); problem() says why
        Blocked,      // a file that cannot be judged or replaced is in the way; problem()
    };

    explicit InstanceLock(std::string path);
    ~InstanceLock();  // lets go; the file stays, for a later start to take over
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State tryAcquire();
    bool acquired() const { return fd_ >= 0; }
    const Holder& holder() const { return holder_; }
    const std::string& problem() const { return problem_; }
    const std::string& path() const { return path_; }

    // Tells later starts that this holder is quitting and lets go by `until`.
    void markClosing(std::chrono::system_clock::time_point until);

  private:
    State judge(int fd, bool ours);
    void readHolder(const std::string& text);
    void noteHolderUser();

    std::string path_;
    int fd_ = -1;
    Holder holder_;
    std::string problem_;
};

// The process holding a flock(2) lock on the file, from the kernel's table of locks; 0 when
// none holds one or the table cannot be read.
long flockHolder(const std::string& path);

}  // namespace velmo
