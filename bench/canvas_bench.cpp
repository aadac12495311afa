// The preview canvas at the speed of a pointer: for every template at its densest on A4,
// what a build costs, what a paint at the fitted scale costs (one band or two, pixel ratio
// 1 or 2), and the whole step a slider or a handle makes in the real editor, offscreen:
// from the store's change to the repainted sheet. Also pan and zoom frames.

#include "editor_harness.hpp"

#include "ui/preview_canvas.hpp"
#include "ui/sheet_renderer.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace velmo::bench {
namespace {

struct DensestCase {
    const char* id;
    const char* params;  // the slider extremes that give the most elements
    const char* step;    // the slider a step moves, by 1
};

const DensestCase kDensest[] = {
    {"blank", "{}", ""},
    {"grid", R"({"spacing":2,"margin":0})", "margin"},
    {"lineSingle", R"({"spacing":4,"marginX":0,"marginTop":0,"marginBottom":0})", "marginX"},
    {"lineDouble", R"({"spacing":6,"innerGap":1.5,"marginX":0,"marginTop":0})", "marginX"},
    {"dots", R"({"spacing":2,"margin":0,"snap":0})", "margin"},
    {"iso", R"({"spacing":3,"margin":0})", "margin"},
    {"hex", R"({"size":3,"margin":0,"orientation":"flat","snap":0})", "margin"},
    {"polar", R"({"rings":25,"spokes":72,"margin":0})", "margin"},
    {"persp1", R"({"margin":0,"rays":72,"depthCount":20})", "margin"},
    {"persp1Room",
     R"({"margin":0,"size":0.15,"ceiling":1,"leftWall":1,"rightWall":1,"backWall":1,"gridCount":15})",
     "margin"},
    {"persp2", R"({"margin":0,"rays":50,"leadingEdge":1,"tickMarks":1})", "margin"},
    {"persp3", R"({"margin":0,"rays":40})", "margin"},
    {"storyboard", R"({"cols":4,"rows":5,"gap":2,"margin":4,"caption":20})", "margin"},
    {"caligrafia",
     R"({"xHeight":3,"rowSpacing":10,"slant":30,"slantSpacing":0.5,"marginX":0,"marginTop":0})",
     "marginX"},
    {"pentagrama", R"({"lineGap":1.2,"staffGap":8,"marginX":0,"marginTop":0})", "marginX"},
};

// The scale the editor fits an A4 portrait page to in its 1280 x 860 window.
const double kFitA4 = std::min(660.0 / 297, 560.0 / 210);

Page densePage(const DensestCase& c, double stepBy = 0) {
    Page p = *makePage(c.id);
    p.set("format", "a4");
    Json params = Json::parse(c.params);
    if (stepBy != 0 && *c.step) params[c.step] = params.value(c.step, 0.0) + stepBy;
    // Blank has no slider: its step is a change of ink.
    if (stepBy != 0 && !*c.step) p.set("color", "#2A2620");
    p.set("params", params);
    return p;
}

double ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_Build(benchmark::State& state, const DensestCase& c) {
    const Page page = densePage(c);
    std::size_t count = 0;
    for (auto _ : state) {
        const auto build = ui::buildSheet(page);
        count = build->elements.size();
        benchmark::DoNotOptimize(build);
    }
    state.counters["elements"] = static_cast<double>(count);
}

void BM_Paint(benchmark::State& state, const DensestCase& c, double dpr, int bands) {
    sharedApplication();
    const Page page = densePage(c);
    const auto build = ui::buildSheet(page);
    const ui::SheetRequest request{page, kFitA4, dpr, QRectF(0, 0, 210 * kFitA4, 297 * kFitA4)};
    QThreadPool helpers;
    helpers.setMaxThreadCount(1);
    for (auto _ : state) {
        auto picture = ui::paintSheet(request, *build, &helpers, bands);
        benchmark::DoNotOptimize(picture);
    }
}

// The editor on one page, its preview drawn.
struct CanvasEditor {
    explicit CanvasEditor(Page page) : editor(onePage(std::move(page))) {
        canvas = editor.view().findChild<ui::PreviewCanvas*>();
        canvas->waitForPicture();
        QApplication::processEvents();
    }
    static Project onePage(Page page) {
        page.set("id", "bench");
        return {"bench", {std::move(page)}};
    }
    ProjectStore& store() { return editor.store(); }

