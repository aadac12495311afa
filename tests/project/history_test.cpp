#include "project/history.hpp"

#include "engine/presets.hpp"

#include "support/pages.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace velmo {
namespace {

Page named(const std::string& id, const Json& extra = Json::object()) {
    return testing::page(id, "dots", extra);
}

struct Fixture {
    ProjectStore store{
        Project{"p", {named("A"), named("B", {{"templateId", "persp1"}}), named("C")}}};
    History history{store};
};

TEST(History, EveryKindOfStepIsUndoneAndRedoneToTheExactStates) {
    struct Case {
        const char* label;
        std::function<void(ProjectStore&)> act;
    };
    using S = ProjectStore;
    const Case cases[] = {
        {"Add page", [](S& s) { s.addPage("grid"); }},
        {"Duplicate page", [](S& s) { s.duplicatePage(); }},
        {"Delete page", [](S& s) { s.deletePage(); }},
        {"Move page", [](S& s) { s.reorder(0, 2); }},
        {"Pick a template",
         [](S& s) {
             Page p = *s.selected();
             p.set("templateId", "grid");
             p.set("params", findTemplate("grid")->defaultParams);
             s.updatePage(p);
         }},
        {"Change Spacing", [](S& s) { s.setParam("spacing", 7); }},
        {"Change ink",
         [](S& s) {
             Page p = *s.selected();
             p.set("color", "#D27A7A");
             s.updatePage(p);
         }},
        {"Move vanishing point", [](S& s) { s.select("B"), s.setHandle("vp", 10, 20); }},
        {"New project",
         [](S& s) {
             s.newProject();
             s.setFilename("Trip");
         }},
        {"Start from a preset", [](S& s) { s.applyPreset(*findPreset("manga")); }},
        {"Open",
         [](S& s) {
             s.loadProject({"Loaded", {named("X"), named("Y")}});
         }},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.store.select("C");
        const ProjectState before = f.store.state();
        {
            ProjectStore::Step step(f.store, c.label);
            c.act(f.store);
        }
        const ProjectState after = f.store.state();
        ASSERT_NE(after, before) << c.label;
        EXPECT_EQ(f.history.undoLabel(), c.label);
        f.store.select("A");  // selecting afterwards is no step
        EXPECT_EQ(f.history.undoSteps(), 1u) << c.label;

        f.history.undo();
        EXPECT_EQ(f.store.state(), before) << c.label;
        EXPECT_EQ(f.history.redoLabel(), c.label);
        EXPECT_FALSE(f.history.canUndo()) << c.label;
        f.history.redo();
        EXPECT_EQ(f.store.state().pages, after.pages) << c.label;
        EXPECT_EQ(f.store.state().filename, after.filename) << c.label;
        EXPECT_FALSE(f.history.canRedo()) << c.label;
        f.history.undo();
        EXPECT_EQ(f.store.state(), before) << c.label;
    }
}

TEST(History, AGestureIsOneStepHoweverManyMovesItMakes) {
    Fixture f;
    f.store.select("B");
    const ProjectState before = f.store.state();
    f.store.beginGesture("param:spacing", "Change Spacing");
    for (int i = 1; i <= 30; ++i)
        f.store.setParam("spacing", 4 + i * 0.05);
    f.store.endGesture();
    f.store.beginGesture("handle:vp", "Move vanishing point");
    for (int i = 1; i <= 30; ++i)
        f.store.setHandle("vp", 10 + i, 20);
    f.store.endGesture();
    EXPECT_EQ(f.history.undoSteps(), 2u);
    f.history.undo();
    EXPECT_EQ(f.store.selected()->params().at("spacing"), 5.5);
    f.history.undo();
    EXPECT_EQ(f.store.state(), before);
}

TEST(History, AStepJoinsTheGestureByItsMergeKeyNotByItsName) {
    Fixture f;
    f.store.select("B");
    const ProjectState before = f.store.state();
    const auto step = [&](const char* label, const char* key, double spacing) {
        ProjectStore::Step named(f.store, label, key);
        f.store.setParam("spacing", spacing);
    };
    f.store.beginGesture("param:spacing", "Change Spacing");
    step("Change Spacing", "param:spacing", 5.1);
    step("Some other name", "param:spacing", 5.2);  // same key: the same step
    step("Change Spacing", "param:margin", 5.3);    // the gesture's name, another key
    step("Change Spacing", "param:spacing", 5.4);
    f.store.endGesture();
    step("Change Spacing", "param:spacing", 5.5);  // after the gesture: a step of its own
    ASSERT_EQ(f.history.undoSteps(), 4u);
    EXPECT_EQ(f.history.undoLabel(), "Change Spacing");
    f.history.undo();
    EXPECT_EQ(f.store.selected()->params().at("spacing"), 5.4);
    f.history.undo();
    EXPECT_EQ(f.store.selected()->params().at("spacing"), 5.3);
    f.history.undo();
    EXPECT_EQ(f.store.selected()->params().at("spacing"), 5.2);
    f.history.undo();
    EXPECT_EQ(f.store.state(), before);
}

TEST(History, ANewChangeClearsRedoAndSavingIsNoStep) {
    Fixture f;
    f.store.setParam("spacing", 3);
    f.store.setParam("spacing", 4);
    f.history.undo();
    EXPECT_TRUE(f.history.canRedo());
    f.store.setParam("spacing", 9);
    EXPECT_FALSE(f.history.canRedo());

    // The name a save gives is no step, and undo keeps it.
    {
        ProjectStore::Unrecorded saved(f.store);
        f.store.setFilename("Trip");
    }
    EXPECT_EQ(f.history.undoSteps(), 2u);
    f.history.undo();
    EXPECT_EQ(f.store.filename(), "Trip");
    EXPECT_EQ(f.store.selected()->params().at("spacing"), 3);
}

TEST(History, KeepsTheLastStepsUpToItsLimit) {
    ProjectStore store(Project{"p", {named("A")}});
    History history(store, 200);
    for (int i = 1; i <= 250; ++i)
        store.setParam("spacing", i);
    EXPECT_EQ(history.undoSteps(), 200u);
    while (history.canUndo())
        history.undo();
    EXPECT_EQ(store.selected()->params().at("spacing"), 50);
}

TEST(History, UnchangedPagesAreSharedBetweenSteps) {
    std::vector<Page> pages;
    for (int i = 0; i < 200; ++i)
        pages.push_back(named("p" + std::to_string(i)));
    ProjectStore store(Project{"big", pages});
    History history(store);
    for (int i = 1; i <= 200; ++i)
        store.setParam("spacing", i);
    history.undo();
    // Every page but the edited one is the very same value as before any step.
    for (std::size_t i = 1; i < 200; ++i)
        EXPECT_TRUE(store.pages()[i].sameValue(pages[i])) << i;
}

}  // namespace
}  // namespace velmo
