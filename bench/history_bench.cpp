// The undo history of a 200-page project: the memory a full history of 200 steps holds (of
// edits, and at worst of whole projects), and the cost of one step (recording it, and taking
// it back). The same memory for projects of 10,000 and 100,000 pages, where the page list
// each step keeps is what weighs.

#include "engine/presets.hpp"
#include "project/history.hpp"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace velmo {
namespace {

std::vector<Page> manyPages(std::size_t count) {
    std::vector<Page> pages;
    while (pages.size() < count)
        for (Page& p : expandPreset(*findPreset("arch")))
            if (pages.size() < count) pages.push_back(std::move(p));
    return pages;
}

std::vector<Page> twoHundredPages() {
    return manyPages(200);
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

// Fills the history of a project of `pages` pages with `fill(store, i)` for i = 0, 1, … and
// reports the heap the project and its history hold.
template <typename Fill>
void measureFullHistory(benchmark::State& state, int steps, Fill fill, std::size_t pages = 200) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t base = heapInUse();
        auto store = std::make_unique<ProjectStore>(Project{"big", manyPages(pages)});
        const std::size_t project = heapInUse() - base;
        auto history = std::make_unique<History>(*store);
        state.ResumeTiming();
        for (int i = 0; i < steps; ++i)
            fill(*store, i);
        state.PauseTiming();
        const std::size_t withHistory = heapInUse() - base;
        state.counters["project_MB"] = project / 1e6;
        state.counters["history_MB"] = (withHistory - project) / 1e6;
        state.counters["steps"] = static_cast<double>(history->undoSteps());
        history.reset();
        store.reset();
        state.ResumeTiming();
    }
}

// A history full of steps that each change a parameter of one page, walking the project.
void BM_FullHistoryOf200Steps(benchmark::State& state) {
    measureFullHistory(state, 250, [](ProjectStore& store, int i) {
        store.select(store.pages()[static_cast<std::size_t>(i) % 200].id());
        store.setParam("margin", 10 + i % 7);
    });
}
BENCHMARK(BM_FullHistoryOf200Steps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The most a full history can hold: every step opens another 200-page project, so no page
// is shared between the states.
void BM_FullHistoryOf200ProjectsOpened(benchmark::State& state) {
    measureFullHistory(state, 200, [](ProjectStore& store, int i) {
        ProjectStore::Step step(store, "Open");
        store.loadProject({"opened " + std::to_string(i), twoHundredPages()});
    });
}
BENCHMARK(BM_FullHistoryOf200ProjectsOpened)->Unit(benchmark::kMillisecond)->Iterations(1);

// A long project: each step deletes a page, and the list of pages each step keeps is long.
void BM_FullHistoryOfALongProject(benchmark::State& state) {
    const auto pages = static_cast<std::size_t>(state.range(0));
    measureFullHistory(
        state, 250,
        [](ProjectStore& store, int i) {
            store.select(store.pages()[static_cast<std::size_t>(i) * 37 % 5000].id());
            ProjectStore::Step step(store, "Delete page");
            store.deletePage();
        },
        pages);
}
BENCHMARK(BM_FullHistoryOfALongProject)
    ->ArgName("pages")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_UndoRedoOneStepOf200Pages(benchmark::State& state) {
    ProjectStore store(Project{"big", twoHundredPages()});
    History history(store);
    store.setParam("margin", 3);
    for (auto _ : state) {
        history.undo();
        history.redo();
    }
}
BENCHMARK(BM_UndoRedoOneStepOf200Pages)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmo
