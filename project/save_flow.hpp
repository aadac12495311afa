#pragma once
// The pieces of saving through the host: the request a project or a PDF makes, the host's
// save dialog, and what a written path means for the project's name. The editor's document
// runs them as one flow (the dialog here, the writing on a thread of its own).

#include "project/page.hpp"
#include "project/store.hpp"

#include <optional>
#include <string>
#include <vector>

namespace velmo {

struct FileFilter {
    std::string name;                     // shown by the dialog, e.g. "VLMO"
    std::vector<std::string> extensions;  // without dot
    bool operator==(const FileFilter&) const = default;
};

// What the host offers the editor for saving.
class HostBridge {
  public:
    virtual ~HostBridge() = default;
    // The save dialog: the chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> saveDialog(const std::string& defaultPath,
                                                  const std::vector<FileFilter>& filters) = 0;
    // Writes the file; nothing on success, else the system's error text.
    virtual std::optional<std::string> write_file_bytes(const std::string& path,
                                                        const std::string& contents) = 0;
};

struct SaveRequest {
    std::string suggestedName;            // file name with extension
    std::string data;                     // the bytes (text as UTF-8)
    std::string mime;                     // "application/json", "application/pdf"
    std::vector<std::string> extensions;  // without dot; the first names the file type
};

struct SaveResult {
    bool saved = false;                // a file was written
    std::optional<std::string> name;   // the chosen file's name without its extension
    std::optional<std::string> error;  // the host's message when its write failed
};

// The program always runs inside its host.
inline bool hostAvailable(const HostBridge* host) {
    return host != nullptr;
}

// The host's save dialog for the request (one filter named by the first extension in
// capitals): the chosen path, or nothing when cancelled.
std::optional<std::string> askSavePath(HostBridge& host, const SaveRequest& request);
// The result of a successful write to the chosen path.
SaveResult savedAs(const std::string& path);

// The request that saves a project document under the project name (or "project") +
// ".vlmo"; the text is made at once.
SaveRequest projectSaveRequest(const std::string& projectName, const std::vector<Page>& pages);

// The request that saves a finished PDF under the project name (or "project") + ".pdf".
SaveRequest pdfSaveRequest(const std::string& projectName, std::string bytes);

// After a project save: the chosen file's name becomes the project name when the save
// succeeded and a name is known; otherwise the name stays.
void takeSavedName(ProjectStore& store, const SaveResult& result);

// The last path component (after the last slash or backslash) without one trailing
// ".vlmo", ".json" or ".pdf" in any letter case.
std::string stripKnownExtension(const std::string& path);

}  // namespace velmo
