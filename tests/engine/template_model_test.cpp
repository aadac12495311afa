#include "engine/template.hpp"

#include "support/build_helpers.hpp"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(TemplateRegistry, IteratesInPickerOrderWithIconsEqualToIds) {
    std::vector<std::string> ids;
    for (const Template& t : templateRegistry()) {
        ids.push_back(t.id);
        EXPECT_EQ(t.icon, t.id);
        EXPECT_NE(t.build, nullptr) << t.id;
    }
    const std::vector<std::string> basic = {"blank", "grid", "lineSingle", "lineDouble", "dots"};
    ASSERT_GE(ids.size(), basic.size());
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 5), basic);
}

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
    for (const auto& [k, v] : dots.defaultParams.items()) defaultKeys.push_back(k);
    for (const auto& s : dots.paramSchema) schemaKeys.push_back(s.key);
    EXPECT_EQ(defaultKeys, (std::vector<std::string>{"spacing", "dotSize", "margin", "mode", "snap",
                                                     "border", "colBorder"}));
    EXPECT_EQ(schemaKeys, (std::vector<std::string>{"mode", "spacing", "dotSize", "margin", "snap",
                                                    "border", "colBorder"}));
    EXPECT_EQ(dots.paramSchema.back().showIf, "border");
    EXPECT_EQ(dots.paramSchema.back().kind, ControlKind::Color);
    EXPECT_EQ(dots.defaultParams["colBorder"], std::string(defaultGuideColor));
    EXPECT_TRUE(findTemplate("blank")->defaultParams.empty());
    EXPECT_TRUE(findTemplate("blank")->paramSchema.empty());
    for (const Template& t : templateRegistry())
        for (const ParamSchema& s : t.paramSchema)
            EXPECT_TRUE(t.defaultParams.contains(s.key)) << t.id << "." << s.key;
}

TEST(ResolveParams, StoredKeysWinAndMissingOnesTakeTheirDefaults) {
    const Template& grid = *findTemplate("grid");
    EXPECT_EQ(resolveParams(grid, {{"spacing", 7}}),
              Json({{"spacing", 7}, {"margin", 10}, {"snap", 1}}));
    EXPECT_EQ(resolveParams(grid, Json()), grid.defaultParams);
    EXPECT_EQ(resolveParams(grid, Json::array({1, 2})), grid.defaultParams);
    // Keys the template does not know are carried along after its own.
    const Json extra = resolveParams(grid, {{"zoom", "x"}, {"margin", 3}});
    EXPECT_EQ(toJsonText(extra), R"({"spacing":5,"margin":3,"snap":1,"zoom":"x"})");
}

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

TEST(ReadingParams, AnyNonZeroToggleIsOn) {
    const Json p = {{"a", 1}, {"b", 0}, {"c", -2}, {"d", 0.5}, {"e", "1"}};
    EXPECT_TRUE(on(p, "a"));
    EXPECT_FALSE(on(p, "b"));
    EXPECT_TRUE(on(p, "c"));
    EXPECT_TRUE(on(p, "d"));
    EXPECT_FALSE(on(p, "e"));
    EXPECT_FALSE(on(p, "missing"));
}

// Parameters from a file can hold anything: every build must finish, within the budget,
// and a page that would exceed it is refused rather than drawn in part.
TEST(UntrustedParams, EveryBuildStaysBoundedWhateverANumberHolds) {
    const Json hostile[] = {0, -5, 1e-9, -1e-300, 1e300, -1e300, "x", nullptr};
    for (const Template& t : templateRegistry()) {
        for (const auto& [key, def] : t.defaultParams.items()) {
            if (!def.is_number()) continue;
            for (const Json& value : hostile) {
                const Json params = resolveParams(t, {{key, value}});
                const auto prims = runBuild(t, 297, 210, params, "#7AA5D2", 0.2);
                if (prims) {
                    EXPECT_LE(prims->size(), kPrimitiveBudget);
                }
            }
        }
    }
}

TEST(UntrustedParams, TooDensePagesAreRefusedWhole) {
    const Template& grid = *findTemplate("grid");
    const Template& dots = *findTemplate("dots");
    const Template& lines = *findTemplate("lineSingle");
    const auto build = [](const Template& t, const Json& stored) {
        return runBuild(t, 148, 210, resolveParams(t, stored), "#7AA5D2", 0.2);
    };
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

}  // namespace
}  // namespace velmo
