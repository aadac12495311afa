#include "host/file_io.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmo {

namespace {

// Closes a descriptor and removes the temporary file unless the write was committed.
class TempFile {
public:
    TempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }
    void commit() { committed_ = true; }

private:
    int fd_;
    std::string path_;
    bool committed_ = false;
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

}  // namespace

std::string osErrorText(int errnum) {
    return std::string(std::strerror(errnum)) + " (os error " + std::to_string(errnum) + ")";
}

std::optional<std::string> write_file_bytes(const std::string& requested, std::string_view bytes) {
    if (requested.empty()) return osErrorText(ENOENT);

    // Write through a symbolic link to the file it names, as truncating in place would.
    std::string path = requested;
    char resolved[PATH_MAX];
    struct stat linkInfo {};
    if (::lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode) &&
        ::realpath(path.c_str(), resolved))
        path = resolved;

    mode_t mode = 0666 & ~currentUmask();
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return osErrorText(EISDIR);
        // Renaming would replace a file the user may not write to; refuse as opening would.
        if (::access(path.c_str(), W_OK) != 0) return osErrorText(errno);
        mode = info.st_mode & 07777;
    }

    const std::string folder = folderOf(path);
    std::string name = path.substr(path.find_last_of('/') + 1);
    std::string pattern = folder + "/." + name + ".tmp-XXXXXX";
    std::string buf = pattern;
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) return osErrorText(errno);
    TempFile tmp(fd, buf);

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(tmp.fd(), data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return osErrorText(errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fchmod(tmp.fd(), mode) != 0) return osErrorText(errno);
    if (::fsync(tmp.fd()) != 0) return osErrorText(errno);
    if (tmp.close() != 0) return osErrorText(errno);
    if (::rename(tmp.path().c_str(), path.c_str()) != 0) return osErrorText(errno);
    tmp.commit();

    // Make the rename itself durable.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

std::optional<std::string> readFileBytes(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = osErrorText(errno);
        return std::nullopt;
    }
    std::string out;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = osErrorText(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace velmo
