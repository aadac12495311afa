/*
 * Checks the template registry and the parameter handling built on it. This covers picker order,
 * labels, categories and handle hooks; which keys have schema controls, conditions or percent
 * units; how resolveParams lays stored values over defaults and drops wrongly typed ones; and how
 * on() reads toggles. A value-parameterised suite builds each template twice per hostile value and
 * compares bit fingerprints. It also checks that estimateElements never falls below the emitted
 * count, because runBuild refuses pages on that estimate against kPrimitiveBudget. Closing tables
 * fix which settings are refused, which give exact counts, and that non-finite elements are
 * dropped.
 */
#include "engine/template.hpp"

#include "support/build_helpers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>

namespace velmo {
namespace {

// Registry order is compared row by row, so inserting a template anywhere but the end means
// updating this table.
TEST(TemplateRegistry, IteratesInPickerOrderWithIconsEqualToIds) {
    struct Row {
        const char* id;
        const char* label;
        const char* category;
        bool handles;
    };
    const Row expected[] = {
        {"blank", "Blank", "basic", false},
        {"grid", "Grid", "basic", false},
        {"lineSingle", "Single line", "basic", false},
        {"lineDouble", "Double line", "basic", false},
        {"dots", "Dots", "basic", false},
        {"iso", "Isometric", "grids", false},
        {"hex", "Hexagonal", "grids", false},
        {"polar", "Polar", "grids", false},
        {"persp1", "1-point", "perspective", true},
        {"persp1Room", "Room 1-point", "perspective", true},
        {"persp2", "2-point", "perspective", true},
        {"persp3", "3-point", "perspective", true},
        {"storyboard", "Storyboard", "layout", false},
        {"caligrafia", "Calligraphy", "layout", false},
        {"pentagrama", "Music staff", "layout", false},
    };
    const auto& registry = templateRegistry();
    ASSERT_EQ(registry.size(), std::size(expected));
    for (std::size_t i = 0; i < registry.size(); ++i) {
        const Template& t = registry[i];
        const Row& row = expected[i];
        EXPECT_EQ(t.id, row.id) << i;
        EXPECT_EQ(t.label, row.label) << row.id;
        EXPECT_EQ(t.category, row.category) << row.id;
        EXPECT_EQ(t.icon, t.id);
        EXPECT_NE(t.build, nullptr) << row.id;
        // handles and setHandle must both be set or both be null, and only the four perspective
        // templates have them.
        EXPECT_EQ(t.handles != nullptr, row.handles) << row.id;
        EXPECT_EQ(t.setHandle != nullptr, row.handles) << row.id;
        EXPECT_EQ(findTemplate(row.id), &t);
    }
}

// Lookup is case-sensitive: "Grid" is a label, not an id.
TEST(TemplateRegistry, LookupOfUnknownOrEmptyIdFindsNothing) {
    EXPECT_EQ(findTemplate(""), nullptr);
    EXPECT_EQ(findTemplate("spiral"), nullptr);
    EXPECT_EQ(findTemplate("Grid"), nullptr);
    ASSERT_NE(findTemplate("grid"), nullptr);
    EXPECT_EQ(findTemplate("grid")->label, "Grid");
}

TEST(TemplateRegistry, SchemasListEveryParameterWithTheirDefaults) {
    const Template& dots = *findTemplate("dots");
    std::vector<std::string> defaultKeys, schemaKeys;
    for (const auto& [k, v] : dots.defaultParams.items())
        defaultKeys.push_back(k);
    for (const auto& s : dots.paramSchema)
        schemaKeys.push_back(s.key);
    // The default map keeps its insertion order (spacing first) while the schema shows mode first,
    // so the two key orders really differ for "dots".
    EXPECT_EQ(defaultKeys, (std::vector<std::string>{"spacing", "dotSize", "margin", "mode", "snap",
                                                     "border", "colBorder"}));
    EXPECT_EQ(schemaKeys, (std::vector<std::string>{"mode", "spacing", "dotSize", "margin", "snap",
                                                    "border", "colBorder"}));
    // The border colour control appears only when "border" is on, and its default is the guide
    // colour.
    EXPECT_EQ(dots.paramSchema.back().showIf, "border");
    EXPECT_EQ(dots.paramSchema.back().kind, ControlKind::Color);
    EXPECT_EQ(dots.defaultParams["colBorder"], std::string(defaultGuideColor));
    EXPECT_TRUE(findTemplate("blank")->defaultParams.empty());
    EXPECT_TRUE(findTemplate("blank")->paramSchema.empty());
    // Every control in every schema must have a default; the reverse need not hold (see the
    // handle-only keys below).
    for (const Template& t : templateRegistry())
        for (const ParamSchema& s : t.paramSchema)
            EXPECT_TRUE(t.defaultParams.contains(s.key)) << t.id << "." << s.key;
}

TEST(TemplateRegistry, ControlsConditionsAndHandleOnlyParameters) {
    // Vanishing points move only by their handles: parameters without a control.
    const std::map<std::string, std::vector<std::string>> handleOnly = {
        {"persp1", {"vpX", "vpY"}},
        {"persp1Room", {"vpX", "vpY"}},
        {"persp2", {"vpLX", "vpRX", "horizonY"}},
        {"persp3", {"vpLX", "vpRX", "horizonY", "vpVX", "vpVY"}},
    };
    // Keys are "templateId.paramKey". Each listed control must show only under the named toggle,
    // and every unlisted control must have an empty showIf.
    const std::map<std::string, std::string> conditions = {
        {"dots.colBorder", "border"},        {"iso.colBorder", "border"},
        {"hex.colBorder", "border"},         {"persp2.leadingEdgeX", "leadingEdge"},
        {"persp2.tickMarks", "leadingEdge"},
    };
    // Exactly these two sliders use the "%" unit; any other slider marked "%", or either of these
    // without it, fails.
    const std::set<std::string> fractionSliders = {"persp1Room.size", "persp2.leadingEdgeX"};
    std::size_t conditionsSeen = 0, fractionsSeen = 0;
    for (const Template& t : templateRegistry()) {
        std::vector<std::string> schemaKeys, defaultKeys, withoutControl;
        for (const ParamSchema& s : t.paramSchema) {
            schemaKeys.push_back(s.key);
            const std::string name = t.id + "." + s.key;
            const auto condition = conditions.find(name);
            EXPECT_EQ(s.showIf, condition == conditions.end() ? "" : condition->second) << name;
            // Counting the matches proves every table entry was met, so a renamed key cannot pass
            // by never being looked up.
            conditionsSeen += condition != conditions.end();
            if (s.kind == ControlKind::Color) {
                EXPECT_EQ(t.defaultParams[s.key], std::string(defaultGuideColor)) << name;
            }
            // Every slider needs min below max, a positive step and a default inside [min, max],
            // or the random sweep further down could draw outside the slider's range.
            if (s.kind == ControlKind::Slider) {
                EXPECT_LT(s.min, s.max) << name;
                EXPECT_GT(s.step, 0) << name;
                const double def = t.defaultParams[s.key].get<double>();
                EXPECT_TRUE(s.min <= def && def <= s.max) << name;
                EXPECT_EQ(s.unit == "%", fractionSliders.contains(name)) << name;
                fractionsSeen += s.unit == "%";
            }
        }
        for (const auto& [key, value] : t.defaultParams.items()) {
            defaultKeys.push_back(key);
            // Keys with a default but no control are gathered in default order, so for persp2 they
            // must come out exactly as vpLX, vpRX, horizonY.
            if (std::find(schemaKeys.begin(), schemaKeys.end(), key) == schemaKeys.end())
                withoutControl.push_back(key);
        }
        const auto expected = handleOnly.find(t.id);
        EXPECT_EQ(withoutControl,
                  expected == handleOnly.end() ? std::vector<std::string>{} : expected->second)
            << t.id;
        // Except for "dots", a new page's map lists the controls in their display order.
        if (t.id != "dots") {
            // The schema keys must be the leading prefix of the default keys, with the handle-only
            // keys after them.
            EXPECT_EQ(std::vector<std::string>(defaultKeys.begin(),
                                               defaultKeys.begin() + schemaKeys.size()),
                      schemaKeys)
                << t.id;
        }
    }
    EXPECT_EQ(conditionsSeen, conditions.size());
    EXPECT_EQ(fractionsSeen, fractionSliders.size());
}

// The grid defaults are spacing 5, margin 10 and snap 1, so storing {"spacing": 7} gives 7, 10, 1.
// A null or an array as the stored value is ignored whole, giving the defaults.
TEST(ResolveParams, StoredKeysWinAndMissingOnesTakeTheirDefaults) {
    const Template& grid = *findTemplate("grid");
    EXPECT_EQ(resolveParams(grid, {{"spacing", 7}}),
              Json({{"spacing", 7}, {"margin", 10}, {"snap", 1}}));
    EXPECT_EQ(resolveParams(grid, Json()), grid.defaultParams);
    EXPECT_EQ(resolveParams(grid, Json::array({1, 2})), grid.defaultParams);
    // Keys the template does not know are carried along after its own.
    const Json extra = resolveParams(grid, {{"zoom", "x"}, {"margin", 3}});
    // The text shows the order: template keys in default order, with margin's stored 3 replacing
    // 10 in place, then unknown keys such as zoom appended.
    EXPECT_EQ(toJsonText(extra), R"({"spacing":5,"margin":3,"snap":1,"zoom":"x"})");
}

// Only the JSON type is checked here, not the range: 0 and -3.5 survive for spacing, while "7",
// null, true and an object fall back to 5. A number for mode, 12 or a 65-letter string for
// colBorder, and "yes" for snap all read as their defaults.
TEST(ResolveParams, ValuesOfTheWrongTypeReadAsTheDefault) {
    const Template& dots = *findTemplate("dots");
    struct Case {
        const char* key;
        Json stored;
        Json resolved;
    };
    const Case cases[] = {
        {"spacing", "7", 5},
        {"spacing", nullptr, 5},
        {"spacing", true, 5},
        {"spacing", Json::object(), 5},
        {"spacing", 0, 0},
        {"spacing", -3.5, -3.5},
        {"mode", 3, "square"},
        {"mode", "staggered", "staggered"},
        {"colBorder", 12, "#7AA5D2"},
        {"colBorder", std::string(65, 'a'), "#7AA5D2"},
        {"colBorder", "#D27A7A", "#D27A7A"},
        {"snap", "yes", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveParams(dots, {{c.key, c.stored}})[c.key], c.resolved)
            << c.key << " = " << c.stored.dump();
}

// Only numbers count, and any non-zero one, including -2 and 0.5, is on. The string "1" and a
// missing key are off.
TEST(ReadingParams, AnyNonZeroToggleIsOn) {
    const Json p = {{"a", 1}, {"b", 0}, {"c", -2}, {"d", 0.5}, {"e", "1"}};
    EXPECT_TRUE(on(p, "a"));
    EXPECT_FALSE(on(p, "b"));
    EXPECT_TRUE(on(p, "c"));
    EXPECT_TRUE(on(p, "d"));
    EXPECT_FALSE(on(p, "e"));
    EXPECT_FALSE(on(p, "missing"));
}

// The bits of every number and the text of every field, so that two builds can be
// compared even where hostile values made coordinates NaN.
std::string fingerprint(const Primitives& prims) {
    std::string out;
    // The raw bytes of the double are appended, so two NaNs with equal bits compare equal here,
    // though NaN == NaN is false.
    const auto number = [&](double v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
    const auto optNumber = [&](const std::optional<double>& v) {
        out += v ? '+' : '-';
        if (v) number(*v);
    };
    const auto optText = [&](const std::optional<std::string>& v) {
        // Each present text ends in '\0', so "ab" followed by "c" does not fingerprint the same as
        // "a" followed by "bc".
        out += v ? "+" + *v + '\0' : "-";
    };
    for (const Primitive& p : prims) {
        out += kindName(p);
        std::visit(
            [&](const auto& e) {
                using T = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<T, Line>) {
                    for (double v : {e.x1, e.y1, e.x2, e.y2})
                        number(v);
                    optText(e.color), optNumber(e.weight), optNumber(e.opacity);
                    // A dash contributes its first two entries, or two absent markers when there
                    // is no dash.
                    optNumber(e.dash ? std::optional<double>((*e.dash)[0]) : std::nullopt);
                    optNumber(e.dash ? std::optional<double>((*e.dash)[1]) : std::nullopt);
                } else if constexpr (std::is_same_v<T, Circle>) {
                    for (double v : {e.cx, e.cy, e.r})
                        number(v);
                    optText(e.fill), optText(e.stroke), optNumber(e.weight);
                } else {
                    for (double v : {e.x, e.y, e.w, e.h})
                        number(v);
                    optText(e.fill), optText(e.stroke), optNumber(e.weight);
                }
            },
            p);
    }
    return out;
}

// Parameters from a file can hold anything: every build must finish (the sanitizer run
// catches undefined behaviour on the way), refuse a page past the budget rather than draw
// part of it, and stay a pure function of its arguments, whatever a number holds.
// One test per template, so that they run side by side (slowly, under the sanitizers).
class EveryTemplate : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryTemplate, BuildStaysBoundedAndPureWhateverANumberHolds) {
    // Zero, negative, tiny and huge numbers probe the geometry. "x" and null are not numbers, so
    // resolveParams swaps them for the default and the build must match the default page.
    const Json hostile[] = {0, -5, 1e-9, -1e-300, 1e300, -1e300, "x", nullptr};
    const Template& t = *findTemplate(GetParam());
    for (const auto& [key, def] : t.defaultParams.items()) {
        // Only keys with numeric defaults are varied, one at a time, with all other keys left at
        // their defaults.
        if (!def.is_number()) continue;
        for (const Json& value : hostile) {
            const Json params = resolveParams(t, {{key, value}});
            const auto first = runBuild(t, 297, 210, params, "#7AA5D2", 0.2);
            const auto again = runBuild(t, 297, 210, params, "#7AA5D2", 0.2);
            // runBuild's empty result means refused. Both runs must agree on refusal; when they
            // build, they must be bitwise identical and no larger than the estimate.
            ASSERT_EQ(first.has_value(), again.has_value()) << key << " = " << value.dump();
            if (first) {
                EXPECT_EQ(fingerprint(*first), fingerprint(*again)) << key << " = " << value.dump();
                EXPECT_LE(first->size(), estimateElements(t, 297, 210, params))
                    << key << " = " << value.dump();
            }
        }
    }
}

// Refusals are decided on the estimate, so it must never fall below what a build emits:
// checked on both sheet sizes at random settings of every control (fixed seed), sliders
// within their ranges and at their ends.
TEST_P(EveryTemplate, EstimateIsNeverBelowWhatTheBuildEmits) {
    const Template& t = *findTemplate(GetParam());
    // Seed 7 and 300 rounds make the sweep repeatable. A slider lands on its min or its max with
    // probability 1/4 each and otherwise anywhere in range.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        Json stored = Json::object();
        for (const ParamSchema& s : t.paramSchema) {
            switch (s.kind) {
                case ControlKind::Slider: {
                    const int ends = std::uniform_int_distribution<int>(0, 3)(random);
                    stored[s.key] =
                        ends == 0   ? s.min
                        : ends == 1 ? s.max
                                    : std::uniform_real_distribution<double>(s.min, s.max)(random);
                    break;
                }
                case ControlKind::Toggle:
                    // Toggles get 0 or 1, radios one of their option values, and colours are left
                    // unset so they keep their defaults.
                    stored[s.key] = std::uniform_int_distribution<int>(0, 1)(random);
                    break;
                case ControlKind::Radio:
                    stored[s.key] = s.options[std::uniform_int_distribution<std::size_t>(
                                                  0, s.options.size() - 1)(random)]
                                        .value;
                    break;
                case ControlKind::Color:
                    break;
            }
        }
        // An A5 sheet and one a fraction past 297 by 210, so neither side of the second is a whole
        // number.
        for (const auto& [w, h] : {std::pair{148.0, 210.0}, std::pair{297.00008, 210.00156}}) {
            const Json params = resolveParams(t, stored);
            // t.build is called directly, not runBuild, so the raw emission is measured before any
            // refusal or filtering.
            const Primitives built = t.build(w, h, params, "#7AA5D2", 0.2);
            ASSERT_LE(built.size(), estimateElements(t, w, h, params)) << stored.dump();
        }
    }
}

// The ids become the test names through info.param, so each id must be a valid test name.
std::vector<std::string> registryIds() {
    std::vector<std::string> ids;
    for (const Template& t : templateRegistry())
        ids.push_back(t.id);
    return ids;
}

INSTANTIATE_TEST_SUITE_P(UntrustedParams, EveryTemplate, ::testing::ValuesIn(registryIds()),
                         [](const auto& info) { return info.param; });

TEST(UntrustedParams, TooDensePagesAreRefusedWhole) {
    const Template& grid = *findTemplate("grid");
    const Template& dots = *findTemplate("dots");
    const Template& lines = *findTemplate("lineSingle");
    const auto build = [](const Template& t, const Json& stored) {
        return runBuild(t, 148, 210, resolveParams(t, stored), "#7AA5D2", 0.2);
    };
    // Without snap a zero spacing is refused, yet with snap on (the default) the same spacing
    // builds an empty page.
    EXPECT_FALSE(build(grid, {{"spacing", 0}, {"snap", 0}}));
    EXPECT_TRUE(build(grid, {{"spacing", 0}})->empty());  // snapping to zero cells draws nothing
    EXPECT_FALSE(build(grid, {{"spacing", 1e-9}}));
    EXPECT_FALSE(build(dots, {{"spacing", 1e-3}}));
    EXPECT_FALSE(build(dots, {{"margin", -1e300}}));
    EXPECT_FALSE(build(lines, {{"spacing", -1}}));  // steps away from its limit forever
    // Dense but within the budget: a 0.5 mm dot lattice on A5 (about 120,000 dots).
    const auto dense = build(dots, {{"spacing", 0.5}, {"margin", 0}});
    ASSERT_TRUE(dense);
    EXPECT_EQ(dense->size(), 297u * 421u);
    // A negative spacing with snap makes a degenerate, finite grid.
    EXPECT_TRUE(build(grid, {{"spacing", -5}}));
}

TEST(UntrustedParams, RunawayCountsAndSpacingsAreRefusedNotDrawn) {
    struct Case {
        const char* name;
        const char* id;
        Json stored;
        // The counts given for the drawable cases must be met exactly, which pins the element
        // count of those builds.
        std::optional<std::size_t> count;  // none: refused as too dense
    };
    const Case cases[] = {
        {"iso tiny triangles", "iso", {{"spacing", 1e-3}}, std::nullopt},
        // Far margins make coordinates absorb the lattice step: the cells collapse onto
        // each other and the set would stay small while the walk goes on.
        {"iso collapsed lattice", "iso", {{"margin", -1e300}}, std::nullopt},
        {"hex tiny cells", "hex", {{"size", 1e-3}}, std::nullopt},
        // Found by the fuzzer: every cell of an unbounded lattice is the same point.
        {"hex zero radius without snap", "hex", {{"size", 0}, {"snap", 0}}, std::nullopt},
        {"hex collapsed lattice",
         "hex",
         {{"margin", -1e300}, {"orientation", "flat"}},
         std::nullopt},
        {"polar spokes", "polar", {{"spokes", 1e9}}, std::nullopt},
        {"polar dense but drawable", "polar", {{"rings", 1000}, {"spokes", 1000}}, 2001},
        {"persp1 rays", "persp1", {{"rays", 1e9}}, std::nullopt},
        {"persp1 rays missing the area",
         "persp1",
         {{"rays", 1e7}, {"vpX", 1e6}, {"border", 0}},
         std::nullopt},
        {"persp1 depth lines", "persp1", {{"depthCount", 1e9}}, std::nullopt},
        {"persp1Room grid", "persp1Room", {{"gridCount", 1e9}, {"backWall", 1}}, std::nullopt},
        {"persp2 rays", "persp2", {{"rays", 1e9}, {"leadingEdge", 1}}, std::nullopt},
        {"persp2 many rays", "persp2", {{"rays", 10000}}, 20005},
        {"persp3 rays", "persp3", {{"rays", 1e9}}, std::nullopt},
        {"storyboard rows of no cells", "storyboard", {{"rows", 1e300}, {"cols", 0}}, std::nullopt},
        {"storyboard dense but drawable", "storyboard", {{"rows", 300}, {"cols", 300}}, 180000},
        {"caligrafia rows standing still", "caligrafia", {{"rowSpacing", 0}}, std::nullopt},
        {"caligrafia slant lines", "caligrafia", {{"slantSpacing", 1e-9}}, std::nullopt},
        {"pentagrama staves going up", "pentagrama", {{"staffGap", -10}}, std::nullopt},
    };
    // A case must be refused exactly when it has no count, and otherwise emit exactly that many
    // elements.
    for (const Case& c : cases) {
        const Template& t = *findTemplate(c.id);
        const auto prims = runBuild(t, 148, 210, resolveParams(t, c.stored), "#7AA5D2", 0.2);
        ASSERT_EQ(prims.has_value(), c.count.has_value()) << c.name;
        if (prims) {
            EXPECT_EQ(prims->size(), *c.count) << c.name;
        }
    }
}

// Pages far past the budget are refused on their estimate, without being built: a
// refusal costs about what reading the page does.
TEST(UntrustedParams, FarTooDensePagesAreRefusedBeforeBuilding) {
    struct Case {
        const char* id;
        Json stored;
    };
    const Case cases[] = {
        {"storyboard", {{"rows", 1e5}}},
        {"grid", {{"spacing", 1e-9}}},
        {"polar", {{"spokes", 1e12}}},
        {"polar", {{"rings", 1e6}}},
        {"iso", {{"spacing", 0.1}, {"margin", 0}}},
        {"caligrafia", {{"slantSpacing", 1e-4}}},
    };
    for (const Case& c : cases) {
        const Template& t = *findTemplate(c.id);
        const Json params = resolveParams(t, c.stored);
        // These settings push the estimate past kPrimitiveBudget, and runBuild must then return
        // nothing.
        EXPECT_GT(estimateElements(t, 148, 210, params), kPrimitiveBudget) << c.stored.dump();
        EXPECT_FALSE(runBuild(t, 148, 210, params, "#7AA5D2", 0.2)) << c.stored.dump();
    }
}

// Extreme settings can make a coordinate or a size infinite or NaN: such an element is
// left out of the build, and the rest of the page is kept.
TEST(UntrustedParams, ElementsThatAreNotFiniteAreLeftOut) {
    struct Case {
        const char* id;
        Json stored;
    };
    const Case cases[] = {
        {"persp1Room", {{"gridTilt", -0.5}}},
        {"storyboard", {{"cols", 1e-310}}},
        {"persp1", {{"depthTilt", -1000}}},
    };
    for (const Case& c : cases) {
        const Template& t = *findTemplate(c.id);
        const Json params = resolveParams(t, c.stored);
        const Primitives raw = t.build(148, 210, params, "#7AA5D2", 0.2);
        // The raw build must hold at least one non-finite element, or the case no longer exercises
        // the filter.
        const auto finite = std::count_if(raw.begin(), raw.end(), isFinite);
        ASSERT_LT(finite, std::ssize(raw)) << c.id << ": the case no longer makes such elements";
        const auto built = runBuild(t, 148, 210, params, "#7AA5D2", 0.2);
        ASSERT_TRUE(built) << c.id;
        // runBuild must keep exactly the finite elements: the count matches and every kept element
        // is finite.
        EXPECT_EQ(std::ssize(*built), finite) << c.id;
        EXPECT_TRUE(std::all_of(built->begin(), built->end(), isFinite)) << c.id;
    }
}

}  // namespace
}  // namespace velmo
