#pragma once
// Saving bytes through the host: its save dialog, then its file writer.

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

// Asks the host for a path (one filter named by the first extension in capitals), then
// writes the data there. Cancelling saves nothing; a failed write returns its error.
SaveResult saveBytes(HostBridge& host, const SaveRequest& request);

// The two halves of saveBytes, for a caller that writes away from the thread that shows the
// dialog: the host's save dialog for the request (nothing when cancelled), and the result
// of a successful write to the chosen path.
std::optional<std::string> askSavePath(HostBridge& host, const SaveRequest& request);
SaveResult savedAs(const std::string& path);

// The request that saves a project document under the project name (or "project") +
// ".vlmo"; the text is made at once.
SaveRequest projectSaveRequest(const std::string& projectName, const std::vector<Page>& pages);

// The project document under the project name (or "project") + ".vlmo". The text is
// made before the dialog opens.
SaveResult saveProject(HostBridge& host, const std::string& projectName,
                       const std::vector<Page>& pages);

// After a project save: the chosen file's name becomes the project name when the save
// succeeded and a name is known; otherwise the name stays.
void takeSavedName(ProjectStore& store, const SaveResult& result);

// The last path component (after the last slash or backslash) without one trailing
// ".vlmo", ".json" or ".pdf" in any letter case.
std::string stripKnownExtension(const std::string& path);

}  // namespace velmo
