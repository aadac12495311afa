/*
 * Builds the six built-in notebook presets, each a list of template ids with parameter overrides.
 * Each list is built once, into a function-local static catalogue. The catalogue order is the
 * order the presets are offered, and startupPreset takes its first entry, bullet. findPreset
 * returns a pointer into that static vector, or null for an unknown id.
 */
#include "engine/presets.hpp"

namespace velmo {

namespace {

Preset makeBullet() {
    // Pages start empty and are appended: 1 + 18 + 1 gives the 20 pages the description states.
    Preset p{"bullet", "Bullet Journal", "20 pages \u00B7 dots + index", "\u00B7", {}};
    // The same grid parameters serve the first and the last page.
    const Json gridParams = {{"spacing", 5}, {"margin", 14}};
    p.pages.push_back({"grid", gridParams, "Index"});
    for (int i = 0; i < 18; ++i)
        p.pages.push_back({"dots", {{"spacing", 5}, {"dotSize", 0.5}, {"margin", 12}}, ""});
    p.pages.push_back({"grid", gridParams, "Trackers"});
    return p;
}

// `count` pages of one template with the same parameters.
std::vector<PresetPage> repeated(int count, const std::string& templateId, const Json& params) {
    // Each copy carries the same parameters and an empty name, so the template's label is shown.
    return std::vector<PresetPage>(static_cast<std::size_t>(count), {templateId, params, ""});
}

// 3 iso + 2 persp1 + 2 persp1Room + 2 persp2 + 1 persp3 + 2 grid gives the 12 pages described.
Preset makeArch() {
    Preset p{"arch", "Architecture Sketchbook", "12 pages \u00B7 isometric + 1pt + 2pt", "A",
             repeated(3, "iso", {{"spacing", 5}, {"includeVertical", 1}})};
    for (int i = 0; i < 2; ++i)
        p.pages.push_back(
            {"persp1", {{"vpX", 0.5}, {"vpY", 0.5}, {"rays", 28}, {"horizon", 1}}, ""});
    p.pages.push_back(
        {"persp1Room", {{"vpX", 0.5}, {"vpY", 0.5}, {"size", 0.55}, {"floor", 1}}, ""});
    p.pages.push_back(
        {"persp1Room", {{"vpX", 0.6}, {"vpY", 0.45}, {"size", 0.5}, {"floor", 1}}, ""});
    p.pages.push_back(
        {"persp2", {{"vpLX", -0.5}, {"vpRX", 1.5}, {"horizonY", 0.4}, {"rays", 24}}, ""});
    p.pages.push_back(
        {"persp2", {{"vpLX", -0.6}, {"vpRX", 1.6}, {"horizonY", 0.5}, {"rays", 24}}, ""});
    p.pages.push_back({"persp3",
                       {{"vpLX", -0.4},
                        {"vpRX", 1.4},
                        {"horizonY", 0.35},
                        {"vpVX", 0.5},
                        {"vpVY", 1.6},
                        {"rays", 18}},
                       ""});
    for (int i = 0; i < 2; ++i)
        p.pages.push_back({"grid", {{"spacing", 5}, {"margin", 12}}, ""});
    return p;
}

Preset makeManga() {
    return {"manga", "Manga Storyboard", "8 pages \u00B7 4-panel storyboard", "M",
            repeated(8, "storyboard",
                     {{"cols", 2}, {"rows", 2}, {"gap", 6}, {"margin", 12}, {"caption", 10}})};
}

Preset makeCaligrafia() {
    return {"caligrafia", "Calligraphy Notebook", "15 pages \u00B7 lines + slant guides", "C",
            repeated(15, "caligrafia",
                     {{"xHeight", 5},
                      {"rowSpacing", 16},
                      {"slant", 15},
                      {"slantSpacing", 7},
                      {"marginX", 14},
                      {"marginTop", 16}})};
}

Preset makeMusic() {
    return {"music", "Music Notebook", "12 pages \u00B7 staves", "\u266A",
            repeated(12, "pentagrama",
                     {{"lineGap", 1.8}, {"staffGap", 12}, {"marginX", 12}, {"marginTop", 14}})};
}

Preset makeGamedev() {
    // 2 + 1 + 2 + 1 + 1 + 1 + 1 + 1 gives the 10 pages described.
    Preset p{"gamedev", "Game Designer", "10 pages \u00B7 hex + grid + polar", "\u2B22",
             repeated(2, "hex", {{"size", 7}, {"orientation", "pointy"}})};
    p.pages.push_back({"hex", {{"size", 9}, {"orientation", "flat"}}, ""});
    for (int i = 0; i < 2; ++i)
        p.pages.push_back({"grid", {{"spacing", 5}, {"margin", 10}}, ""});
    p.pages.push_back({"iso", {{"spacing", 6}, {"includeVertical", 1}}, ""});
    p.pages.push_back({"polar", {{"rings", 8}, {"spokes", 24}, {"margin", 10}}, ""});
    p.pages.push_back({"dots", {{"spacing", 5}, {"dotSize", 0.5}, {"margin", 10}}, ""});
    p.pages.push_back({"lineSingle",
                       {{"spacing", 7}, {"marginX", 15}, {"marginTop", 16}, {"marginBottom", 12}},
                       ""});
    // An empty parameter object leaves every template default in place.
    p.pages.push_back({"blank", Json::object(), ""});
    return p;
}

}  // namespace

const std::vector<Preset>& presetCatalogue() {
    // The language initialises a local static once, on the first call, even with concurrent
    // callers.
    static const std::vector<Preset> catalogue = {makeBullet(),     makeArch(),  makeManga(),
                                                  makeCaligrafia(), makeMusic(), makeGamedev()};
    return catalogue;
}

const Preset& startupPreset() {
    // Cannot be empty because the catalogue always holds six presets.
    return presetCatalogue().front();
}

const Preset* findPreset(std::string_view id) {
    for (const auto& p : presetCatalogue())
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace velmo
