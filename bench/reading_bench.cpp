// Reading JSON: time in proportion to the text, however many members an object has, and
// the largest files a reader accepts (64 MiB) in about a second.

#include "engine/template.hpp"
#include "project/document.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace velmo {
namespace {

// {"k0000000":0,"k0000001":1,...}: a page, its parameters or a stored style of n members.
std::string manyMembers(std::size_t n) {
    std::string text = "{";
    for (std::size_t i = 0; i < n; ++i) {
        std::string key = std::to_string(i);
        text += (i ? ",\"k" : "\"k") + std::string(7 - std::min<std::size_t>(7, key.size()), '0') +
                key + "\":" + std::to_string(i % 10);
    }
    return text + "}";
}

void BM_ObjectOfManyMembers(benchmark::State& state) {
    const std::string text = manyMembers(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(parseJson(text));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ObjectOfManyMembers)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Parameters of that many members read over a template's defaults.
void BM_ResolveManyParams(benchmark::State& state) {
    const Json stored = *parseJson(manyMembers(static_cast<std::size_t>(state.range(0))));
    const Template& dots = *findTemplate("dots");
    for (auto _ : state)
        benchmark::DoNotOptimize(resolveParams(dots, stored));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ResolveManyParams)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The largest inputs: 64 MiB of one text, an object of as many members as a text may hold
// values, and 64 MiB of tiny values, refused once the values run out.
void BM_LargestInput(benchmark::State& state, std::string (*make)()) {
    const std::string text = make();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseJson(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_LargestInput, one_text_of_64MiB, [] {
    return "[\"" + std::string((std::size_t{64} << 20) - 4, 'x') + "\"]";
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargestInput, most_members, [] {
    return manyMembers(kMaxJsonValues - 1);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargestInput, zeros_of_64MiB_refused, [] {
    std::string text((std::size_t{64} << 20) - 1, '0');
    text.front() = '[';
    text.back() = ']';
    for (std::size_t i = 2; i + 1 < text.size(); i += 2)
        text[i] = ',';
    return text;
})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmo
