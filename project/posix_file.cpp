#include "project/posix_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace velmo {

namespace {

// Why a file that is not a regular one is not read.
std::string notRegularText(mode_t mode) {
    if (S_ISDIR(mode)) return osErrorText(EISDIR);
    const char* kind = S_ISFIFO(mode)   ? "a pipe"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "a special file";
    return std::string("The file is ") + kind + ", not a regular file.";
}

std::string sizeText(std::uintmax_t bytes) {
    constexpr std::uintmax_t mib = std::uintmax_t{1} << 20;
    if (bytes < mib) return std::to_string(bytes) + " bytes";
    return std::to_string((bytes + mib - 1) / mib) + " MiB";  // rounded up: never below the limit
}

std::string tooLargeText(std::uintmax_t size, std::size_t limit) {
    return "The file is too large to open (" + sizeText(size) + "; the limit is " +
           sizeText(limit) + ").";
}

}  // namespace

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
}

std::string osErrorText(int errnum) {
    return std::string(std::strerror(errnum)) + " (os error " + std::to_string(errnum) + ")";
}

std::optional<std::string> readFileBytes(const std::string& path, std::string* error,
                                         std::size_t limit) {
    const auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    // Non-blocking, so that opening a pipe without a writer returns at once; what was
    // opened is then judged by the descriptor itself, not by the name.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return fail(osErrorText(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return fail(osErrorText(errno));
    if (!S_ISREG(info.st_mode)) return fail(notRegularText(info.st_mode));
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > limit) return fail(tooLargeText(size, limit));

    std::string out(static_cast<std::size_t>(size), '\0');
    std::size_t filled = 0;
    for (;;) {
        // The file may have grown since: read one byte past the limit to notice.
        if (filled == out.size()) {
            if (out.size() > limit) return fail(tooLargeText(out.size(), limit));
            out.resize(std::min(limit + 1, out.size() + (std::size_t{1} << 16)));
        }
        const ssize_t n = ::read(fd.get(), out.data() + filled, out.size() - filled);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(osErrorText(errno));
        }
        filled += static_cast<std::size_t>(n);
    }
    if (filled > limit) return fail(tooLargeText(filled, limit));
    out.resize(filled);
    return out;
}

}  // namespace velmo
