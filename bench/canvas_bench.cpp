// The preview canvas at the speed of a pointer: for every template at its densest on A4,
// what a build costs, what a paint at the fitted scale costs (one band or two, pixel ratio
// 1 or 2), and the whole step a slider or a handle makes in the real editor, offscreen:
// from the store's change to the repainted sheet, at pixel ratio 1 and 2. Every template's
// drag, by a slider and by a vanishing point, with the window's background work (the page's
// card and thumbnail, the autosave) and without it.
// Also pan and zoom frames.
//
//   velmo_canvas_bench [--ratios=1,2] [benchmark flags]
//   velmo_canvas_bench --probe=build|paint:TEMPLATE:RATIO[:TIMES[:BANDS]]
//
// Each pixel ratio runs in a process of its own (the screen's ratio is fixed when the
// application starts); the steps end with one table of every template at both ratios:
// the whole step's median and 95th percentile, and the median build and paint.
//
// On a machine shared with other work clocks swing two or three times; `--probe` builds, or
// paints in BANDS bands (1) one after the other, one template's densest page TIMES times
// (10) and nothing else, for
// counting instructions and cache misses under callgrind (bench/count_instructions.sh).

#include "editor_harness.hpp"

#include "engine/allocator.hpp"

#include "ui/preview_canvas.hpp"
#include "ui/sheet_renderer.hpp"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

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
    ui::TaskPool helpers(1);
    for (auto _ : state) {
        auto picture = ui::paintSheet(request, *build, &helpers, bands);
        benchmark::DoNotOptimize(picture);
    }
}

// The editor on one page, its preview drawn. `background`: the autosave keeps the project
// and the page's card draws its thumbnail, as in the program; without, neither does.
struct CanvasEditor {
    explicit CanvasEditor(Page page, bool background = true)
        : editor(onePage(std::move(page)), {}, background) {
        canvas = editor.view().findChild<ui::PreviewCanvas*>();
        canvas->waitForPicture();
        QApplication::processEvents();
        if (!background) editor.list()->viewport()->setUpdatesEnabled(false);
    }
    static Project onePage(Page page) {
        page.set("id", "bench");
        return {"bench", {std::move(page)}};
    }
    ProjectStore& store() { return editor.store(); }

    Editor editor;
    ui::PreviewCanvas* canvas = nullptr;
};

// The screen's pixel ratio of this process (the application's, once it is made).
int ratio() {
    const char* r = std::getenv("VELMO_CANVAS_RATIO");
    return r ? std::max(1, std::atoi(r)) : 1;
}

// The steps' figures, one line per benchmark, for the closing table: written by the
// process of each ratio to the file the first process reads.
void recordRow(const std::string& line) {
    if (const char* file = std::getenv("VELMO_CANVAS_TABLE")) {
        std::ofstream out(file, std::ios::app);
        out << line << "\n";
    }
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(k, v.size() - 1)];
}

