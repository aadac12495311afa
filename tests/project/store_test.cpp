/*
 * Exercises ProjectStore: its page list, current page and multi-page selection, filename, and the
 * notifications it sends to subscribers. A StoreChange carries flag bits plus the rows updated,
 * the ids added or removed, and whether pages moved. comparePages builds that description from the
 * page lists before and after a step. A Batch holds notifications back until it ends, then reports
 * the net difference as one change. The helpers ids, Recorder and Abcde turn the page order, the
 * notifications and a five-page project into values that are easy to compare.
 */
#include "project/store.hpp"

#include "support/pages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace velmo {
namespace {

using testing::named;

// A page without an id shows as "-" so that page orders compare as plain string lists.
std::vector<std::string> ids(const ProjectStore& s) {
    std::vector<std::string> out;
    for (const Page& p : s.pages())
        out.push_back(p.id().value_or("-"));
    return out;
}

// Counts notifications and remembers the last one.
struct Recorder {
    // Each notification bumps the count and keeps both the flag bits and the whole StoreChange for
    // later checks.
    explicit Recorder(ProjectStore& s)
        : subscription(s.subscribe([this](const StoreChange& change) {
              ++calls;
              last = change.what;
              lastChange = change;
          })) {}
    int calls = 0;
    unsigned last = 0;
    StoreChange lastChange;
    // Declared last, so it is made after the counters the callback writes and destroyed before
    // them. The subscription therefore ends first.
    Subscription subscription;
};

// Pages A to E, one of them selected.
struct Abcde : ProjectStore {
    // The index 0 to 4 picks the id 'A' plus that index. The selection happens in the constructor,
    // before any Recorder exists, so it is never counted.
    explicit Abcde(int selected = 0)
        : ProjectStore(Project{"p", {named("A"), named("B"), named("C"), named("D"), named("E")}}) {
        select(std::string(1, static_cast<char>('A' + selected)));
    }
};

// With no saved project, the startup layout has 20 pages with "Index" first and selected. A saved
// project is taken back unchanged.
TEST(ProjectStore, FreshStartIsTheBulletJournal) {
    ProjectStore s(startupProject(std::nullopt));
    ASSERT_EQ(s.pages().size(), 20u);
    EXPECT_EQ(s.filename(), "my-project");
    EXPECT_EQ(s.selIdx(), 0);
    EXPECT_EQ(s.selected()->name(), "Index");
    const Project saved{"Trip", {named("x")}};
    EXPECT_EQ(ProjectStore(startupProject(saved)).project(), saved);
}

// An unknown id is kept as selId even though no page matches: selIdx becomes -1 and selected() is
// null. Both select calls notify, including the unknown one.
TEST(ProjectStore, SelectionIsStoredAsGiven) {
    Abcde s;
    Recorder r(s);
    s.select("C");
    EXPECT_EQ(s.selIdx(), 2);
    s.select("nope");
    EXPECT_EQ(s.selIdx(), -1);
    EXPECT_EQ(s.selected(), nullptr);
    EXPECT_EQ(s.selId(), "nope");
    EXPECT_EQ(r.calls, 2);
    EXPECT_EQ(r.last, ProjectStore::SelectionChanged);
}

// The new page goes right after the selected one (index 3) and becomes selected. It copies format,
// orientation and color from C. Its params are the template's defaults rather than C's.
TEST(ProjectStore, AddPageCopiesTheSelectedPagesSettings) {
    ProjectStore s(Project{"p",
                           {named("A"), named("B"),
                            named("C", {{"format", "a4"},
                                        {"orientation", "landscape"},
                                        {"color", "#D27A7A"},
                                        {"weight", 0},
                                        {"bg", nullptr}}),
                            named("D"), named("E")}});
    s.select("C");
    s.addPage("grid");
    ASSERT_EQ(s.pages().size(), 6u);
    const Page& added = s.pages()[3];
    EXPECT_EQ(s.selIdx(), 3);
    EXPECT_EQ(added.name(), "Grid");
    EXPECT_EQ(added.data().at("format"), "a4");
    EXPECT_EQ(added.data().at("orientation"), "landscape");
    EXPECT_EQ(added.data().at("color"), "#D27A7A");
    EXPECT_EQ(added.data().at("bg"), "#FFFFFF");  // null counts as lacking
    EXPECT_EQ(added.data().at("weight"), 0);      // only a missing member takes the default
    EXPECT_EQ(added.data().at("params"), findTemplate("grid")->defaultParams);
}

// With nothing selected, the page is appended with the store defaults a5, #7AA5D2 and 0.2. An
// unknown template adds nothing and notifies no one.
TEST(ProjectStore, AddPageWithoutSelectionAppendsDefaults) {
    Abcde s;
    s.select(std::nullopt);
    s.addPage();
    ASSERT_EQ(s.pages().size(), 6u);
    const Page& added = s.pages().back();
    EXPECT_EQ(s.selected(), &added);
    EXPECT_EQ(toJsonText(added.data().at("format")) + toJsonText(added.data().at("color")) +
                  toJsonText(added.data().at("weight")),
              R"("a5""#7AA5D2"0.2)");
    Recorder r(s);
    s.addPage("spiral");  // unknown template: nothing
    EXPECT_EQ(r.calls, 0);
    EXPECT_EQ(s.pages().size(), 6u);
}

// The copy goes right after B and becomes selected. It keeps the name but gets a new id. setParam
// then reaches only the copy, so the original still has no params member.
TEST(ProjectStore, DuplicateKeepsTheNameWithItsOwnParameters) {
    Abcde s(1);
    s.duplicatePage();
    ASSERT_EQ(s.pages().size(), 6u);
    EXPECT_EQ(s.selIdx(), 2);
    EXPECT_EQ(s.selected()->name(), "B");
    EXPECT_NE(s.selected()->id(), "B");
    s.setParam("spacing", 7);
    EXPECT_EQ(s.pages()[2].params(), Json({{"spacing", 7}}));
    EXPECT_FALSE(s.pages()[1].has("params"));
}

// A full project refuses both adding and duplicating. One page below the limit, both succeed and
// reach exactly the limit.
TEST(ProjectStore, AddsNoPagePastWhatTheEditorOpens) {
    std::vector<Page> pages;
    for (std::size_t i = 0; i < kMaxDocumentPages; ++i)
        pages.push_back(named("p" + std::to_string(i)));
    struct Case {
        const char* name;
        std::size_t pages;
        std::function<void(ProjectStore&)> act;
        std::size_t after;
    };
    const Case cases[] = {
        {"add to a full project", kMaxDocumentPages, [](auto& s) { s.addPage("grid"); },
         kMaxDocumentPages},
        {"duplicate in a full project", kMaxDocumentPages, [](auto& s) { s.duplicatePage(); },
         kMaxDocumentPages},
        {"add the last page there is room for", kMaxDocumentPages - 1,
         [](auto& s) { s.addPage("grid"); }, kMaxDocumentPages},
        {"duplicate into the last room", kMaxDocumentPages - 1, [](auto& s) { s.duplicatePage(); },
         kMaxDocumentPages},
    };
    for (const Case& c : cases) {
        ProjectStore s(Project{"full", {pages.begin(), pages.begin() + c.pages}});
        s.select("p7");
        c.act(s);
        EXPECT_EQ(s.pages().size(), c.after) << c.name;
        // The selection moves to the new page only when a page was added, so selId stays "p7"
        // exactly when the count did not change.
        EXPECT_EQ(s.selId() == "p7", c.after == c.pages) << c.name << ": the new page is selected";
    }
}

// After a delete, the page that took the deleted one's index is selected, or the one before it
// when the last page went. A lone page is never deleted. With an id that matches nothing, nothing
// is deleted.
TEST(ProjectStore, DeleteSelectsTheNeighbour) {
    struct Case {
        int count, selected;
        std::vector<std::string> after;
        int newSel;
    };
    const Case cases[] = {
        {5, 2, {"A", "B", "D", "E"}, 2},  // the page that followed
        {5, 4, {"A", "B", "C", "D"}, 3},  // the last: the one before
        {3, 2, {"A", "B"}, 1},
        {1, 0, {"A"}, 0},  // the only page stays
    };
    for (const auto& c : cases) {
        std::vector<Page> pages;
        for (int i = 0; i < c.count; ++i)
            pages.push_back(named(std::string(1, 'A' + i)));
        ProjectStore s(Project{"p", pages});
        s.select(std::string(1, 'A' + c.selected));
        s.deletePage();
        EXPECT_EQ(ids(s), c.after) << c.count << "/" << c.selected;
        EXPECT_EQ(s.selIdx(), c.newSel) << c.count << "/" << c.selected;
    }
    Abcde none;
    none.select("zz");
    none.deletePage();
    EXPECT_EQ(none.pages().size(), 5u);
}

// Both X pages go. B, which now stands where the first X was, becomes selected.
TEST(ProjectStore, DeleteRemovesEveryPageSharingTheId) {
    ProjectStore s(Project{"p", {named("A"), named("X"), named("B"), named("X")}});
    s.select("X");
    s.deletePage();
    EXPECT_EQ(ids(s), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(s.selId(), "B");
}

// The page at `from` is taken out and put in at `to`. A `to` past the end puts it last (0 to 9). A
// `from` past the end leaves the order alone.
TEST(ProjectStore, ReorderMovesAPageToThePosition) {
    struct Case {
        int from, to;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {0, 2, {"B", "C", "A", "D"}}, {3, 1, {"A", "D", "B", "C"}}, {1, 1, {"A", "B", "C", "D"}},
        {0, 9, {"B", "C", "D", "A"}}, {7, 0, {"A", "B", "C", "D"}},  // not a page position: ignored
    };
    for (const auto& c : cases) {
        ProjectStore s(Project{"p", {named("A"), named("B"), named("C"), named("D")}});
        s.select("A");
        s.reorder(c.from, c.to);
        EXPECT_EQ(ids(s), c.after) << c.from << "->" << c.to;
        EXPECT_EQ(s.selected()->id(), "A");  // the selection follows the page
    }
}

// Any JSON value is stored without a type check. With nothing selected, setParam changes nothing
// and sends no notification.
TEST(ProjectStore, SetParamStoresTheValueAsGiven) {
    ProjectStore s(Project{"p", {Page{{{"id", "A"}, {"templateId", "grid"}}}}});
    s.setParam("spacing", 7);
    EXPECT_EQ(s.pages()[0].params(), Json({{"spacing", 7}}));
    s.setParam("spacing", "wide");
    EXPECT_EQ(s.pages()[0].params()["spacing"], "wide");
    s.select(std::nullopt);
    Recorder r(s);
    s.setParam("spacing", 3);
    EXPECT_EQ(r.calls, 0);
}

// The page whose id matches is replaced in place, and the selection index stays at 3. An unknown
// id and an identical page both count as no change, so only the rename notifies.
TEST(ProjectStore, UpdatePageReplacesByIdAndKeepsPositions) {
    Abcde s(3);
    Recorder r(s);
    s.updatePage(named("C", {{"name", "renamed"}}));
    EXPECT_EQ(s.pages()[2].name(), "renamed");
    EXPECT_EQ(s.selIdx(), 3);
    s.updatePage(named("Q"));
    s.updatePage(s.pages()[0]);  // unchanged: no notification
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.last, ProjectStore::PagesChanged);
}

// applyPreset replaces the pages and selects the first, but keeps the filename. newProject resets
// to one dots page and "my-project". loadProject takes the loaded filename and selects the first
// page's id.
TEST(ProjectStore, PresetsNewProjectAndLoading) {
    Abcde s(2);
    s.applyPreset(startupPreset());
    EXPECT_EQ(s.pages().size(), 20u);
    EXPECT_EQ(s.selIdx(), 0);
    EXPECT_EQ(s.filename(), "p");

    s.newProject();
    ASSERT_EQ(s.pages().size(), 1u);
    EXPECT_EQ(s.pages()[0].templateId(), "dots");
    EXPECT_EQ(s.selIdx(), 0);
    EXPECT_EQ(s.filename(), "my-project");

    s.loadProject(Project{"Trip", {named("Q"), named("R")}});
    EXPECT_EQ(s.filename(), "Trip");
    EXPECT_EQ(s.selId(), "Q");
    s.loadProject(Project{"Odd", {Page{{{"templateId", "grid"}}}, named("R")}});
    EXPECT_EQ(s.selected(), nullptr);  // a first page without id selects nothing
}

// Neither page A nor a page with the unknown template "spiral" takes a handle, so setHandle stores
// nothing and sends nothing.
TEST(ProjectStore, SetHandleOnlyForTemplatesWithHandles) {
    ProjectStore s(Project{"p", {named("A"), named("B", {{"templateId", "spiral"}})}});
    Recorder r(s);
    s.setHandle("vp", 10, 10);
    s.select("B");
    s.setHandle("vp", 10, 10);
    s.select(std::nullopt);
    s.setHandle("vp", 10, 10);
    EXPECT_EQ(r.calls, 2);  // the two selections only
    EXPECT_EQ(r.last, ProjectStore::SelectionChanged);
}

// Per the expected maps, a drag past the page is clamped: -40 and 300 give vpX 0 and vpY 1, and
// 296 gives vpRX 2. An unknown handle or a point on an empty area still stores the defaults filled
// in, and still counts as one change.
TEST(ProjectStore, SetHandleDragsAPerspectivePagesVanishingPoints) {
    struct Case {
        const char* name;
        Json page;  // members besides the id
        const char* key;
        double x, y;
        Json expected;  // the stored params afterwards
    };
    const Template& p1 = *findTemplate("persp1");
    const Template& p2 = *findTemplate("persp2");
    // Lays the changed keys over the template's default params, giving the whole map the page
    // should end up holding.
    const auto withDefaults = [](const Template& t, const Json& changes) {
        Json out = t.defaultParams;
        for (const auto& [k, v] : changes.items())
            out[k] = v;
        return out;
    };
    // The page stores the map the template returns, which has the defaults filled in,
    // even when the drag itself changed nothing.
    const Case cases[] = {
        {"1-point without params",
         {{"templateId", "persp1"}},
         "vp",
         44.5,
         60,
         withDefaults(p1, {{"vpX", 0.25}, {"vpY", 0.25}})},
        {"1-point keeps its own values",
         {{"templateId", "persp1"}, {"params", {{"rays", 12}, {"vpX", 0.9}}}},
         "vp",
         -40,
         300,
         withDefaults(p1, {{"rays", 12}, {"vpX", 0}, {"vpY", 1}})},
        {"2-point horizon follows VPR",
         {{"templateId", "persp2"}, {"params", {{"margin", 5}}}},
         "vpR",
         296,
         5,
         withDefaults(p2, {{"margin", 5}, {"vpRX", 2}, {"horizonY", 0}})},
        {"2-point unknown handle", {{"templateId", "persp2"}}, "vpV", 10, 10, p2.defaultParams},
        {"1-point on an empty area",
         {{"templateId", "persp1"}, {"params", {{"margin", 80}}}},
         "vp",
         10,
         10,
         withDefaults(p1, {{"margin", 80}})},
    };
    for (const Case& c : cases) {
        Page page = named("P");
        for (const auto& [k, v] : c.page.items())
            page.set(k, v);
        ProjectStore s(Project{"p", {named("A"), page}});
        s.select("P");
        Recorder r(s);
        s.setHandle(c.key, c.x, c.y);
        EXPECT_EQ(r.calls, 1) << c.name;
        EXPECT_EQ(r.last, ProjectStore::PagesChanged) << c.name;
        EXPECT_EQ(s.selIdx(), 1) << c.name;
        const Json& stored = s.pages()[1].data().at("params");
        // The sizes are compared first so an extra or missing key fails. Numbers are compared
        // within 1e-12 because they come from division.
        ASSERT_EQ(stored.size(), c.expected.size()) << c.name;
        for (const auto& [k, v] : c.expected.items()) {
            if (v.is_number()) {
                EXPECT_NEAR(stored[k].get<double>(), v.get<double>(), 1e-12) << c.name << " " << k;
            } else {
                EXPECT_EQ(stored[k], v) << c.name << " " << k;
            }
        }
        // The page that was not selected stays exactly as it was made.
        EXPECT_EQ(s.pages()[0], named("A")) << c.name;
        // Once the page holds its whole map, a drag that changes nothing is no change.
        if (c.expected == resolveParams(*findTemplate(page.templateId()), page.params())) {
            s.setHandle(c.key, c.x, c.y);
            EXPECT_EQ(r.calls, 1) << c.name;
        }
    }
}

// Each new pointer position is its own notification, five in all. The last x of 50 is stored as
// 50/148 of the page width.
TEST(ProjectStore, EveryPointerMoveOfADragIsOneChange) {
    ProjectStore s(Project{"p", {named("P", {{"templateId", "persp3"}})}});
    Recorder r(s);
    for (int step = 1; step <= 5; ++step)
        s.setHandle("vpV", 10.0 * step, 400);
    EXPECT_EQ(r.calls, 5);
    EXPECT_NEAR(s.pages()[0].data().at("params").at("vpVX").get<double>(), 50.0 / 148, 1e-15);
    s.setHandle("vpV", 50, 400);  // the same point again changes nothing
    EXPECT_EQ(r.calls, 5);
}

// No notification is sent while the Batch lives. When it ends, one call carries the OR of every
// flag touched inside it.
TEST(ProjectStore, ABatchReachesObserversAsOneChange) {
    Abcde s;
    Recorder r(s);
    {
        ProjectStore::Batch batch(s);
        s.newProject();
        s.setFilename("Trip");
        EXPECT_EQ(r.calls, 0);
    }
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.last, ProjectStore::PagesChanged | ProjectStore::SelectionChanged |
                          ProjectStore::FilenameChanged);
    s.setFilename("Trip");  // no change, no call
    EXPECT_EQ(r.calls, 1);
}

// Both observers are called in subscription order. On the first select, the counter runs and then
// the other observer resets it. On the second select, the counter is gone, so the count stays 1.
TEST(ProjectStore, ASubscriptionEndsWhenItGoes) {
    Abcde s;
    int calls = 0;
    auto subscription = std::make_unique<Subscription>(s.subscribe([&](auto&) { ++calls; }));
    // An observer may end another subscription while being called.
    Subscription other = s.subscribe([&](auto&) { subscription.reset(); });
    s.select("B");
    s.select("C");
    EXPECT_EQ(calls, 1);

    auto gone = std::make_unique<ProjectStore>(Project{"p", {named("A")}});
    Subscription outlives = gone->subscribe([](auto&) {});
    gone.reset();
    // Resetting a Subscription after its store has been destroyed must leave nothing to end.
    outlives.reset();  // the store is gone: nothing to end, and no crash
}

// Subscribers that pass true are called before the others, and each group keeps its subscription
// order: b and d, then a and c.
TEST(ProjectStore, ObserversAreCalledInTheirOrderThoseThatAskedFirstBeforeTheRest) {
    Abcde s;
    std::string order;
    Subscription a = s.subscribe([&](auto&) { order += "a"; });
    Subscription b = s.subscribe([&](auto&) { order += "b"; }, true);
    Subscription c = s.subscribe([&](auto&) { order += "c"; });
    Subscription d = s.subscribe([&](auto&) { order += "d"; }, true);
    s.select("B");
    EXPECT_EQ(order, "bdac");
}

// Each step runs inside one Batch on a fresh Abcde, where A is selected. The expected StoreChange
// is the net difference over the whole step, so "update B and move A" reports row 0: B's position
// after A moved to the end.
TEST(ProjectStore, ObserversHearWhatEachStepChanged) {
    struct Case {
        const char* name;
        std::function<void(ProjectStore&)> act;
        unsigned what;
        std::vector<int> updated;
        bool structure;
        std::vector<std::string> added, removed;
        bool moved;
    };
    using S = ProjectStore;
    const Case cases[] = {
        {"set a parameter of C",
         [](S& s) { s.select("C"), s.setParam("spacing", 7); },
         S::PagesChanged | S::SelectionChanged,
         {2},
         false,
         {},
         {},
         false},
        {"rename",
         [](S& s) { s.setFilename("Trip"); },
         S::FilenameChanged,
         {},
         false,
         {},
         {},
         false},
        {"select", [](S& s) { s.select("D"); }, S::SelectionChanged, {}, false, {}, {}, false},
        {"delete A",
         [](S& s) { s.deletePage(); },
         S::PagesChanged | S::SelectionChanged,
         {},
         true,
         {},
         {"A"},
         false},
        {"move A down", [](S& s) { s.reorder(0, 2); }, S::PagesChanged, {}, true, {}, {}, true},
        {"update B and move A",
         [](S& s) { s.select("B"), s.setParam("spacing", 3), s.reorder(0, 4); },
         S::PagesChanged | S::SelectionChanged,
         {0},
         true,
         {},
         {},
         true},
        {"a change undone within the step",
         [](S& s) {
             // Copied before the edit so updatePage can put the page back, leaving no net change
             // by the end of the batch.
             const Page before = *s.selected();
             s.setParam("spacing", 3), s.updatePage(before);
         },
         0,
         {},
         false,
         {},
         {},
         false},
    };
    for (const Case& c : cases) {
        Abcde s;
        Recorder r(s);
        {
            ProjectStore::Batch step(s);
            c.act(s);
        }
        EXPECT_EQ(r.last, c.what) << c.name;
        // A step with no net difference notifies no one, so lastChange keeps its default.
        EXPECT_EQ(r.calls, c.what ? 1 : 0) << c.name;
        EXPECT_EQ(r.lastChange.updated, c.updated) << c.name;
        EXPECT_EQ(r.lastChange.structure, c.structure) << c.name;
        EXPECT_EQ(r.lastChange.added, c.added) << c.name;
        EXPECT_EQ(r.lastChange.removed, c.removed) << c.name;
        EXPECT_EQ(r.lastChange.moved, c.moved) << c.name;
    }
    Abcde s;
    Recorder r(s);
    // Outside a batch, a duplicate names the copy's id in `added`. Shifting the later pages along
    // does not count as a move.
    s.duplicatePage();
    EXPECT_EQ(r.lastChange.added, std::vector<std::string>{*s.selId()});
    EXPECT_FALSE(r.lastChange.moved);
}

// comparePages over 1000 pages. Updated rows are indices in the list after the step, so the page
// moved to 900 and then changed shows as 900. Removing the leading twin of p999 counts as a move,
// not a removal, because that id is still present.
TEST(ComparePages, AStepOnALongListNamesWhatItChanged) {
    std::vector<Page> pages;
    for (int i = 0; i < 1000; ++i)
        pages.push_back(named("p" + std::to_string(i)));
    const auto without = [&](std::size_t at) {
        auto out = pages;
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(at));
        return out;
    };
    const auto changedAt = [&](std::vector<std::size_t> at) {
        auto out = pages;
        for (const std::size_t i : at)
            out[i].set("spacing", 7);
        return out;
    };
    auto inserted = pages;
    inserted.insert(inserted.begin() + 500, named("new"));
    auto moved = pages;
    // p11 through p900 shift up by one, and p10 lands at index 900.
    std::rotate(moved.begin() + 10, moved.begin() + 11, moved.begin() + 901);  // p10 to 900
    auto movedAndChanged = moved;
    movedAndChanged[900].set("spacing", 3);
    // A page that shares the id of one at the far end: that id stays in the project.
    auto twins = pages;
    twins.insert(twins.begin(), named("p999"));
    struct Case {
        const char* name;
        std::vector<Page> before, after;
        std::vector<int> updated;
        bool structure;
        std::vector<std::string> added, removed;
        bool moved;
    };
    const Case cases[] = {
        {"one page removed", pages, without(500), {}, true, {}, {"p500"}, false},
        {"the first removed", pages, without(0), {}, true, {}, {"p0"}, false},
        {"one inserted", pages, inserted, {}, true, {"new"}, {}, false},
        {"one moved far", pages, moved, {}, true, {}, {}, true},
        {"moved and changed", pages, movedAndChanged, {900}, true, {}, {}, true},
        {"pages changed at both ends", pages, changedAt({0, 999}), {0, 999}, false, {}, {}, false},
        {"one in the middle changed", pages, changedAt({437}), {437}, false, {}, {}, false},
        {"a twin removed", twins, pages, {}, true, {}, {}, true},
        {"nothing", pages, pages, {}, false, {}, {}, false},
    };
    for (const Case& c : cases) {
        const StoreChange change = comparePages(c.before, c.after);
        EXPECT_EQ(change.updated, c.updated) << c.name;
        EXPECT_EQ(change.structure, c.structure) << c.name;
        EXPECT_EQ(change.added, c.added) << c.name;
        EXPECT_EQ(change.removed, c.removed) << c.name;
        EXPECT_EQ(change.moved, c.moved) << c.name;
        EXPECT_EQ(change.what != 0, c.structure || !c.updated.empty()) << c.name;
    }
}

