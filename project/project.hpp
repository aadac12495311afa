#pragma once
// A project (name and pages), the preset expansion and the start-up state.

#include "engine/presets.hpp"
#include "project/page.hpp"

#include <optional>
#include <string>
#include <vector>

namespace velmo {

inline constexpr std::string_view kDefaultProjectName = "my-project";
// What the new-project dialog's name field starts with, and a blank project's name when
// the field is left empty.
inline constexpr std::string_view kNewProjectName = "My project";

struct Project {
    std::string filename{kDefaultProjectName};
    std::vector<Page> pages;
    bool operator==(const Project&) const = default;
};

// One new page per preset page, in order, each with the template's defaults overlaid
// by the preset's parameters and named by the preset or after the template's label.
std::vector<Page> expandPreset(const Preset& preset);

// The name of a project started from the new-project dialog: the typed name without white
// space at its ends; when nothing is left, "My project" for a blank project (no preset),
// else the preset's name.
std::string newProjectName(std::string_view typed, const Preset* preset);

// The pages of a new project: one new "dots" page for a blank project, else the preset's.
std::vector<Page> newProjectPages(const Preset* preset);

// The project the editor starts with: the autosaved one when there is one, otherwise
// the start-up preset under the name "my-project".
Project startupProject(std::optional<Project> autosaved);

// Why the editor does not open the project, said for a person: it holds more pages than
// one document may (kMaxDocumentPages), the bound within which every command and the editor
// keep their memory and time. Nothing when the editor opens it.
std::optional<std::string> editorRefusal(const Project& project);
// What the editor says when a page added would take a project past that bound.
std::string fullProjectMessage();

}  // namespace velmo