// One step: a store change, then everything until the sheet shows the new page (the
// time reported): the picture drawn and the frame it asks for painted. Counters: `median_ms` and
// `p95_ms` of the whole step; `change_ms` and `repaint_ms`, the interface thread's own CPU time for
// the store's observers and for the repaint with the new picture; `build_ms` and `paint_ms`, the
// worker's wall time for the picture (medians).
template <typename Change>
void runSteps(benchmark::State& state, CanvasEditor& editor, Change change, const char* kind,
              const char* id, bool wholeLoop = false) {
    double changeMs = 0, repaintMs = 0;
    std::vector<double> whole, builds, paints;
    long n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuMs();
        change(n);
        const double c1 = threadCpuMs();
        editor.canvas->waitForPicture();
        const double c2 = threadCpuMs();
        // The frame the new picture asked for, as the event loop would paint it next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        const double c3 = threadCpuMs();
        const auto t3 = std::chrono::steady_clock::now();
        // A drag as the program's loop runs it: what else was posted meanwhile (thumbnails
        // drawn, the autosave's word) is delivered before the next move, outside the step.
        if (wholeLoop) QCoreApplication::sendPostedEvents();
        state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
        changeMs += c1 - c0;
        repaintMs += c3 - c2;
        whole.push_back(ms(t3 - t0));
        builds.push_back(editor.canvas->picture().buildMs);
        paints.push_back(editor.canvas->picture().paintMs);
        ++n;
    }
    const auto avg = [n](double v) { return v / static_cast<double>(n); };
    state.counters["median_ms"] = percentile(whole, 0.5);
    state.counters["p95_ms"] = percentile(whole, 0.95);
    state.counters["change_ms"] = avg(changeMs);
    state.counters["repaint_ms"] = avg(repaintMs);
    state.counters["build_ms"] = percentile(builds, 0.5);
    state.counters["paint_ms"] = percentile(paints, 0.5);
    char row[256];
    std::snprintf(row, sizeof row, "%s %s %d %.2f %.2f %.2f %.2f", id, kind, ratio(),
                  percentile(whole, 0.5), percentile(whole, 0.95), percentile(builds, 0.5),
                  percentile(paints, 0.5));
    recordRow(row);
}

// A slider's steps, held as its drag holds them (one continuous input): the page between
// two values of its densest parameter. `background`: the autosave and the page's thumbnail
// at work; `wholeLoop`: every posted event delivered between moves, as the program's loop does.
void slide(benchmark::State& state, const DensestCase& c, bool background, const char* kind,
           bool wholeLoop) {
    CanvasEditor editor(densePage(c), background);
    const Page pages[] = {densePage(c, 1), densePage(c)};
    const auto gesture = editor.editor.document().beginGesture(
        ui::EditorDocument::paramKey("bench"), "Change bench");
    runSteps(
        state, editor,
        [&](long n) {
            Page p = pages[n % 2];
            p.set("id", "bench");
            editor.store().updatePage(p);
        },
        kind, c.id, wholeLoop);
    editor.editor.settle();
}

void BM_SliderStep(benchmark::State& state, const DensestCase& c) {
    slide(state, c, true, "slider", false);
}

// A slider dragged with the window's background work going on or with none of it: the two
// should step alike.
void BM_Drag(benchmark::State& state, const DensestCase& c, bool background) {
    slide(state, c, background, background ? "drag+bg" : "drag", true);
}

// A vanishing point dragged a millimetre at a time. `background` and `wholeLoop` as for a
// slider.
void moveHandle(benchmark::State& state, const DensestCase& c, bool background, const char* kind,
                bool wholeLoop) {
    CanvasEditor editor(densePage(c), background);
    const Handle h = pageHandles(*editor.store().selected()).front();
    const auto gesture = editor.editor.document().beginGesture(ui::EditorDocument::handleKey(h.key),
                                                               "Move vanishing point");
    runSteps(
        state, editor,
        [&](long n) { editor.store().setHandle(h.key, h.x + static_cast<double>(n % 2), h.y); },
        kind, c.id, wholeLoop);
    editor.editor.settle();
}

void BM_HandleMove(benchmark::State& state, const DensestCase& c) {
    moveHandle(state, c, true, "handle", false);
}

