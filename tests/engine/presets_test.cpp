/*
 * Checks the preset catalogue, the palettes and the colour helpers against fixed tables. Each
 * preset is compared field by field with a row whose page templates are expanded from (id, count)
 * runs by run(). findPreset and startupPreset must return addresses inside the catalogue itself.
 * Further tests check that every page override names a real parameter of its template with the
 * default's JSON type, and that normalColour and colourName accept hex typed loosely but reject
 * anything else.
 */
#include "engine/presets.hpp"
#include "engine/palettes.hpp"
#include "engine/template.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

// The template ids of a preset's pages, runs written as (id, count).
std::vector<std::string> run(std::initializer_list<std::pair<const char*, int>> runs) {
    // Runs are appended in order with n copies each, so {{"grid", 1}, {"dots", 18}, {"grid", 1}}
    // yields 20 ids: one grid, eighteen dots, then one grid.
    std::vector<std::string> ids;
    for (const auto& [id, n] : runs)
        ids.insert(ids.end(), static_cast<std::size_t>(n), id);
    return ids;
}

// Row i is compared with catalogue entry i, so reordering the catalogue fails this test even when
// every preset is still present.
TEST(PresetCatalogue, SixPresetsInOfferOrder) {
    struct Row {
        const char* id;
        const char* name;
        const char* description;
        const char* icon;
        std::vector<std::string> templates;
    };
    const Row expected[] = {
        {"bullet", "Bullet Journal", "20 pages \u00B7 dots + index", "\u00B7",
         run({{"grid", 1}, {"dots", 18}, {"grid", 1}})},
        {"arch", "Architecture Sketchbook", "12 pages \u00B7 isometric + 1pt + 2pt", "A",
         run({{"iso", 3},
              {"persp1", 2},
              {"persp1Room", 2},
              {"persp2", 2},
              {"persp3", 1},
              {"grid", 2}})},
        {"manga", "Manga Storyboard", "8 pages \u00B7 4-panel storyboard", "M",
         run({{"storyboard", 8}})},
        {"caligrafia", "Calligraphy Notebook", "15 pages \u00B7 lines + slant guides", "C",
         run({{"caligrafia", 15}})},
        {"music", "Music Notebook", "12 pages \u00B7 staves", "\u266A", run({{"pentagrama", 12}})},
        {"gamedev", "Game Designer", "10 pages \u00B7 hex + grid + polar", "\u2B22",
         run({{"hex", 3},
              {"grid", 2},
              {"iso", 1},
              {"polar", 1},
              {"dots", 1},
              {"lineSingle", 1},
              {"blank", 1}})},
    };
    const auto& catalogue = presetCatalogue();
    // ASSERT rather than EXPECT, so that when the sizes differ the loop below never reads past the
    // end of expected.
    ASSERT_EQ(catalogue.size(), std::size(expected));
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const Preset& p = catalogue[i];
        const Row& row = expected[i];
        EXPECT_EQ(p.id, row.id) << i;
        EXPECT_EQ(p.name, row.name) << row.id;
        EXPECT_EQ(p.description, row.description) << row.id;
        EXPECT_EQ(p.icon, row.icon) << row.id;
        std::vector<std::string> templates;
        for (const PresetPage& page : p.pages)
            templates.push_back(page.templateId);
        EXPECT_EQ(templates, row.templates) << row.id;
        // The count in the description is the page count.
        EXPECT_EQ(p.description.substr(0, p.description.find(' ')), std::to_string(p.pages.size()))
            << row.id;
        // Compared by address, so lookup must hand back the catalogue's own entry and not a copy.
        EXPECT_EQ(findPreset(row.id), &p);
    }
    // The startup preset is the first entry by identity, here "bullet".
    EXPECT_EQ(&startupPreset(), &catalogue.front());
}

