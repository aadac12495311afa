// The previewer on projects of growing size: decoding and building the document in memory,
// and a whole request that reads its file.

#include "preview-extension/preview_provider.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace velmo::quicklook {
namespace {

// A project as the editor writes it, with `pages` pages cycling through a few templates.
std::string projectText(int pages) {
    static const char* const ids[] = {"dots", "grid", "persp2", "lineSingle", "spiral"};
    std::string text =
        "{\n  \"app\": \"velmo\",\n  \"version\": 1,\n  \"filename\": \"Trip\",\n"
        "  \"pages\": [";
    for (int i = 0; i < pages; ++i) {
        text += i ? ",\n    {" : "\n    {";
        text += "\n      \"id\": \"k3v9q1zb\",\n      \"templateId\": \"";
        text += ids[i % 5];
        text +=
            "\",\n      \"name\": \"Page\",\n      \"format\": \"a5\",\n"
            "      \"orientation\": \"portrait\",\n      \"color\": \"#2A2620\",\n"
            "      \"bg\": \"#FFFFFF\",\n      \"weight\": 0.2,\n"
            "      \"params\": {\n        \"spacing\": 5,\n        \"margin\": 10\n      }\n"
            "    }";
    }
    return text + "\n  ]\n}";
}

void BM_PreviewFromData(benchmark::State& state) {
    const std::string text = projectText(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string html = previewFromData(text, "Trip.vlmo");
        size = html.size();
        benchmark::DoNotOptimize(html.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["html_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PreviewFromData)
    ->Arg(3)
    ->Arg(20)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

void BM_ProvidePreviewOfAFile(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "velmo-quicklook-bench.vlmo";
    std::ofstream(path, std::ios::binary) << projectText(20);
    const PreviewRequest request{path.string()};
    for (auto _ : state) {
        const PreviewReply reply = PreviewProvider{}.providePreview(request);
        benchmark::DoNotOptimize(reply.data.data());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ProvidePreviewOfAFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmo::quicklook
