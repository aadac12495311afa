/*
 * Tests History attached to a ProjectStore: each change to the store becomes an undo step, and
 * undo and redo must restore the exact states. A change is grouped into a step by a
 * ProjectStore::Step scope or by a gesture begun and ended on the store; a plain call makes a step
 * of its own, while selection and ProjectStore::Unrecorded changes make none. The tests cover
 * labels, the selection a step acted on, merging by key within a gesture, redo cleared by a new
 * change, and limits on step count and bytes. The last test checks that steps share the pages they
 * did not change.
 */
#include "project/history.hpp"

#include "engine/presets.hpp"

#include "support/pages.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace velmo {
namespace {

using testing::named;

// store is declared before history so that it already exists when History is built on it. B alone
// uses the persp1 template, and the vanishing-point case selects it before moving handle vp.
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
        // A fresh fixture for each case keeps the cases from affecting one another.
        Fixture f;
        f.store.select("C");
        // The selection of C is made before this state is taken and adds no step, so undo must
        // come back to C selected.
        const ProjectState before = f.store.state();
        {
            // Every change made by the case's act joins one step labelled c.label, closed when
            // step is destroyed at the brace.
            ProjectStore::Step step(f.store, c.label);
            c.act(f.store);
        }
        const ProjectState after = f.store.state();
        ASSERT_NE(after, before) << c.label;
        EXPECT_EQ(f.history.undoLabel(), c.label);
        f.store.select("A");  // selecting afterwards is no step
        EXPECT_EQ(f.history.undoSteps(), 1u) << c.label;

        // Undo must give back the whole state in before, even though A has been selected since.
        f.history.undo();
        EXPECT_EQ(f.store.state(), before) << c.label;
        EXPECT_EQ(f.history.redoLabel(), c.label);
        EXPECT_FALSE(f.history.canUndo()) << c.label;
        f.history.redo();
        // After redo only the pages and the filename are compared with after.
        EXPECT_EQ(f.store.state().pages, after.pages) << c.label;
        EXPECT_EQ(f.store.state().filename, after.filename) << c.label;
        EXPECT_FALSE(f.history.canRedo()) << c.label;
        // A second undo after the redo must land on the same state again, so one step replays both
        // ways repeatedly.
        f.history.undo();
        EXPECT_EQ(f.store.state(), before) << c.label;
    }
}

