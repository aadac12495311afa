#include "project/document.hpp"

#include <algorithm>

namespace velmo {

namespace {

// Deepest nesting of arrays and objects in JSON text, strings skipped.
int nestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}')
            --depth;
    }
    return deepest;
}

}  // namespace

std::string projectToJson(const std::string& projectName, const std::vector<Page>& pages) {
    Json doc = {{"app", "velmo"}, {"version", 1}, {"filename", projectName}};
    Json list = Json::array();
    for (const Page& p : pages)
        list.push_back(p.data());
    doc["pages"] = std::move(list);
    return toJsonText(doc, 2);
}

std::optional<Json> parseJson(std::string_view text, std::string* error) {
    if (nestingDepth(text) > kMaxJsonDepth) {
        if (error) *error = "The file nests its values too deeply to be read.";
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

ProjectReadResult projectFromJson(std::string_view text) {
    ProjectReadResult result;
    auto doc = parseJson(text, &result.error);
    if (!doc) return result;
    if (!doc->is_object()) {
        result.error = kNotAProjectMessage;
        return result;
    }
    const auto pages = doc->find("pages");
    if (pages == doc->end() || !pages->is_array() || pages->empty()) {
        result.error = kNotAProjectMessage;
        return result;
    }
    Project project;
    const auto name = doc->find("filename");
    if (name != doc->end() && name->is_string() && !name->get_ref<const std::string&>().empty())
        project.filename = name->get<std::string>();
    project.pages.reserve(pages->size());
    for (auto& p : *pages)
        project.pages.push_back(Page{std::move(p)});
    result.project = std::move(project);
    return result;
}

}  // namespace velmo
