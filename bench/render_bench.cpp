// Drawing pages: PDF export time and size for typical notebooks, the screen painter's time
// for the densest pages at 3 px/mm, and the raster cost estimate against painting time.

#include "engine/presets.hpp"
#include "project/project.hpp"
#include "render/pdf_export.hpp"
#include "render/qt/painter.hpp"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace velmo {
namespace {

// The template's default page, with the format forced to A4 and the parameters replaced whole by
// params. makePage's result is dereferenced, so templateId must be one that makePage accepts.
Page a4Page(const std::string& templateId, const Json& params) {
    Page p = *makePage(templateId);
    p.set("format", "a4");
    p.set("params", params);
    return p;
}

// A named page factory. Each benchmark calls it once, before its timed loop, so making the pages
// is not part of the measured time.
struct Notebook {
    const char* name;
    std::vector<Page> (*pages)();
};

const Notebook kNotebooks[] = {
    {"startup", [] { return expandPreset(startupPreset()); }},
    {"dots2mm_a4_x30_alike",
     [] {
         return std::vector<Page>(30, a4Page("dots", {{"spacing", 2}}));
     }},
    {"dots2mm_a4_x30_different",
     [] {
         std::vector<Page> pages;
         for (int i = 0; i < 30; ++i)
             pages.push_back(a4Page("dots", {{"spacing", 2}, {"dotSize", 0.3 + 0.01 * i}}));
         return pages;
     }},
    {"dots5mm_a5_x200_alike", [] { return std::vector<Page>(200, *makePage("dots")); }},
    {"grid2mm_a4_x100_alike",
     [] {
         return std::vector<Page>(100, a4Page("grid", {{"spacing", 2}}));
     }},
};

// Each iteration exports the whole notebook. An output without bytes ends the case, reporting the
// export's own error text.
void BM_ExportPdf(benchmark::State& state, const Notebook& notebook) {
    const std::vector<Page> pages = notebook.pages();
    std::size_t bytes = 0;
    for (auto _ : state) {
        PdfOutput out = pdfDocument(pages);
        if (!out.bytes) {
            state.SkipWithError(out.error.c_str());
            return;
        }
        // Only the last iteration's size is kept; the pages are the same every pass.
        bytes = out.bytes->size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["pages"] = static_cast<double>(pages.size());
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The densest pages the sliders allow, on A4 portrait.
struct DensePage {
    const char* name;
    const char* templateId;
    const char* params;
};

// A margin of 0 lets each pattern cover the whole sheet. The dots case is reached by index 0 in
// BM_PaintDotsPlainEllipses, so it must stay first.
const DensePage kDensePages[] = {
    {"dots", "dots", R"({"spacing":2,"margin":0})"},
    {"dots_staggered", "dots", R"({"spacing":2,"margin":0,"mode":"staggered"})"},
    {"grid", "grid", R"({"spacing":2,"margin":0})"},
    {"iso", "iso", R"({"spacing":3,"margin":0})"},
};

constexpr double kScreenScale = 3;  // px per mm

// Resolved elements of a dense page at its own line weight; none for an absent template.
std::optional<std::vector<ResolvedElement>> denseElements(const DensePage& d) {
    // Checked first because a4Page dereferences makePage's result. A buildPage refusal below also
    // gives nullopt.
    if (!findTemplate(d.templateId)) return std::nullopt;
    const Page page = a4Page(d.templateId, Json::parse(d.params));
    const auto prims = buildPage(page, pageSize(page), page.lineWeight());
    if (!prims) return std::nullopt;
    return resolvePrimitives(*prims, page.ink(), page.lineWeight());
}

// An A4 portrait sheet at kScreenScale: 210 × 3 by 297 × 3, which is 630 × 891 pixels.
QImage screenImage() {
    return QImage(static_cast<int>(210 * kScreenScale), static_cast<int>(297 * kScreenScale),
                  QImage::Format_ARGB32_Premultiplied);
}

// Elements are resolved once, outside the loop, so only the fill and the painting are timed. A new
// QPainter each pass ends its painting when it goes out of scope.
void BM_Paint(benchmark::State& state, const DensePage& d) {
    const auto elements = denseElements(d);
    if (!elements) {
        state.SkipWithError("template not in the registry");
        return;
    }
    QImage image = screenImage();
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        // The target rectangle is the sheet in millimetres; kScreenScale turns it into pixels.
        paintElements(painter, *elements, kScreenScale, QRectF(0, 0, 210, 297));
    }
    state.counters["elements"] = static_cast<double>(elements->size());
}

// The same dots drawn one drawEllipse each: what the stamps are measured against.
void BM_PaintDotsPlainEllipses(benchmark::State& state) {
    // Each element's geometry is drawn as centre x, centre y and radius, all in millimetres and
    // multiplied by kScreenScale. The fill colour comes from the element's colour; alpha is not
    // passed.
    const auto elements = denseElements(kDensePages[0]);
    QImage image = screenImage();
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (const ResolvedElement& e : *elements) {
            painter.setBrush(QColor(e.color.r, e.color.g, e.color.b));
            painter.drawEllipse(QPointF(e.geometry[0] * kScreenScale, e.geometry[1] * kScreenScale),
                                e.geometry[2] * kScreenScale, e.geometry[2] * kScreenScale);
        }
    }
    state.counters["elements"] = static_cast<double>(elements->size());
}
BENCHMARK(BM_PaintDotsPlainEllipses)->Unit(benchmark::kMillisecond);

// What a slider move costs the preview: build, resolve and paint.
void BM_SliderMove(benchmark::State& state, const DensePage& d) {
    // Unlike BM_Paint, the build and the resolve run inside the loop, so the time covers the whole
    // path from parameters to pixels.
    if (!findTemplate(d.templateId)) {
        state.SkipWithError("template not in the registry");
        return;
    }
    const Page page = a4Page(d.templateId, Json::parse(d.params));
    QImage image = screenImage();
    for (auto _ : state) {
        const auto prims = buildPage(page, pageSize(page), page.lineWeight());
        image.fill(Qt::white);
        QPainter painter(&image);
        paintElements(painter, resolvePrimitives(*prims, page.ink(), page.lineWeight()),
                      kScreenScale, QRectF(0, 0, 210, 297));
    }
}

// Pages that load each part of the raster cost (RasterCost), painted at a resolution that
// keeps them within the budget. units_per_second shows what a unit of the estimate takes:
// about 1e8 (10 ns) when the weights hold; the budget is kRasterBudget units.
struct CostCase {
    const char* name;
    const char* page;
    double dpi;
};

// Each case sets its dpi so that its page stays within the budget. The JSON gives the page's
// template, format, weight and parameters.
const CostCase kCostCases[] = {
    {"many_short_lines",
     R"({"templateId":"iso","format":"a4","params":{"spacing":0.77,"margin":0}})", 600},
    {"long_straight_edges", R"({"templateId":"persp2","params":{"rays":50000}})", 150},
    {"thick_lines", R"({"templateId":"grid","format":"a4","weight":0.6,"params":{"spacing":2}})",
     1200},
    {"circle_outlines", R"({"templateId":"polar","params":{"rings":500}})", 1200},
    {"filled_discs",
     R"({"templateId":"dots","format":"a4","params":{"spacing":2,"dotSize":1.6,"margin":0}})",
     1200},
    {"huge_discs", R"({"templateId":"dots","params":{"dotSize":250001,"spacing":30}})", 150},
    {"translucent_steep_lines",
     R"({"templateId":"caligrafia","format":"a4","weight":0.6,)"
     R"("params":{"slant":30,"slantSpacing":0.5}})",
     500},
    {"translucent_crossing_lines", R"({"templateId":"persp1Room","params":{"gridCount":1e4}})",
     150},
};

void BM_RasterCost(benchmark::State& state, const CostCase& c) {
    const Page page{Json::parse(c.page)};
    const PageSize size = pageSize(page);
    const double scale = c.dpi / 25.4;
    const auto prims = buildPage(page, size, page.lineWeight());
    if (!prims) {
        state.SkipWithError("too dense to build");
        return;
    }
    const auto elements = resolvePrimitives(*prims, page.ink(), page.lineWeight());
    const QRectF sheet(0, 0, size.width, size.height);
    // The estimate is taken once, before any painting. It feeds both counters, so they reflect the
    // same elements that are painted.
    const double cost = rasterCost(elements, scale, sheet).total();
    QImage image(static_cast<int>(size.width * scale), static_cast<int>(size.height * scale),
                 QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // PauseTiming and ResumeTiming run every iteration; the fixed Iterations(3) keeps their
        // overhead and the fills few.
        state.PauseTiming();  // filling half a gigabyte is the image's cost, not the drawing's
        image.fill(Qt::white);
        state.ResumeTiming();
        QPainter painter(&image);
        // A false result from paintElements means it refused the page. The case then stops with
        // the budget message instead of reporting a time.
        if (!paintElements(painter, elements, scale, sheet)) {
            state.SkipWithError("past the raster budget");
            return;
        }
    }
    state.counters["cost_of_budget"] = cost / kRasterBudget;
    // With kIsIterationInvariantRate, the cost is multiplied by the number of iterations and
    // divided by the measured time, giving estimate units per second of painting.
    state.counters["units_per_second"] =
        benchmark::Counter(cost, benchmark::Counter::kIsIterationInvariantRate);
}

// Runs during static initialisation and registers each table entry under a prefixed name, such as
// "raster_cost/thick_lines". The flag itself is never read.
const bool registered = [] {
    for (const auto& c : kCostCases)
        benchmark::RegisterBenchmark((std::string("raster_cost/") + c.name).c_str(), BM_RasterCost,
                                     c)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    for (const auto& n : kNotebooks)
        benchmark::RegisterBenchmark((std::string("export_pdf/") + n.name).c_str(), BM_ExportPdf, n)
            ->Unit(benchmark::kMillisecond);
    // Each dense page is registered twice: as painting alone and as a full slider move.
    for (const auto& d : kDensePages) {
        benchmark::RegisterBenchmark((std::string("paint_3px_per_mm/") + d.name).c_str(), BM_Paint,
                                     d)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("slider_move/") + d.name).c_str(), BM_SliderMove,
                                     d)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace velmo
