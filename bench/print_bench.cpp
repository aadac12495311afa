// Printing: a 1,000-page notebook imposed as an A4 booklet against the plain export of the
// same pages, in time and bytes (the goal: within 1.5 times the time and 1.2 times the bytes).

#include "engine/presets.hpp"
#include "project/project.hpp"
#include "render/pdf_export.hpp"

#include <benchmark/benchmark.h>

namespace velmo {
namespace {

struct Notebook {
    const char* name;
    std::vector<Page> (*pages)();
};

const Notebook kNotebooks[] = {
    // The start-up notebook fifty times over: two drawings, repeated.
    {"startup_x50",
     [] {
         std::vector<Page> pages;
         const auto one = expandPreset(startupPreset());
         for (int i = 0; i < 50; ++i)
             pages.insert(pages.end(), one.begin(), one.end());
         return pages;
     }},
    // A thousand dot pages that all differ: a thousand drawings.
    {"dots_x1000_different",
     [] {
         std::vector<Page> pages;
         for (int i = 0; i < 1000; ++i) {
             Page p = *makePage("dots");
             p.set("params", {{"spacing", 5}, {"dotSize", 0.3 + 0.0005 * i}});
             pages.push_back(p);
         }
         return pages;
     }},
};

void BM_Export(benchmark::State& state, const Notebook& notebook, bool booklet) {
    const std::vector<Page> pages = notebook.pages();
    PrintOptions options;
    if (booklet) {
        options.layout = SheetLayout::Booklet;
        options.sheet = namedSheet("a4");
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        PdfOutput out = pdfDocument(pages, options);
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

[[maybe_unused]] const bool registered = [] {
    for (const Notebook& n : kNotebooks) {
        benchmark::RegisterBenchmark((std::string("BM_PlainExport/") + n.name).c_str(), BM_Export,
                                     n, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_BookletExport/") + n.name).c_str(), BM_Export,
                                     n, true)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace velmo
