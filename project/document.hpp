#pragma once
// The project document: the JSON text of .vlmo files and of the autosave entry.

#include "project/project.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

inline constexpr std::string_view kNotAProjectMessage =
    "The file does not contain a valid Velmo Studio project.";

// Documents nest a few levels; anything deeper than this is refused.
inline constexpr int kMaxJsonDepth = 256;
// Values (numbers, texts, lists, objects ...) one text may hold. A page holds a few dozen,
// so this is several times the most pages a document may draw. It bounds the time and the
// memory of the tree: a file of nothing but tiny values would take twenty times its size.
inline constexpr std::size_t kMaxJsonValues = 1'000'000;

// {"app": "velmo", "version": 1, "filename": name, "pages": [...]}, indented by two
// spaces, no line break after the final brace.
std::string projectToJson(const std::string& projectName, const std::vector<Page>& pages);

struct ProjectReadResult {
    std::optional<Project> project;  // set on success
    std::string error;               // the reason otherwise
    // What reading changed, for the person to hear of once; empty when nothing.
    std::string notice;
};

// Reads a document: any JSON object with a non-empty `pages` array. Pages are taken as
// stored, but for their ids (see givePagesUniqueIds); a missing, empty or non-text
// `filename` gives "my-project".
ProjectReadResult projectFromJson(std::string_view text);

// Gives every page without a text id, or with the id of a page before it, a fresh one: a
// page is selected, changed and deleted by its id, so each needs its own. A missing id goes
// first among the page's members; anything else stays as it was. How many were given one.
std::size_t givePagesUniqueIds(std::vector<Page>& pages);

// Pages on the clipboard: an array of page objects, indented by two spaces as in a file.
std::string pagesToClipboardText(const std::vector<Page>& pages);

struct PagesReadResult {
    std::vector<Page> pages;  // none when the text holds no pages
    std::string error;        // why not, for the person
};

// Pages from text: an array of page objects each naming its template, or a whole project
// document. Every page read gets a fresh id, as it joins a project that may hold its own.
PagesReadResult pagesFromClipboardText(std::string_view text, const std::vector<Page>& taken = {});

// Parses JSON text, refusing nesting deeper than kMaxJsonDepth and more than kMaxJsonValues
// values. Members keep their order; of members with the same name, the first one's place
// holds the last one's value. Time and memory grow in proportion to the text, however
// many members an object has. Nothing on failure, with a sentence in `error` that says
// what is wrong and where, for example "The text is not valid JSON: unexpected character
// 'h' at line 3, column 14."
std::optional<Json> parseJson(std::string_view text, std::string* error = nullptr);

}  // namespace velmo