// Each page override must use a key already in its template's defaults, with the same JSON type
// name as the default. A key that is only an override, or a string given where the default is a
// number, fails.
TEST(PresetCatalogue, EveryOverrideIsAParameterOfItsTemplateWithTheDefaultsType) {
    for (const Preset& p : presetCatalogue()) {
        for (const PresetPage& page : p.pages) {
            const Template* t = findTemplate(page.templateId);
            ASSERT_NE(t, nullptr) << p.id << " " << page.templateId;
            ASSERT_TRUE(page.params.is_object());
            for (const auto& [key, value] : page.params.items()) {
                ASSERT_TRUE(t->defaultParams.contains(key)) << p.id << " " << t->id << "." << key;
                EXPECT_EQ(value.type_name(), t->defaultParams[key].type_name())
                    << p.id << " " << t->id << "." << key;
            }
            // Pages are compared by address because the first and last "bullet" pages are both
            // grid pages. Only these two pages carry a name, and every other page of every preset
            // must leave it empty.
            const bool named =
                p.id == "bullet" && (&page == &p.pages.front() || &page == &p.pages.back());
            EXPECT_EQ(page.name.empty(), !named) << p.id;
        }
    }
}

// The indices follow the run tables. In "arch", index 6 is the second persp1Room page and index 9
// the only persp3 page. In "gamedev", index 2 is the third hex page, and the last page is the
// blank one with no overrides.
TEST(PresetCatalogue, DistinctPagesCarryTheirOwnSettings) {
    const Preset& arch = *findPreset("arch");
    EXPECT_EQ(arch.pages[6].params,
              Json({{"vpX", 0.6}, {"vpY", 0.45}, {"size", 0.5}, {"floor", 1}}));
    EXPECT_EQ(arch.pages[9].params, Json({{"vpLX", -0.4},
                                          {"vpRX", 1.4},
                                          {"horizonY", 0.35},
                                          {"vpVX", 0.5},
                                          {"vpVY", 1.6},
                                          {"rays", 18}}));
    const Preset& gamedev = *findPreset("gamedev");
    EXPECT_EQ(gamedev.pages[2].params, Json({{"size", 9}, {"orientation", "flat"}}));
    EXPECT_TRUE(gamedev.pages.back().params.empty());
}

// Lookup is exact: no trimming, no case folding, and no fallback to a template id such as "blank".
TEST(PresetCatalogue, LookupOfAnUnknownIdFindsNothing) {
    for (const char* id : {"", "blank", "Bullet", "bullet ", "spiral"}) {
        EXPECT_EQ(findPreset(id), nullptr) << id;
    }
}

// Both palettes are compared as ordered lists, and the first ink doubles as the default guide
// colour.
TEST(Palettes, InkAndPaperInDisplayOrder) {
    EXPECT_EQ(std::vector<std::string_view>(inkPalette.begin(), inkPalette.end()),
              (std::vector<std::string_view>{"#7AA5D2", "#8C8C8C", "#D27A7A", "#7DBE9E", "#1A1A1A",
                                             "#B8421F"}));
    EXPECT_EQ(inkPalette.front(), defaultGuideColor);
    EXPECT_EQ(
        std::vector<std::string_view>(paperPalette.begin(), paperPalette.end()),
        (std::vector<std::string_view>{"#FFFFFF", "#FAF7EE", "#F4ECD8", "#EDE9E1", "#1A1A1A"}));
}

// Rejected input gives nullopt and an empty name. As the cases show, a missing '#' is added,
// surrounding spaces are trimmed and the digits are upper-cased. Five or seven digits, a non-hex
// letter or a word are rejected. "#2A5AC8" is in neither palette, so names also cover colours
// outside them.
TEST(Colours, TypedColoursAndTheirSpokenNames) {
    struct Case {
        const char* typed;
        std::optional<std::string> colour;
        const char* name;
    };
    const Case cases[] = {
        {"#7AA5D2", "#7AA5D2", "Light blue"},
        {"7aa5d2", "#7AA5D2", "Light blue"},
        {"  #1a1a1a ", "#1A1A1A", "Black"},
        {"#FFFFFF", "#FFFFFF", "White"},
        {"#F4ECD8", "#F4ECD8", "Cream"},
        {"#B8421F", "#B8421F", "Brick red"},
        {"#2A5AC8", "#2A5AC8", "Blue"},
        {"#7DBE9E", "#7DBE9E", "Sage green"},
        {"#12345", std::nullopt, ""},
        {"#1234567", std::nullopt, ""},
        {"#GG0000", std::nullopt, ""},
        {"blue", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalColour(c.typed), c.colour) << c.typed;
        EXPECT_EQ(colourName(c.typed), c.name) << c.typed;
    }
}

}  // namespace
}  // namespace velmo