// Only page 0, the one that got the parameter, differs by sameValue. The other pages still match
// the copies taken before the change.
TEST(ProjectStore, CopiedPagesShareTheirMembersUntilChanged) {
    Abcde s;
    const std::vector<Page> before = s.pages();
    s.setParam("spacing", 9);
    EXPECT_FALSE(s.pages()[0].sameValue(before[0]));
    for (std::size_t i = 1; i < before.size(); ++i)
        EXPECT_TRUE(s.pages()[i].sameValue(before[i])) << i;
}

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v)
        out += s;
    return out;
}

// Pages A to E with `selected` (current first) selected; the command; then the order, the
// selection and the current page, with copies written as "+".
TEST(ProjectStore, CommandsOnTheSelection) {
    struct Case {
        const char* name;
        std::string selected;  // the current page first
        std::function<void(ProjectStore&)> command;
        std::string order, selection, current;
    };
    const std::vector<Case> cases = {
        {"delete two apart", "BD", [](ProjectStore& s) { s.deleteSelected(); }, "ACE", "C", "C"},
        {"delete the last ones", "DE", [](ProjectStore& s) { s.deleteSelected(); }, "ABC", "C",
         "C"},
        {"delete every page refused", "ABCDE", [](ProjectStore& s) { s.deleteSelected(); }, "ABCDE",
         "ABCDE", "A"},
        {"duplicate after the last, in order", "DB", [](ProjectStore& s) { s.duplicateSelected(); },
         "ABCD++E", "++", "+"},
        {"move up a run and a page", "BCE", [](ProjectStore& s) { s.moveSelected(-1); }, "BCAED",
         "BCE", "B"},
        {"move up refused at the top", "AC", [](ProjectStore& s) { s.moveSelected(-1); }, "ABCDE",
         "AC", "A"},
        {"move down", "AC", [](ProjectStore& s) { s.moveSelected(1); }, "BADCE", "AC", "A"},
        {"move down refused at the end", "E", [](ProjectStore& s) { s.moveSelected(1); }, "ABCDE",
         "E", "E"},
        {"drag down lands after the card", "AC", [](ProjectStore& s) { s.moveSelectionTo(0, 3); },
         "BDACE", "AC", "A"},
        {"drag up lands before the card", "DE", [](ProjectStore& s) { s.moveSelectionTo(4, 1); },
         "ADEBC", "DE", "D"},
        {"drag onto a selected card", "AC", [](ProjectStore& s) { s.moveSelectionTo(0, 2); },
         "ABCDE", "AC", "A"},
        {"drag of a card not selected moves it alone", "B",
         [](ProjectStore& s) { s.moveSelectionTo(0, 2); }, "BCADE", "B", "B"},
        {"insert selects the new pages", "C",
         [](ProjectStore& s) {
             s.insertPages({named("X"), named("Y")}, 3);
         },
         "ABCXYDE", "XY", "X"},
    };
    // The case's first letter becomes the current page, and the whole string becomes the
    // selection.
    for (const Case& c : cases) {
        Abcde s;
        std::vector<std::string> chosen;
        for (const char ch : c.selected)
            chosen.emplace_back(1, ch);
        s.selectPages(chosen.front(), chosen);
        c.command(s);
        // Copies have fresh ids of eight characters: shown as "+".
        const auto shown = [](std::string id) { return id.size() > 1 ? std::string("+") : id; };
        std::string order, selection;
        for (const std::string& id : ids(s))
            order += shown(id);
        std::vector<std::string> sel;
        for (const std::string& id : s.selection())
            sel.push_back(shown(id));
        // Both sides are sorted because these cases do not check the order of selection().
        std::sort(sel.begin(), sel.end());
        std::string expected = c.selection;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(order, c.order) << c.name;
        EXPECT_EQ(joined(sel), expected) << c.name;
        EXPECT_EQ(shown(s.selId().value_or("-")), c.current) << c.name;
    }
}

