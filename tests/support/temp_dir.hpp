/*
 * Creates a uniquely named folder under the system temp directory and removes it, with its
 * contents, on destruction. `readFile` and `writeFile` move whole files as raw bytes.
 */
#pragma once
// A fresh folder for a test, removed with everything in it afterwards.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <cstdlib>

namespace velmo::testing {

class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmo-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place and creates the folder, readable only by its owner.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form keeps the destructor from throwing.
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Only builds the path; nothing is created.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A file that cannot be opened reads as empty text.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    // Creates the file or empties an existing one before writing.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace velmo::testing
