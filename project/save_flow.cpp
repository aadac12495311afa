/*
 * Prepares save requests for projects and PDFs, asks the host where to save, and turns a written
 * path into the project's new name. A request feeds askSavePath, a successful write of the chosen
 * path gives savedAs, and takeSavedName passes that name to the store; stripKnownExtension is how
 * a path becomes the name.
 */
#include "project/save_flow.hpp"

#include "engine/text.hpp"
#include "project/document.hpp"

#include <algorithm>
#include <cctype>

namespace velmo {

std::optional<std::string> askSavePath(HostBridge& host, const SaveRequest& request) {
    const std::string typeName =
        request.extensions.empty() ? "" : asciiUpper(request.extensions[0]);
    return host.saveDialog(request.suggestedName, {{typeName, request.extensions}});
}

SaveResult savedAs(const std::string& path) {
    SaveResult result;
    result.saved = true;
    // A path whose file part is only an extension, such as "/tmp/.vlmo", strips to nothing, so no
    // name is set and takeSavedName keeps the old one.
    if (std::string name = stripKnownExtension(path); !name.empty()) result.name = std::move(name);
    return result;
}

SaveRequest projectSaveRequest(const std::string& projectName, const std::vector<Page>& pages) {
    SaveRequest request;
    request.suggestedName = (projectName.empty() ? "project" : projectName) + ".vlmo";
    request.data = projectToJson(projectName, pages);
    request.mime = "application/json";
    request.extensions = {"vlmo"};
    return request;
}

SaveRequest pdfSaveRequest(const std::string& projectName, std::string bytes) {
    SaveRequest request;
    request.suggestedName = (projectName.empty() ? "project" : projectName) + ".pdf";
    request.data = std::move(bytes);
    request.mime = "application/pdf";
    request.extensions = {"pdf"};
    return request;
}

void takeSavedName(ProjectStore& store, const SaveResult& result) {
    if (result.saved && result.name) store.setFilename(*result.name);
}

std::string stripKnownExtension(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string low = asciiLower(name);
    // "C:\Plans\Week.VLMO" gives "Week": the test runs on a lower-case copy and the cut on the
    // original, and only one extension goes, so "a.json.pdf" gives "a.json".
    for (const char* ext : {".vlmo", ".json", ".pdf"}) {
        const std::string e = ext;
        if (low.size() >= e.size() && low.compare(low.size() - e.size(), e.size(), e) == 0) {
            name.resize(name.size() - e.size());
            break;
        }
    }
    return name;
}

}  // namespace velmo