void BM_HandleDrag(benchmark::State& state, const DensestCase& c, bool background) {
    moveHandle(state, c, background, background ? "hdrag+bg" : "hdrag", true);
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

// Steps run this many times each, so that the percentiles of every row rest on as many.
constexpr int kSteps = 200;

// Builds and paints do not depend on the screen: they run in the first ratio's process.
void registerAll(bool withBuildsAndPaints) {
    const std::string r = "/dpr" + std::to_string(ratio());
    for (const auto& c : kDensest) {
        const std::string id = c.id;
        if (withBuildsAndPaints) {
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
        }
        benchmark::RegisterBenchmark(("canvas_step/slider/" + id + r).c_str(), BM_SliderStep, c)
            ->UseManualTime()
            ->Iterations(kSteps)
            ->Unit(benchmark::kMillisecond);
        if (std::string(c.id).rfind("persp", 0) == 0)
            benchmark::RegisterBenchmark(("canvas_step/handle/" + id + r).c_str(), BM_HandleMove, c)
                ->UseManualTime()
                ->Iterations(kSteps)
                ->Unit(benchmark::kMillisecond);
    }
    // Every template dragged with the window's background work and without it; the
    // perspectives' vanishing points too.
    for (const auto& c : kDensest) {
        const std::string id = c.id;
        for (const bool background : {false, true}) {
            const std::string how = background ? "/background" : "/quiet";
            benchmark::RegisterBenchmark(("canvas_drag/" + id + how + r).c_str(), BM_Drag, c,
                                         background)
                ->UseManualTime()
                ->Iterations(kSteps)
                ->Unit(benchmark::kMillisecond);
            if (id.rfind("persp", 0) == 0)
                benchmark::RegisterBenchmark(("canvas_drag_handle/" + id + how + r).c_str(),
                                             BM_HandleDrag, c, background)
                    ->UseManualTime()
                    ->Iterations(kSteps)
                    ->Unit(benchmark::kMillisecond);
        }
    }
    for (const char* id : {"dots", "iso"}) {
        const DensestCase& c =
            *std::find_if(std::begin(kDensest), std::end(kDensest),
                          [&](const DensestCase& d) { return std::string(d.id) == id; });
        benchmark::RegisterBenchmark((std::string("canvas_pan_frame/") + id + r).c_str(),
                                     BM_PanFrame, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("canvas_zoom_frame/") + id + r).c_str(),
                                     BM_ZoomFrame, c)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

// The runs of one ratio, in this process.
int runRatio(int argc, char** argv) {
    velmo::tuneAllocatorForBuilds();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerAll(std::getenv("VELMO_CANVAS_PAINTS") != nullptr);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// What the background work adds to a drag's step: each `+bg` row against the row of the
// same template, step and ratio without it.
void printBackgroundCost(const std::vector<std::string>& rows) {
    struct Row {
        std::string id, kind;
        int ratio = 0;
        double median = 0, p95 = 0;
    };
    std::vector<Row> parsed;
    for (const auto& line : rows) {
        std::istringstream f(line);
        Row row;
        f >> row.id >> row.kind >> row.ratio >> row.median >> row.p95;
        parsed.push_back(row);
    }
    bool header = false;
    for (const Row& bg : parsed) {
        const auto plus = bg.kind.find("+bg");
        if (plus == std::string::npos) continue;
        const auto quiet = std::find_if(parsed.begin(), parsed.end(), [&](const Row& q) {
            return q.id == bg.id && q.ratio == bg.ratio && q.kind == bg.kind.substr(0, plus);
        });
        if (quiet == parsed.end()) continue;
        if (!header) {
            std::printf("\nBackground work's cost (ms): with it minus without, median and p95\n");
            std::printf("%-12s %-8s %5s %8s %8s\n", "template", "step", "ratio", "median", "p95");
            header = true;
        }
        std::printf("%-12s %-8s %5d %+8.2f %+8.2f\n", bg.id.c_str(), quiet->kind.c_str(), bg.ratio,
                    bg.median - quiet->median, bg.p95 - quiet->p95);
    }
}

// One process per ratio, the same arguments to each; then the table of the steps.
int runAll(int argc, char** argv) {
    std::vector<int> ratios = {1, 2};
    std::vector<char*> passed = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--ratios=", 0) == 0) {
            ratios.clear();
            std::stringstream list(arg.substr(9));
            for (std::string item; std::getline(list, item, ',');)
                ratios.push_back(std::max(1, std::atoi(item.c_str())));
        } else {
            passed.push_back(argv[i]);
        }
    }
    passed.push_back(nullptr);
    char table[] = "/tmp/velmo-canvas-XXXXXX";
    const int fd = mkstemp(table);
    if (fd < 0) return 1;
    close(fd);
    setenv("VELMO_CANVAS_TABLE", table, 1);
    bool first = true;
    for (const int r : ratios) {
        const pid_t pid = fork();
        if (pid < 0) return 1;
        if (pid == 0) {
            setenv("VELMO_CANVAS_RATIO", std::to_string(r).c_str(), 1);
            setenv("QT_SCALE_FACTOR", std::to_string(r).c_str(), 1);
            if (first) setenv("VELMO_CANVAS_PAINTS", "1", 1);
            execv("/proc/self/exe", passed.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
        first = false;
    }
    std::ifstream in(table);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
        rows.push_back(line);
    std::remove(table);
    if (rows.empty()) return 0;
    std::printf(
        "\nWhole step (ms, %d steps each): median, 95th percentile; build and paint "
        "(medians)\n",
        kSteps);
    std::printf("%-12s %-8s %5s %8s %8s %8s %8s\n", "template", "step", "ratio", "median", "p95",
                "build", "paint");
    // Grouped by template and step, ratios side by side, in the order they ran.
    std::vector<std::string> keys;
    for (const auto& row : rows) {
        std::istringstream f(row);
        std::string id, kind;
        f >> id >> kind;
        if (std::find(keys.begin(), keys.end(), id + " " + kind) == keys.end())
            keys.push_back(id + " " + kind);
    }
    for (const auto& key : keys)
        for (const auto& row : rows) {
            std::istringstream f(row);
            std::string id, kind;
            int r = 0;
            double med = 0, p95 = 0, build = 0, paint = 0;
            f >> id >> kind >> r >> med >> p95 >> build >> paint;
            if (id + " " + kind != key) continue;
            std::printf("%-12s %-8s %5d %8.2f %8.2f %8.2f %8.2f\n", id.c_str(), kind.c_str(), r,
                        med, p95, build, paint);
        }
    printBackgroundCost(rows);
    return 0;
}

// `--probe=build|paint:TEMPLATE:RATIO[:TIMES[:BANDS]]`: see the top of the file.
int probe(const std::string& request) {
    std::vector<std::string> parts;
    std::stringstream list(request);
    for (std::string item; std::getline(list, item, ':');)
        parts.push_back(item);
    if (parts.size() < 3 || (parts[0] != "build" && parts[0] != "paint")) return 2;
    const auto found = std::find_if(std::begin(kDensest), std::end(kDensest),
                                    [&](const DensestCase& c) { return parts[1] == c.id; });
    if (found == std::end(kDensest)) return 2;
    const double dpr = std::max(1, std::atoi(parts[2].c_str()));
    const int times = parts.size() > 3 ? std::max(1, std::atoi(parts[3].c_str())) : 10;
    const int bands = parts.size() > 4 ? std::max(1, std::atoi(parts[4].c_str())) : 1;
    velmo::tuneAllocatorForBuilds();
    sharedApplication();
    const Page page = densePage(*found);
    std::size_t sink = 0;
    if (parts[0] == "build") {
        for (int i = 0; i < times; ++i)
            sink += ui::buildSheet(page)->elements.size();
    } else {
        const auto build = ui::buildSheet(page);
        const ui::SheetRequest request{page, kFitA4, dpr, QRectF(0, 0, 210 * kFitA4, 297 * kFitA4)};
        for (int i = 0; i < times; ++i)
            sink += ui::paintSheet(request, *build, nullptr, bands).tiles.size();
    }
    std::printf("%s %s ratio %g: %d times (%zu)\n", parts[0].c_str(), found->id, dpr, times, sink);
    return 0;
}

}  // namespace
}  // namespace velmo::bench

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--probe=", 0) == 0)
            return velmo::bench::probe(std::string(argv[i]).substr(8));
    if (std::getenv("VELMO_CANVAS_RATIO")) return velmo::bench::runRatio(argc, argv);
    return velmo::bench::runAll(argc, argv);
}
