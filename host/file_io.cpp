#include "host/file_io.hpp"

#include "project/posix_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace velmo {

namespace {

// A name in the target's folder that the caller removes unless it was renamed into place.
class TempName {
  public:
    ~TempName() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    void hold(std::string path) { path_ = std::move(path); }
    const std::string& path() const { return path_; }
    void release() { path_.clear(); }

  private:
    std::string path_;
};

mode_t currentUmask() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<std::string> writeAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return osErrorText(errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

// Pipes, terminals and devices are written in place: renaming over them would replace the
// device node with a plain file.
std::optional<std::string> writeInPlace(const std::string& path, std::string_view bytes) {
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.get() < 0) return osErrorText(errno);
    if (auto error = writeAll(fd.get(), bytes)) return error;
    if (fd.close() != 0) return osErrorText(errno);
    return std::nullopt;
}

// An unnamed file in `folder` (nothing is left behind if the process dies while writing),
// or, where the file system has no unnamed files, a named temporary one held by `name`.
int openTemporary(const std::string& folder, TempName& name) {
    // An unnamed file is given its name through /proc, which a bare chroot may not have.
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    }
    // A short fixed prefix: the target's own name may already be as long as names can be.
    std::string pattern = folder + "/.velmo-XXXXXX";
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0) name.hold(std::move(pattern));
    return named;
}

// Gives the unnamed file a temporary name in `folder`, to be renamed over the target.
std::optional<std::string> linkTemporary(int fd, const std::string& folder, TempName& name) {
    static std::atomic<unsigned> counter{0};
    const std::string source = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate =
            folder + "/.velmo-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            name.hold(std::move(candidate));
            return std::nullopt;
        }
        if (errno != EEXIST) return osErrorText(errno);
    }
    return osErrorText(EEXIST);
}

// The name a path ends at once symbolic links are followed; that file need not exist.
// Nothing, with the reason in `error`, for a loop or a link that cannot be read.
std::optional<std::string> followLinks(std::string path, int& error) {
    for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit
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

}  // namespace

std::optional<std::string> write_file_bytes(const std::string& requested, std::string_view bytes) {
    if (requested.empty()) return osErrorText(ENOENT);

    // Write through a symbolic link to the file it names, as truncating in place would: the
    // link stays, and a link to a missing file makes that file.
    int linkError = 0;
    const auto followed = followLinks(requested, linkError);
    if (!followed) return osErrorText(linkError);
    const std::string& path = *followed;

    mode_t mode = 0666 & ~currentUmask();
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return osErrorText(EISDIR);
        if (!S_ISREG(info.st_mode)) return writeInPlace(path, bytes);
        // Renaming would replace a file the user may not write to; refuse as opening would.
        if (::access(path.c_str(), W_OK) != 0) return osErrorText(errno);
        mode = info.st_mode & 07777;
    }

    const std::string folder = folderOf(path);
    TempName name;
    FileDescriptor fd(openTemporary(folder, name));
    if (fd.get() < 0) return osErrorText(errno);
    if (auto error = writeAll(fd.get(), bytes)) return error;
    if (::fchmod(fd.get(), mode) != 0) return osErrorText(errno);
    if (::fsync(fd.get()) != 0) return osErrorText(errno);
    if (name.path().empty())
        if (auto error = linkTemporary(fd.get(), folder, name)) return error;
    if (fd.close() != 0) return osErrorText(errno);
    if (::rename(name.path().c_str(), path.c_str()) != 0) return osErrorText(errno);
    name.release();

    // Make the rename itself durable.
    if (const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        dir.get() >= 0)
        ::fsync(dir.get());
    return std::nullopt;
}

}  // namespace velmo