// The copies go after D, the last selected page, in page order. The copy of the current page, B,
// becomes current.
TEST(ProjectStore, DuplicatesCopyEachPageUnderAFreshId) {
    Abcde s;
    s.selectPages("B", {"B", "D"});
    s.duplicateSelected();
    ASSERT_EQ(s.pages().size(), 7u);
    // The copies follow D, B's first; the copy of the current page is current.
    EXPECT_EQ(s.pages()[4].name(), "B");
    EXPECT_EQ(s.pages()[5].name(), "D");
    EXPECT_EQ(s.selId(), s.pages()[4].id());
    EXPECT_NE(s.pages()[4].id(), s.pages()[5].id());
}

// The current page is added to the selection if it is missing, and the selection is kept in page
// order with selectedRows matching. The same set given in another order is no change. A single
// select narrows the selection to that page, and no current page clears it.
TEST(ProjectStore, TheSelectionAlwaysHoldsTheCurrentPageAndIsOneChange) {
    Abcde s;
    Recorder r(s);
    s.selectPages("C", {"A", "B"});
    EXPECT_EQ(s.selection(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(s.selectedRows(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.last, ProjectStore::SelectionChanged);
    s.selectPages("C", {"B", "A", "C"});
    EXPECT_EQ(r.calls, 1) << "the same selection is no change";
    s.select("D");
    EXPECT_EQ(s.selection(), (std::vector<std::string>{"D"}));
    s.selectPages(std::nullopt, {"A"});
    EXPECT_TRUE(s.selection().empty()) << "no current page selects none";
}

// Every page whose id matches is replaced in one notification listing rows 1 and 4. A page with an
// unknown id is dropped, not appended.
TEST(ProjectStore, UpdatePagesReplacesEachByIdInOneChange) {
    Abcde s;
    Recorder r(s);
    s.updatePages(
        {named("B", {{"color", "#111111"}}), named("E", {{"color", "#222222"}}), named("nowhere")});
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.lastChange.updated, (std::vector<int>{1, 4}));
    EXPECT_EQ(s.pages()[1].ink(), "#111111");
    EXPECT_EQ(s.pages()[4].ink(), "#222222");
    EXPECT_EQ(s.pages().size(), 5u);
}

// Two pages would pass the limit, so the whole insert is refused and nothing is added. A single
// page still fits.
TEST(ProjectStore, InsertRefusesPastTheProjectsBound) {
    std::vector<Page> many(kMaxDocumentPages - 1, named("x"));
    ProjectStore s(Project{"p", many});
    EXPECT_FALSE(s.insertPages({named("a"), named("b")}, 0));
    EXPECT_EQ(s.pages().size(), kMaxDocumentPages - 1);
    EXPECT_TRUE(s.insertPages({named("a")}, 0));
}

}  // namespace
}  // namespace velmo
