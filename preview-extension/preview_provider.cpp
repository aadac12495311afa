/*
 * Reads a project file for preview and turns it into the HTML summary. decodePreviewFile opens the
 * file without blocking and accepts only a regular file within the limit. It streams the file
 * through decodeVlmoStream with a reader that stops one byte past the limit. unpreviewableReason
 * applies the same kind and size checks but returns a message and reads nothing. providePreview
 * and previewFromData both go through previewOf, so a file that cannot be read or decoded still
 * gets a page with its file name as title and the empty notebook row.
 */
#include "preview-extension/preview_provider.hpp"

#include "preview-extension/preview_document.hpp"
#include "preview-extension/vlmo_doc.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace velmo::quicklook {

namespace {

// Owns one descriptor and closes it when destroyed if it is non-negative; copying is deleted so
// that only one owner closes it.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

std::optional<VlmoDoc> decodePreviewFile(const std::string& path, std::size_t limit) {
    // Non-blocking, so that opening a FIFO does not wait for a writer; it is refused below.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) return std::nullopt;
    struct stat info {};
    // Devices and pipes may never end; only regular files have a size to check.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // The size is checked before any read, so an oversized file is refused without being read.
    if (static_cast<std::uintmax_t>(info.st_size) > limit) return std::nullopt;
    // The file may grow while it is read: past the limit, reading fails.
    std::size_t total = 0;
    return decodeVlmoStream([&](char* buffer, std::size_t size) -> long {
        for (;;) {
            // Asks for at most one byte past the limit. For example, with limit 10 and total 10 it
            // asks for 1 byte; if one arrives, total becomes 11 and the block reports failure.
            const ssize_t n = ::read(file.get(), buffer, std::min(size, limit + 1 - total));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return -1;
            total += static_cast<std::size_t>(n);
            // A zero read passes through as the end of the stream.
            return total > limit ? -1 : static_cast<long>(n);
        }
    });
}

std::optional<std::string> unpreviewableReason(const std::string& path, std::size_t limit) {
    // O_NOCTTY keeps a terminal device opened here from becoming the controlling terminal.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0) return std::nullopt;
    if (!S_ISREG(info.st_mode)) {
        const char* kind = S_ISDIR(info.st_mode)    ? "a directory"
                           : S_ISFIFO(info.st_mode) ? "a pipe"
                           : S_ISCHR(info.st_mode)  ? "a character device"
                           : S_ISBLK(info.st_mode)  ? "a block device"
                           : S_ISSOCK(info.st_mode) ? "a socket"
                                                    : "a special file";
        return std::string("The file is ") + kind + ", not a regular file.";
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size <= limit) return std::nullopt;
    const auto mib = [](std::uintmax_t bytes) {
        // Rounds up to whole MiB: 64 MiB plus one byte shows as 65 MiB.
        return std::to_string((bytes + (std::uintmax_t{1} << 20) - 1) >> 20) + " MiB";
    };
    return "The file is too large to preview (" + mib(size) + "; the limit is " + mib(limit) + ").";
}

namespace {

std::string previewOf(const std::optional<VlmoDoc>& doc, std::string_view fileLocation) {
    std::span<const VlmoPage> pages;
    if (doc && doc->pages) pages = *doc->pages;
    // Without a decoded document, no pages are listed and none are counted as more.
    return buildPreviewDocument(previewTitle(doc, fileLocation), pages, doc ? doc->morePages : 0);
}

}  // namespace

std::string previewFromData(std::string_view data, std::string_view fileLocation) {
    return previewOf(decodeVlmoDoc(data), fileLocation);
}

PreviewReply PreviewProvider::providePreview(const PreviewRequest& request) const {
    PreviewReply reply;
    reply.contentType = ContentType::html;
    reply.preferredContentSize = {760, 560};
    reply.data = previewOf(decodePreviewFile(request.fileLocation), request.fileLocation);
    return reply;
}

}  // namespace velmo::quicklook
