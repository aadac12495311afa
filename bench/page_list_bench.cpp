// The editor window with a project of 200 of the densest pages: the time from opening it to
// its first frame and to every visible page thumbnail drawn, and the time a scroll of the
// page list takes to show. The same for a project of 10,000 pages, with a held Delete on it,
// and the Templates tab with 10,000 saved styles. Runs offscreen unless QT_QPA_PLATFORM says
// otherwise.

#include "editor_harness.hpp"

#include "engine/allocator.hpp"
#include "ui/editor_actions.hpp"

#include <benchmark/benchmark.h>

#include <QAction>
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
    QAbstractScrollArea* list = editor->list();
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

// Many pages at once: 1,000 of the densest pages, each command on all of them selected, from
// the command to the painted frame (the inspector, the list and the stage follow on the
// interface thread; thumbnails after, off it).
constexpr int kSelected = 1'000;

void loadSelected() {
    editor->store().loadProject({"dense", densestPages(kSelected)});
    editor->document().selectAll();
    editor->settle();
}

// Selecting all of them (Ctrl+A) from one page selected.
void BM_SelectAll1000Densest(benchmark::State& state) {
    editor->store().loadProject({"dense", densestPages(kSelected)});
    editor->settle();
    measureFrames(
        state,
        [] {
            editor->store().select(editor->store().pages().front().id());
            editor->settle();
        },
        [] { editor->document().selectAll(); });
}
BENCHMARK(BM_SelectAll1000Densest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// An ink chosen for all of them: one step that changes 1,000 pages.
void BM_ApplyInk1000Densest(benchmark::State& state) {
    loadSelected();
    int k = 0;
    measureFrames(
        state, [] {}, [&k] { editor->document().setInk(++k % 2 ? "#1A1A1A" : "#7AA5D2"); });
}
BENCHMARK(BM_ApplyInk1000Densest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A parameter typed for all of them.
void BM_ApplyParam1000Densest(benchmark::State& state) {
    loadSelected();
    int k = 0;
    measureFrames(
        state, [] {}, [&k] { editor->document().setParam("margin", 1 + ++k % 5, "Margin"); });
}
BENCHMARK(BM_ApplyParam1000Densest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Undoing that step: the 1,000 pages and the selection put back.
void BM_Undo1000Densest(benchmark::State& state) {
    loadSelected();
    int k = 0;
    measureFrames(
        state,
        [&k] {
            editor->document().setInk(++k % 2 ? "#1A1A1A" : "#7AA5D2");
            editor->settle();
        },
        [] { editor->document().undo(); });
}
BENCHMARK(BM_Undo1000Densest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

constexpr int kLong = 10'000;

// Opening a project of 10,000 pages in a shown editor: the first frame.
void BM_Open10000Pages(benchmark::State& state) {
    const Project project{"long", notebookPages(kLong)};
    measureFrames(
        state,
        [] {
            editor->store().loadProject(startupProject(std::nullopt));
            editor->settle();
        },
        [&] { editor->store().loadProject(project); });
}
BENCHMARK(BM_Open10000Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The list of 10,000 pages scrolled a page at a time from the middle, and jumped from the top
// to the middle (the scroll bar's thumb dragged there).
void BM_Scroll10000Pages(benchmark::State& state) {
    editor->store().loadProject({"long", notebookPages(kLong)});
    editor->settle();
    QAbstractScrollArea* list = editor->list();
    if (!list) {
        state.SkipWithError("no page list");
        return;
    }
    QScrollBar* bar = list->verticalScrollBar();
    const bool jump = state.range(0) != 0;
    measureFrames(
        state,
        [&] {
            if (jump || bar->value() < bar->maximum() / 2 ||
                bar->value() >= bar->maximum() / 2 + 20 * bar->pageStep()) {
                bar->setValue(jump ? 0 : bar->maximum() / 2);
                editor->settle();
            }
        },
        [&] { bar->setValue(jump ? bar->maximum() / 2 : bar->value() + bar->pageStep()); });
    state.counters["scroll_range_px"] = bar->maximum();
}
BENCHMARK(BM_Scroll10000Pages)
    ->ArgName("jump")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Delete held down on a project of 10,000 pages, the middle one selected: each repeat of the
// key, from the press to the painted frame.
void BM_HeldDelete10000Pages(benchmark::State& state) {
    editor->store().loadProject({"long", notebookPages(kLong)});
    editor->store().select(editor->store().pages()[kLong / 2].id());
    editor->settle();
    QAction* remove = editor->view().actions().action("delete");
    // Each repeat of the key fires the command, as its shortcut does.
    measureFrames(
        state, [] {}, [remove] { remove->trigger(); });
    state.counters["pages_left"] = static_cast<double>(editor->store().pages().size());
}
BENCHMARK(BM_HeldDelete10000Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// The Templates tab opened with 10,000 saved styles: its first frame; then the time until the
// library, read again from storage as the tab does, is shown.
void BM_TemplatesTab10000Styles(benchmark::State& state) {
    Editor styled(startupProject(std::nullopt), manyStyles(kLong));
    if (!styled.stylesStored()) {
        state.SkipWithError("the styles were not stored");
        return;
    }
    double settled = 0;
    for (auto _ : state) {
        styled.view().setActiveTab(ui::EditorView::Tab::Page);
        styled.settle();
        QElapsedTimer t;
        t.start();
        styled.view().setActiveTab(ui::EditorView::Tab::Templates);
        styled.untilPainted();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        styled.view().waitForBackgroundWork();
        styled.untilPainted();
        settled += t.nsecsElapsed() / 1e6;
    }
    state.counters["reloaded_and_shown_ms"] =
        benchmark::Counter(settled, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TemplatesTab10000Styles)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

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
