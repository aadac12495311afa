#pragma once
// What another program does to the storage while a test runs: holds its write lock, or
// leaves no room on the disk it is on.

#include "support/sqlite_probe.hpp"
#include "support/temp_dir.hpp"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace velmo::testing {

// A second connection that holds the storage's write lock until released or gone, as
// another program in the middle of a long write does.
class HeldWriteLock {
  public:
    explicit HeldWriteLock(const std::string& path) : probe_(path) {
        held_ = probe_.exec("BEGIN IMMEDIATE");
    }
    ~HeldWriteLock() { release(); }
    HeldWriteLock(const HeldWriteLock&) = delete;
    HeldWriteLock& operator=(const HeldWriteLock&) = delete;

    bool held() const { return held_; }
    void release() {
        if (held_) probe_.exec("COMMIT");
        held_ = false;
    }

  private:
    SqliteProbe probe_;
    bool held_ = false;
};

// A small file system of its own (a tmpfs), which a test can fill to the last byte. Only
// root may mount one; `reason()` says why there is none.
class TinyDisk {
  public:
    explicit TinyDisk(const char* size = "size=512k") {
        if (::geteuid() != 0) {
            reason_ = "mounting a small file system needs root";
            return;
        }
        if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, size) != 0) {
            reason_ = std::string("cannot mount a small file system: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~TinyDisk() {
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    std::string operator/(const std::string& name) const { return dir_ / name; }

    // Takes every byte left.
    void fill() {
        std::ofstream filler(dir_ / "filler", std::ios::binary | std::ios::app);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    }
    void free() { ::unlink((dir_ / "filler").c_str()); }

  private:
    TempDir dir_;
    bool mounted_ = false;
    std::string reason_;
};

}  // namespace velmo::testing
