#pragma once
// Plain file reading on POSIX descriptors, with the system's error texts.

#include <cstddef>
#include <optional>
#include <string>

namespace velmo {

// Owns a file descriptor and closes it.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, returning close()'s result: a failed close can mean lost data.
    int close();

  private:
    int fd_;
};

// "Description (os error N)" for an errno value.
std::string osErrorText(int errnum);

// The largest file any program here reads: projects, style files, previews.
inline constexpr std::size_t kMaxInputFileSize = std::size_t{64} << 20;

// Reads a whole regular file of at most `limit` bytes; nothing on failure, with the reason
// in `error`. Anything else (a directory, a pipe, a device, a larger file) is refused
// without waiting and without reading it: such inputs may never end or may not be worth
// reading.
std::optional<std::string> readFileBytes(const std::string& path, std::string* error = nullptr,
                                         std::size_t limit = kMaxInputFileSize);

}  // namespace velmo
