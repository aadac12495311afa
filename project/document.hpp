#pragma once
// The project document: the JSON text of .vlmo files and of the autosave entry.

#include "project/project.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

inline constexpr std::string_view kNotAProjectMessage =
    "The file does not contain a valid Velmo Studio project.";

// Documents nest a few levels; anything deeper than this is refused unread.
inline constexpr int kMaxJsonDepth = 256;

// {"app": "velmo", "version": 1, "filename": name, "pages": [...]}, indented by two
// spaces, no line break after the final brace.
std::string projectToJson(const std::string& projectName, const std::vector<Page>& pages);

struct ProjectReadResult {
    std::optional<Project> project;  // set on success
    std::string error;               // the reason otherwise
};

// Reads a document: any JSON object with a non-empty `pages` array. Pages are taken as
// stored; a missing, empty or non-text `filename` gives "my-project".
ProjectReadResult projectFromJson(std::string_view text);

// Parses JSON text, refusing nesting deeper than kMaxJsonDepth. Nothing on failure,
// with the parser's message in `error`.
std::optional<Json> parseJson(std::string_view text, std::string* error = nullptr);

}  // namespace velmo
