// The undo history of a 200-page project: the memory a full history of 200 steps holds (of
// edits, and at worst of whole projects), and the cost of one step (recording it, and taking
// it back).

#include "engine/presets.hpp"
#include "project/history.hpp"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace velmo {
namespace {

std::vector<Page> twoHundredPages() {
    std::vector<Page> pages;
    while (pages.size() < 200)
        for (Page& p : expandPreset(*findPreset("arch")))
            if (pages.size() < 200) pages.push_back(std::move(p));
    return pages;
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

// Fills the history of a 200-page project with `fill(store, i)` for i = 0, 1, … and reports
// the heap the project and its history hold.
template <typename Fill>
void measureFullHistory(benchmark::State& state, int steps, Fill fill) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t base = heapInUse();
        auto store = std::make_unique<ProjectStore>(Project{"big", twoHundredPages()});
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
