/*
 * Reads a project file through readFileBytes and projectFromJson, and for the editor's Open also
 * refuses a project over the page limit.
 */
#include "project/project_file.hpp"

#include "project/posix_file.hpp"

namespace velmo {

ProjectReadResult readProjectFile(const std::string& path) {
    ProjectReadResult result;
    const auto bytes = readFileBytes(path, &result.error);
    if (!bytes) return result;
    std::string_view text = *bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return projectFromJson(toValidUtf8(text));
}

ProjectReadResult openProjectFile(const std::string& path) {
    ProjectReadResult result = readProjectFile(path);
    if (result.project) {
        // The refusal takes the place of the read's result: no project, and the reason as the
        // error.
        if (auto refusal = editorRefusal(*result.project)) return {std::nullopt, *refusal, {}};
    }
    return result;
}

}  // namespace velmo