    Editor editor;
    ui::PreviewCanvas* canvas = nullptr;
};

// One step: a store change, then everything until the sheet shows the new page (the
// time reported). Counters: `change_ms` and `repaint_ms`, the interface thread's own CPU
// time for the store's observers and for the repaint with the new picture; `build_ms` and
// `paint_ms`, the worker's wall time for the picture.
template <typename Change>
void runSteps(benchmark::State& state, CanvasEditor& editor, Change change) {
    double changeMs = 0, repaintMs = 0, buildMs = 0, paintMs = 0;
    long n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuMs();
        change(n);
        const double c1 = threadCpuMs();
        editor.canvas->waitForPicture();
        const double c2 = threadCpuMs();
        editor.canvas->sheet()->repaint();
        const double c3 = threadCpuMs();
        const auto t3 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
        changeMs += c1 - c0;
        repaintMs += c3 - c2;
        buildMs += editor.canvas->picture().buildMs;
        paintMs += editor.canvas->picture().paintMs;
        ++n;
    }
    const auto avg = [n](double v) { return v / static_cast<double>(n); };
    state.counters["change_ms"] = avg(changeMs);
    state.counters["repaint_ms"] = avg(repaintMs);
    state.counters["build_ms"] = avg(buildMs);
    state.counters["paint_ms"] = avg(paintMs);
}

void BM_SliderStep(benchmark::State& state, const DensestCase& c) {
    CanvasEditor editor(densePage(c));
    const Page pages[] = {densePage(c, 1), densePage(c)};
    runSteps(state, editor, [&](long n) {
        Page p = pages[n % 2];
        p.set("id", "bench");
        editor.store().updatePage(p);
    });
}

// A vanishing point dragged a millimetre at a time.
void BM_HandleMove(benchmark::State& state, const DensestCase& c) {
    CanvasEditor editor(densePage(c));
    const Handle h = pageHandles(*editor.store().selected()).front();
    runSteps(state, editor, [&](long n) {
        editor.store().setHandle(h.key, h.x + static_cast<double>(n % 2), h.y);
    });
}

// A pan frame at zoom 3: the sheet moves by 8 px and the view repaints.
void BM_PanFrame(benchmark::State& state, const DensestCase& c) {
    CanvasEditor editor(densePage(c));
    editor.canvas->setZoom(3);
    editor.canvas->waitForPicture();
    QApplication::processEvents();
    auto* bar = editor.canvas->horizontalScrollBar();
    bar->setValue(300);
    editor.canvas->waitForPicture();
    long n = 0;
    for (auto _ : state) {
        bar->setValue(300 + (n++ % 2 ? 8 : -8));
        editor.canvas->viewport()->repaint();
    }
    editor.canvas->waitForPicture();
}

// A zoom frame: the wheel's step and the repaint with the picture scaled, before the sharp
// one comes (`sharp_ms` after the step).
void BM_ZoomFrame(benchmark::State& state, const DensestCase& c) {
    CanvasEditor editor(densePage(c));
    double sharpMs = 0;
    long n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        editor.canvas->setZoom(n % 2 ? 1.0 : 1.162);
        editor.canvas->viewport()->repaint();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        editor.canvas->waitForPicture();
        sharpMs += ms(std::chrono::steady_clock::now() - t0);
        ++n;
    }
    state.counters["sharp_ms"] = sharpMs / static_cast<double>(n);
}

const bool registered = [] {
    for (const auto& c : kDensest) {
        const std::string id = c.id;
        benchmark::RegisterBenchmark(("canvas_build/" + id).c_str(), BM_Build, c)
            ->Unit(benchmark::kMillisecond);
        for (const double dpr : {1.0, 2.0})
            for (const int bands : {1, 2})
                benchmark::RegisterBenchmark(
                    ("canvas_paint/" + id + "/dpr" + std::to_string(static_cast<int>(dpr)) +
                     "/bands" + std::to_string(bands))
                        .c_str(),
                    BM_Paint, c, dpr, bands)
                    ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("canvas_step/slider/" + id).c_str(), BM_SliderStep, c)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        if (std::string(c.id).rfind("persp", 0) == 0)
            benchmark::RegisterBenchmark(("canvas_step/handle/" + id).c_str(), BM_HandleMove, c)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    }
    for (const char* id : {"dots", "iso"}) {
        const DensestCase& c =
            *std::find_if(std::begin(kDensest), std::end(kDensest),
                          [&](const DensestCase& d) { return std::string(d.id) == id; });
        benchmark::RegisterBenchmark((std::string("canvas_pan_frame/") + id).c_str(), BM_PanFrame,
                                     c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("canvas_zoom_frame/") + id).c_str(), BM_ZoomFrame,
                                     c)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace velmo::bench