TEST(History, StepsOnASelectionAreUndoneWithTheSelectionTheyActedOn) {
    struct Case {
        const char* label;
        std::function<void(ProjectStore&)> act;
    };
    using S = ProjectStore;
    const Case cases[] = {
        {"Delete pages", [](S& s) { s.deleteSelected(); }},
        {"Duplicate pages", [](S& s) { s.duplicateSelected(); }},
        {"Move pages", [](S& s) { s.moveSelected(1); }},
        {"Paste pages",
         [](S& s) {
             s.insertPages({named("X"), named("Y")}, 1);
         }},
        {"Change ink",
         [](S& s) {
             std::vector<Page> changed;
             for (const int r : s.selectedRows()) {
                 Page p = s.pages()[static_cast<std::size_t>(r)];
                 p.set("color", "#D27A7A");
                 changed.push_back(p);
             }
             s.updatePages(changed);
         }},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Selects A and B together; the next line confirms that this made no step.
        f.store.selectPages("A", {"A", "B"});  // no step
        EXPECT_FALSE(f.history.canUndo()) << c.label;
        const ProjectState before = f.store.state();
        {
            ProjectStore::Step step(f.store, c.label);
            c.act(f.store);
        }
        const ProjectState after = f.store.state();
        ASSERT_NE(after.pages, before.pages) << c.label;
        EXPECT_EQ(f.history.undoSteps(), 1u) << c.label;
        // Selecting C before undo shows that undo puts back the selection A, B that the step acted
        // on, as checked below.
        f.store.select("C");
        f.history.undo();
        EXPECT_EQ(f.store.state(), before) << c.label;
        EXPECT_EQ(f.store.selection(), (std::vector<std::string>{"A", "B"})) << c.label;
        f.history.redo();
        EXPECT_EQ(f.store.pages(), after.pages) << c.label;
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
    // Undoing the handle gesture leaves 5.5, the last value of the spacing gesture, so each
    // gesture of thirty moves was a single step.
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
    // The four steps are the gesture holding 5.1 and 5.2, then 5.3, 5.4 and 5.5. Once the margin
    // key broke in, the 5.4 step with the gesture's key no longer joined it.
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
    // Undo takes spacing back to 3 and makes the 4 a redo step.
    f.history.undo();
    EXPECT_TRUE(f.history.canRedo());
    // A new change after undo discards the redo step.
    f.store.setParam("spacing", 9);
    EXPECT_FALSE(f.history.canRedo());

    // The name a save gives is no step, and undo keeps it.
    {
        // Changes made while Unrecorded exists make no step; only the steps for 3 and 9 remain.
        ProjectStore::Unrecorded saved(f.store);
        f.store.setFilename("Trip");
    }
    EXPECT_EQ(f.history.undoSteps(), 2u);
    // Undoing the 9 step restores spacing 3 but keeps the unrecorded filename.
    f.history.undo();
    EXPECT_EQ(f.store.filename(), "Trip");
    EXPECT_EQ(f.store.selected()->params().at("spacing"), 3);
}

TEST(History, KeepsTheLastStepsUpToItsLimit) {
    ProjectStore store(Project{"p", {named("A")}});
    // A limit of 200 steps.
    History history(store, 200);
    for (int i = 1; i <= 250; ++i)
        store.setParam("spacing", i);
    // Of 250 changes only the last 200 are kept, so undoing them all stops at 50, the value after
    // the 50th change.
    EXPECT_EQ(history.undoSteps(), 200u);
    while (history.canUndo())
        history.undo();
    EXPECT_EQ(store.selected()->params().at("spacing"), 50);
}

TEST(History, KeepsItsStepsWithinABoundOfMemory) {
    const auto deleteOne = [](ProjectStore& s, int i) {
        // Selects the page at position i × 7 modulo the count before deleting it, which spreads
        // the deletions over the list: i = 1 deletes the page at index 7.
        s.select(s.pages()[static_cast<std::size_t>(i) * 7 % s.pages().size()].id());
        ProjectStore::Step step(s, "Delete page");
        s.deletePage();
    };
    // Spacing cycles through 2 to 10, so consecutive values always differ and every call changes
    // the page.
    const auto setSpacing = [](ProjectStore& s, int i) { s.setParam("spacing", 2 + i % 9); };
    struct Case {
        const char* name;
        int pages;
        std::size_t byteLimit;
        std::function<void(ProjectStore&, int)> step;
        int steps;
        int undone;  // steps then taken back
        std::size_t keptAtLeast, keptAtMost;
    };
    // A step on a project of 2,000 pages holds at least its list of pages.
    const std::size_t listBytes = 2000 * sizeof(Page);
    // Sixteen list-sized steps fit under 16 × listBytes, so at most 16 are kept; the short project
    // reaches the count limit of 200; a 64-byte bound keeps none; undone steps count against the
    // bound too.
    const Case cases[] = {
        {"deletions on a long project", 2000, 16 * listBytes, deleteOne, 100, 0, 1, 16},
        {"parameter steps on a short one", 3, History::kDefaultByteLimit, setSpacing, 250, 0, 200,
         200},
        {"every step larger than the bound", 3, 64, setSpacing, 5, 0, 0, 0},
        {"undone steps count too", 2000, 16 * listBytes, deleteOne, 30, 10, 1, 16},
    };
    for (const Case& c : cases) {
        std::vector<Page> pages;
        for (int i = 0; i < c.pages; ++i)
            pages.push_back(named("p" + std::to_string(i)));
        ProjectStore store(Project{"p", pages});
        History history(store, History::kDefaultLimit, c.byteLimit);
        // states[j] is the state after j steps, so states[c.steps - kept] is the state before the
        // oldest kept step. For example, 100 deletions with 16 kept give states[84].
        std::vector<ProjectState> states{store.state()};
        for (int i = 0; i < c.steps; ++i) {
            c.step(store, i);
            states.push_back(store.state());
        }
        for (int i = 0; i < c.undone; ++i)
            history.undo();
        // Steps that can be redone count with those that can be undone, since both hold memory.
        const std::size_t kept = history.undoSteps() + history.redoSteps();
        EXPECT_LE(history.bytes(), c.byteLimit) << c.name;
        EXPECT_GE(kept, c.keptAtLeast) << c.name;
        EXPECT_LE(kept, c.keptAtMost) << c.name;
        // When nothing is kept, the history must also hold no bytes and offer nothing to undo.
        if (kept == 0) {
            EXPECT_EQ(history.bytes(), 0u) << c.name;
            EXPECT_FALSE(history.canUndo()) << c.name;
        }
        // What is kept still takes the project back to the state before the oldest kept
        // step, and forward again to the last.
        while (history.canUndo())
            history.undo();
        EXPECT_EQ(store.state().pages, states[c.steps - kept].pages) << c.name;
        while (history.canRedo())
            history.redo();
        EXPECT_EQ(store.state().pages, states.back().pages) << c.name;
    }
}

TEST(History, UnchangedPagesAreSharedBetweenSteps) {
    std::vector<Page> pages;
    for (int i = 0; i < 200; ++i)
        pages.push_back(named("p" + std::to_string(i)));
    ProjectStore store(Project{"big", pages});
    History history(store);
    // Each change edits only the selected page, which is why the check below starts at index 1.
    for (int i = 1; i <= 200; ++i)
        store.setParam("spacing", i);
    history.undo();
    // Every page but the edited one is the very same value as before any step.
    for (std::size_t i = 1; i < 200; ++i)
        EXPECT_TRUE(store.pages()[i].sameValue(pages[i])) << i;
}

}  // namespace
}  // namespace velmo
