// The previewer on projects of growing size: decoding and building the document in memory,
// and a whole request that reads its file.

#include "preview-extension/preview_provider.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace velmo::quicklook {
namespace {

// A project as the editor writes it, with `pages` pages cycling through a few templates.
std::string projectText(int pages) {
    // Page i takes ids[i % 5], so the templates repeat in order; a 20-page project uses each of
    // the five four times.
    static const char* const ids[] = {"dots", "grid", "persp2", "lineSingle", "spiral"};
    std::string text =
        "{\n  \"app\": \"velmo\",\n  \"version\": 1,\n  \"filename\": \"Trip\",\n"
        "  \"pages\": [";
    for (int i = 0; i < pages; ++i) {
        // Only the first page opens without a leading comma, which keeps the "pages" array valid
        // JSON for any count, including zero.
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
    // The argument is the page count; the same text is decoded on every iteration, so only
    // previewFromData is timed.
    const std::string text = projectText(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string html = previewFromData(text, "Trip.vlmo");
        size = html.size();
        benchmark::DoNotOptimize(html.data());
    }
    // Throughput is counted over the project text read, not over the HTML produced.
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
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before any request reads it.
    std::ofstream(path, std::ios::binary) << projectText(20);
    const PreviewRequest request{path.string()};
    for (auto _ : state) {
        // A new provider per request, so each iteration also pays for constructing one.
        const PreviewReply reply = PreviewProvider{}.providePreview(request);
        benchmark::DoNotOptimize(reply.data.data());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ProvidePreviewOfAFile)->Unit(benchmark::kMicrosecond);

// The worst file the previewer reads: 64 MiB of empty pages, some 22 million. Reports the
// process's resident peak so far, which this run sets.
void BM_ProvidePreviewOfTheLargestFile(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "velmo-quicklook-largest.vlmo";
    {
        std::ofstream out(path, std::ios::binary);
        // The head already holds one empty page; every further page adds the three bytes ",{}".
        const std::string head = R"({"pages":[{})", tail = "]}";
        out << head;
        std::string block;
        for (int i = 0; i < 4096; ++i)
            block += ",{}";
        // Integer division rounds down, so head, pages and tail together never exceed
        // kMaxPreviewFileSize; each pass writes up to 4,096 pages from the prebuilt block, and a
        // last shorter pass writes only the 3 * n bytes still needed.
        for (std::size_t left = (kMaxPreviewFileSize - head.size() - tail.size()) / 3; left > 0;) {
            const std::size_t n = std::min<std::size_t>(left, 4096);
            out.write(block.data(), static_cast<std::streamsize>(3 * n));
            left -= n;
        }
        out << tail;
    }
    const PreviewRequest request{path.string()};
    std::size_t size = 0;
    for (auto _ : state) {
        const PreviewReply reply = PreviewProvider{}.providePreview(request);
        size = reply.data.size();
        benchmark::DoNotOptimize(reply.data.data());
    }
    std::filesystem::remove(path);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["html_bytes"] = static_cast<double>(size);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
// One iteration, since the file is the largest the previewer accepts.
BENCHMARK(BM_ProvidePreviewOfTheLargestFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace velmo::quicklook
