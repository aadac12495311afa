// The editor window with a project of 200 of the densest pages: the time from opening it to
// its first frame and to every visible page thumbnail drawn, and the time a scroll of the
// page list takes to show. Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include "editor_harness.hpp"

#include "engine/allocator.hpp"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

namespace velmo::bench {
namespace {

Editor* editor = nullptr;

// Each iteration: `prepare` (not timed), then `change`, timed to the next painted frame;
// counters: the interface thread's CPU for that frame, and the time until the thumbnails
// it asked for are shown.
template <typename Prepare, typename Change>
void measureFrames(benchmark::State& state, Prepare prepare, Change change) {
    double thumbnails = 0, frameCpu = 0;
    for (auto _ : state) {
        prepare();
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        change();
        editor->untilPainted();
        const double frame = t.nsecsElapsed() / 1e6;
        frameCpu += threadCpuMs() - cpu0;
        editor->untilThumbnailsShown();
        thumbnails += t.nsecsElapsed() / 1e6;
        state.SetIterationTime(frame / 1e3);
    }
    state.counters["thumbnails_shown_ms"] =
        benchmark::Counter(thumbnails, benchmark::Counter::kAvgIterations);
    state.counters["frame_cpu_ms"] =
        benchmark::Counter(frameCpu, benchmark::Counter::kAvgIterations);
}

// Opening the project in a shown editor, as Open does: the page list, the toolbars and
// the rest repaint, then the thumbnails of the cards in view arrive.
void BM_Open200Densest(benchmark::State& state) {
    const Project project{"dense", densestPages(200)};
    measureFrames(
        state,
        [] {
            editor->store().loadProject(startupProject(std::nullopt));
            editor->settle();
        },
        [&] { editor->store().loadProject(project); });
}
BENCHMARK(BM_Open200Densest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One page down in the list of 200 densest pages: the frame, then the new cards'
// thumbnails.
void BM_ScrollPageList(benchmark::State& state) {
    editor->store().loadProject({"dense", densestPages(200)});
    editor->settle();
    QScrollArea* list = editor->list();
    if (!list) {
        state.SkipWithError("no page list");
        return;
    }
    QScrollBar* bar = list->verticalScrollBar();
    measureFrames(
        state,
        [&] {
            if (bar->value() >= bar->maximum()) {
                bar->setValue(0);
                editor->settle();
            }
        },
        [&] { bar->setValue(bar->value() + bar->pageStep()); });
    state.counters["scroll_range_px"] = bar->maximum();
}
BENCHMARK(BM_ScrollPageList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A slider step on one page of the 200: the frame after the change, then its thumbnail.
void BM_ChangeOnePage(benchmark::State& state) {
    editor->store().loadProject({"dense", densestPages(200)});
    editor->settle();
    int step = 0;
    measureFrames(
        state, [] {}, [&] { editor->store().setParam("dotSize", 0.3 + 0.01 * (++step % 20)); });
}
BENCHMARK(BM_ChangeOnePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace velmo::bench

int main(int argc, char** argv) {
    velmo::tuneAllocatorForBuilds();
    auto app = velmo::bench::makeApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        velmo::bench::Editor editor;
        velmo::bench::editor = &editor;
        benchmark::RunSpecifiedBenchmarks();
        velmo::bench::editor = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
