// One step of a parameter slider on the densest page, from the control's report through the
// store and every view that follows it to the repainted window, in the real editor
// offscreen. Whatever the stage and the page list draw is part of the figure.

#include "editor_harness.hpp"

#include "ui/slider_control.hpp"

#include <benchmark/benchmark.h>

namespace velmo::bench {
namespace {

// An A4 page of dots 2 mm apart, edge to edge: the densest page the sliders reach (more than
// 15,000 dots).
Project densestDots() {
    auto page = makePage("dots", {{"format", "a4"}});
    page->set("params", {{"spacing", 2}, {"margin", 0}, {"snap", 0}, {"dotSize", 0.6}});
    return {"bench", {*page}};
}

// The editor on that page, with its "Dot size" slider in view, as under a person's pointer:
// a slider below the fold would not repaint.
struct SliderEditor {
    Editor editor{densestDots()};
    ui::RangeInput* dotSize = nullptr;

    SliderEditor() {
        for (auto* control : editor.view().findChildren<ui::SliderControl*>())
            if (control->input()->accessibleName() == "Dot size") dotSize = control->input();
        auto* body = editor.view().findChild<QScrollArea*>("right-body");
        if (body && dotSize) body->ensureWidgetVisible(dotSize);
        editor.settle();
    }
    // One step, as an arrow key or a drag makes it: the report, the store's change, and the
    // paint of everything that changed.
    void step(int position) {
        dotSize->setValue(position);
        QApplication::processEvents();
        // Whatever repaint is still pending, done now rather than at the next frame.
        QEvent update(QEvent::UpdateRequest);
        QApplication::sendEvent(&editor.view(), &update);
    }
};

void BM_SliderStep(benchmark::State& state) {
    SliderEditor editor;
    if (!editor.dotSize) {
        state.SkipWithError("no Dot size slider");
        return;
    }
    int k = editor.dotSize->value();
    const int paintsBefore = editor.editor.paints();
    for (auto _ : state)
        editor.step(k ^= 1);
    // Counts the widgets painted, to show that the figure includes the repaint.
    state.counters["paints/step"] = static_cast<double>(editor.editor.paints() - paintsBefore) /
                                    static_cast<double>(state.iterations());
    const Page& page = *editor.editor.store().selected();
    const auto built = buildPage(page, pageSize(page), page.lineWeight());
    state.counters["elements"] = built ? static_cast<double>(built->size()) : 0;
}

// The same step until the page's thumbnail, redrawn on a worker, is delivered (the page
// card's size).
void BM_SliderStepToThumbnail(benchmark::State& state) {
    SliderEditor editor;
    if (!editor.dotSize) {
        state.SkipWithError("no Dot size slider");
        return;
    }
    ui::ThumbnailCache& thumbnails = editor.editor.view().thumbnails();
    int k = editor.dotSize->value();
    for (auto _ : state) {
        editor.step(k ^= 1);
        thumbnails.thumbnail("bench-card", *editor.editor.store().selected(), QSize(58, 40), 1);
        thumbnails.waitForAll();
    }
}

BENCHMARK(BM_SliderStep)
    ->Name("inspector/slider-step")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SliderStepToThumbnail)
    ->Name("inspector/slider-step+thumbnail")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace velmo::bench
