#include "engine/presets.hpp"

namespace velmo {

namespace {

Preset makeBullet() {
    Preset p{"bullet", "Bullet Journal", "20 pages \u00B7 dots + index", "\u00B7", {}};
    const Json gridParams = {{"spacing", 5}, {"margin", 14}};
    p.pages.push_back({"grid", gridParams, "Index"});
    for (int i = 0; i < 18; ++i)
        p.pages.push_back({"dots", {{"spacing", 5}, {"dotSize", 0.5}, {"margin", 12}}, ""});
    p.pages.push_back({"grid", gridParams, "Trackers"});
    return p;
}

}  // namespace

const std::vector<Preset>& presetCatalogue() {
    static const std::vector<Preset> catalogue = {makeBullet()};
    return catalogue;
}

const Preset& startupPreset() { return presetCatalogue().front(); }

const Preset* findPreset(std::string_view id) {
    for (const auto& p : presetCatalogue())
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace velmo
