#include "preview-extension/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace velmo::quicklook {

namespace {

std::string errorText(int errnum) {
    return std::strerror(errnum);
}

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string pattern) : path_(std::move(pattern)) {
        fd_ = ::mkstemp(path_.data());
        if (fd_ < 0) path_.clear();
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }
    int renameTo(const std::string& target) {
        const int rc = ::rename(path_.c_str(), target.c_str());
        if (rc == 0) path_.clear();
        return rc;
    }

  private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace

std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) return errorText(ENOENT);
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return errorText(EISDIR);

    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    TemporaryFile tmp((folder == "." ? "" : folder) + "." + name + ".tmp-XXXXXX");
    if (tmp.fd() < 0) return errorText(errno);

    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(tmp.fd(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errorText(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file private; give it the mode a newly created file would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(tmp.fd(), 0666 & ~mask) != 0) return errorText(errno);
    if (::fsync(tmp.fd()) != 0) return errorText(errno);
    if (tmp.close() != 0) return errorText(errno);
    if (tmp.renameTo(path) != 0) return errorText(errno);
    return std::nullopt;
}

}  // namespace velmo::quicklook
