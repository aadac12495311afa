/*
 * Builds the pages and names of new and start-up projects from presets, and words the page-limit
 * messages the editor shows. expandPreset serves both newProjectPages and startupProject, and
 * grouped puts thousands separators into the counts.
 */
#include "project/project.hpp"

#include "engine/text.hpp"

namespace velmo {

std::vector<Page> expandPreset(const Preset& preset) {
    std::vector<Page> pages;
    for (const PresetPage& pp : preset.pages) {
        const Template* t = findTemplate(pp.templateId);
        // A preset page naming an unknown template is dropped, so the result can hold fewer pages
        // than the preset.
        if (!t) continue;  // the built-in presets name only registered templates
        Json params = t->defaultParams;
        // A preset parameter replaces the default of the same key, and defaults it does not name
        // stay.
        for (const auto& [key, value] : pp.params.items())
            params[key] = value;
        const std::string name = pp.name.empty() ? t->label : pp.name;
        pages.push_back(*makePage(pp.templateId, {{"name", name}, {"params", std::move(params)}}));
    }
    return pages;
}

std::string newProjectName(std::string_view typed, const Preset* preset) {
    std::string name = trimWhiteSpace(std::string(typed));
    if (!name.empty()) return name;
    return preset ? preset->name : std::string(kNewProjectName);
}

std::vector<Page> newProjectPages(const Preset* preset) {
    if (preset) return expandPreset(*preset);
    return {*makePage("dots")};
}

namespace {

// 12345 as "12,345".
// Appends rather than inserts: GCC 12 reports a bogus overflow in string::insert here once
// inlined with its neighbours.
std::string grouped(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that starts a group of three counted from the right, so
        // 12345 gets one before index 2 and gives 12,345; the i > 0 test keeps 123456 from
        // starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::optional<std::string> editorRefusal(const Project& project) {
    // A project of exactly kMaxDocumentPages pages still opens.
    if (project.pages.size() <= kMaxDocumentPages) return std::nullopt;
    return "The project has " + grouped(project.pages.size()) +
           " pages; the editor opens at most " + grouped(kMaxDocumentPages) + ".";
}

std::string fullProjectMessage() {
    return "The project has " + grouped(kMaxDocumentPages) + " pages, the most the editor opens.";
}

Project startupProject(std::optional<Project> autosaved) {
    if (autosaved) return std::move(*autosaved);
    return Project{std::string(kDefaultProjectName), expandPreset(startupPreset())};
}

}  // namespace velmo
