// Drawing pages: PDF export time and size for typical notebooks, and the screen
// painter's time for the densest pages at 3 px/mm.

#include "engine/presets.hpp"
#include "project/project.hpp"
#include "render/pdf_export.hpp"
#include "render/qt/painter.hpp"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace velmo {
namespace {

Page a4Page(const std::string& templateId, const Json& params) {
    Page p = *makePage(templateId);
    p.set("format", "a4");
    p.set("params", params);
    return p;
}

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

void BM_ExportPdf(benchmark::State& state, const Notebook& notebook) {
    const std::vector<Page> pages = notebook.pages();
    std::size_t bytes = 0;
    for (auto _ : state) {
        PdfOutput out = pdfDocument(pages);
        if (!out.bytes) {
            state.SkipWithError(out.error.c_str());
            return;
        }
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

const DensePage kDensePages[] = {
    {"dots", "dots", R"({"spacing":2,"margin":0})"},
    {"dots_staggered", "dots", R"({"spacing":2,"margin":0,"mode":"staggered"})"},
    {"grid", "grid", R"({"spacing":2,"margin":0})"},
    {"iso", "iso", R"({"spacing":3,"margin":0})"},
};

constexpr double kScreenScale = 3;  // px per mm

// Resolved elements of a dense page at its own line weight; none for an absent template.
std::optional<std::vector<ResolvedElement>> denseElements(const DensePage& d) {
    if (!findTemplate(d.templateId)) return std::nullopt;
    const Page page = a4Page(d.templateId, Json::parse(d.params));
    const auto prims = buildPage(page, pageSize(page), page.lineWeight());
    if (!prims) return std::nullopt;
    return resolvePrimitives(*prims, page.ink(), page.lineWeight());
}

QImage screenImage() {
    return QImage(static_cast<int>(210 * kScreenScale), static_cast<int>(297 * kScreenScale),
                  QImage::Format_ARGB32_Premultiplied);
}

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
        paintElements(painter, *elements, kScreenScale, QRectF(0, 0, 210, 297));
    }
    state.counters["elements"] = static_cast<double>(elements->size());
}

// The same dots drawn one drawEllipse each: what the stamps are measured against.
void BM_PaintDotsPlainEllipses(benchmark::State& state) {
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

const bool registered = [] {
    for (const auto& n : kNotebooks)
        benchmark::RegisterBenchmark((std::string("export_pdf/") + n.name).c_str(), BM_ExportPdf, n)
            ->Unit(benchmark::kMillisecond);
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
