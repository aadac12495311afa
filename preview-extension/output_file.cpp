#include "preview-extension/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace velmo::quicklook {

namespace {

std::string errorText(int errnum) {
    return std::strerror(errnum);
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

// A name in the target's folder, removed unless it was renamed into place.
class TemporaryName {
  public:
    ~TemporaryName() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    void hold(std::string path) { path_ = std::move(path); }
    const std::string& path() const { return path_; }
    void release() { path_.clear(); }

  private:
    std::string path_;
};

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a path ends at once symbolic links are followed; that file need not exist.
std::optional<std::string> followLinks(std::string path, int& error) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT) return path;
            error = errno;
            return std::nullopt;
        }
        if (!S_ISLNK(info.st_mode)) return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size()) {
            error = n < 0 ? errno : ENAMETOOLONG;
            return std::nullopt;
        }
        target.resize(static_cast<std::size_t>(n));
        path = target.starts_with('/') ? target : folderOf(path) + "/" + target;
    }
    error = ELOOP;
    return std::nullopt;
}

std::optional<std::string> writeAll(int fd, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errorText(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

// Devices and pipes are written in place: renaming over them would replace the node.
std::optional<std::string> writeInPlace(const std::string& path, std::string_view bytes) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.get() < 0) return errorText(errno);
    if (auto error = writeAll(fd.get(), bytes)) return error;
    if (fd.close() != 0) return errorText(errno);
    return std::nullopt;
}

// An unnamed file in `folder`, or where the file system has none, a named one held by
// `name`. Short fixed names: the target's own name may be as long as names can be.
int openTemporary(const std::string& folder, TemporaryName& name) {
    // An unnamed file is given its name through /proc, which a bare chroot may not have.
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    }
    std::string pattern = folder + "/.preview-XXXXXX";
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0) name.hold(std::move(pattern));
    return named;
}

std::optional<std::string> linkTemporary(int fd, const std::string& folder, TemporaryName& name) {
    static std::atomic<unsigned> counter{0};
    const std::string source = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate =
            folder + "/.preview-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            name.hold(std::move(candidate));
            return std::nullopt;
        }
        if (errno != EEXIST) return errorText(errno);
    }
    return errorText(EEXIST);
}

}  // namespace

std::optional<std::string> writeWholeFile(const std::string& requested, std::string_view bytes) {
    if (requested.empty()) return errorText(ENOENT);
    int linkError = 0;
    const auto followed = followLinks(requested, linkError);
    if (!followed) return errorText(linkError);
    const std::string& path = *followed;

    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) return errorText(EISDIR);
        if (!S_ISREG(existing.st_mode)) return writeInPlace(path, bytes);
        // Renaming would replace a file the user may not write to; refuse as opening would.
        if (::access(path.c_str(), W_OK) != 0) return errorText(errno);
        mode = existing.st_mode & 07777;
    }

    const std::string folder = folderOf(path);
    TemporaryName name;
    Descriptor fd(openTemporary(folder, name));
    if (fd.get() < 0) return errorText(errno);
    if (auto error = writeAll(fd.get(), bytes)) return error;
    if (::fchmod(fd.get(), mode) != 0) return errorText(errno);
    if (::fsync(fd.get()) != 0) return errorText(errno);
    if (name.path().empty())
        if (auto error = linkTemporary(fd.get(), folder, name)) return error;
    if (fd.close() != 0) return errorText(errno);
    if (::rename(name.path().c_str(), path.c_str()) != 0) return errorText(errno);
    name.release();
    return std::nullopt;
}

}  // namespace velmo::quicklook
