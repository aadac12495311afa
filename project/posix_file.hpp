#pragma once
// Plain file reading on POSIX descriptors, with the system's error texts.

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

// Reads a whole file; nothing on failure, with the error text in `error`.
std::optional<std::string> readFileBytes(const std::string& path, std::string* error = nullptr);

}  // namespace velmo
