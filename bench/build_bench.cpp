// Every template's build at its densest slider setting on an A4 portrait page.

#include "engine/template.hpp"

#include <benchmark/benchmark.h>

namespace velmo {
namespace {

struct DensestCase {
    const char* id;
    const char* params;  // the slider extremes that give the most elements
};

const DensestCase kDensest[] = {
    {"blank", "{}"},
    {"grid", R"({"spacing":2,"margin":0})"},
    {"lineSingle", R"({"spacing":4,"marginX":0,"marginTop":0,"marginBottom":0})"},
    {"lineDouble", R"({"spacing":6,"innerGap":1.5,"marginX":0,"marginTop":0})"},
    {"dots", R"({"spacing":2,"margin":0,"mode":"staggered"})"},
};

void BM_Build(benchmark::State& state, const DensestCase& c) {
    const Template& t = *findTemplate(c.id);
    const Json params = resolveParams(t, Json::parse(c.params));
    std::size_t count = 0;
    for (auto _ : state) {
        auto prims = runBuild(t, 210, 297, params, "#7AA5D2", 0.2);
        count = prims ? prims->size() : 0;
        benchmark::DoNotOptimize(prims);
    }
    state.counters["primitives"] = static_cast<double>(count);
}

const bool registered = [] {
    for (const auto& c : kDensest)
        benchmark::RegisterBenchmark((std::string("build/") + c.id).c_str(), BM_Build, c)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
}  // namespace velmo
