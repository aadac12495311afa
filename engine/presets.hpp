#pragma once
// Built-in notebook presets: ready-made page lists.

#include "engine/json.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

struct PresetPage {
    std::string templateId;
    Json params = Json::object();  // keys overriding the template's defaults
    std::string name;              // empty: the template's label
};

struct Preset {
    std::string id;
    std::string name;
    std::string description;
    std::string icon;
    std::vector<PresetPage> pages;
};

// The start-up preset "bullet", which seeds the project at a fresh start.
const Preset& startupPreset();

// Every built-in preset in the order they are offered.
const std::vector<Preset>& presetCatalogue();
const Preset* findPreset(std::string_view id);

}  // namespace velmo
