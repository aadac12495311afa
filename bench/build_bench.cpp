// Every template's build at its densest slider setting on an A4 portrait page.

#include "engine/template.hpp"

#include <benchmark/benchmark.h>

namespace velmo {
namespace {

// One template to build: its id and the slider settings for its densest page.
struct DensestCase {
    const char* id;
    const char* params;  // the slider extremes that give the most elements
};

// Each entry becomes one benchmark named "build/" plus its id; every id is looked up with
// findTemplate and dereferenced without a check.
const DensestCase kDensest[] = {
    {"blank", "{}"},
    {"grid", R"({"spacing":2,"margin":0})"},
    {"lineSingle", R"({"spacing":4,"marginX":0,"marginTop":0,"marginBottom":0})"},
    {"lineDouble", R"({"spacing":6,"innerGap":1.5,"marginX":0,"marginTop":0})"},
    {"dots", R"({"spacing":2,"margin":0,"snap":0})"},
    {"iso", R"({"spacing":3,"margin":0})"},
    {"hex", R"({"size":3,"margin":0,"orientation":"flat","snap":0})"},
    {"polar", R"({"rings":25,"spokes":72,"margin":0})"},
    {"persp1", R"({"margin":0,"rays":72,"depthCount":20})"},
    {"persp1Room",
     R"({"margin":0,"size":0.15,"ceiling":1,"leftWall":1,"rightWall":1,"backWall":1,"gridCount":15})"},
    {"persp2", R"({"margin":0,"rays":50,"leadingEdge":1,"tickMarks":1})"},
    {"persp3", R"({"margin":0,"rays":40})"},
    {"storyboard", R"({"cols":4,"rows":5,"gap":2,"margin":4,"caption":20})"},
    {"caligrafia",
     R"({"xHeight":3,"rowSpacing":10,"slant":30,"slantSpacing":0.5,"marginX":0,"marginTop":0})"},
    {"pentagrama", R"({"lineGap":1.2,"staffGap":8,"marginX":0,"marginTop":0})"},
};

// Resolves the parameters once, outside the timed loop, so only runBuild is measured; 210 by 297
// is A4 portrait in millimetres.
void BM_Build(benchmark::State& state, const DensestCase& c) {
    const Template& t = *findTemplate(c.id);
    const Json params = resolveParams(t, Json::parse(c.params));
    std::size_t count = 0;
    for (auto _ : state) {
        auto prims = runBuild(t, 210, 297, params, "#7AA5D2", 0.2);
        // An empty result from runBuild is counted as zero primitives.
        count = prims ? prims->size() : 0;
        benchmark::DoNotOptimize(prims);
    }
    // The inputs never change between iterations, so the last count stands for every iteration.
    state.counters["primitives"] = static_cast<double>(count);
}

// Runs during static initialisation, before main calls RunSpecifiedBenchmarks, so every case is
// registered by then.
const bool registered = [] {
    // Each case is bound by reference to the static table, which outlives every run.
    for (const auto& c : kDensest)
        benchmark::RegisterBenchmark((std::string("build/") + c.id).c_str(), BM_Build, c)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
}  // namespace velmo
