// What one autosave costs: the document text plus the storage write, for a typical
// 20-page project and a large 500-page one. A drag writes once per pointer move.

#include "project/autosave.hpp"
#include "project/document.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace velmo {
namespace {

std::vector<Page> pagesOf(std::size_t count) {
    std::vector<Page> pages;
    while (pages.size() < count)
        for (Page& p : expandPreset(startupPreset()))
            if (pages.size() < count) pages.push_back(std::move(p));
    return pages;
}

// A storage file in a fresh folder, removed afterwards.
class ScratchStorage {
  public:
    explicit ScratchStorage(KvStore::Sync sync) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmo-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        store_.emplace(folder_ + "/storage.db", sync);
    }
    ~ScratchStorage() {
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    KvStore& store() { return *store_; }

  private:
    std::string folder_;
    std::optional<KvStore> store_;
};

void BM_ProjectToJson(benchmark::State& state) {
    const auto pages = pagesOf(static_cast<std::size_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = projectToJson("my-project", pages);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void writeAutosaveWith(benchmark::State& state, KvStore::Sync sync) {
    ScratchStorage storage(sync);
    auto pages = pagesOf(static_cast<std::size_t>(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        // A different text each time, as during a drag.
        Json params = pages[0].params();
        params["spacing"] = 5 + (++step % 100) * 0.01;
        pages[0].set("params", std::move(params));
        if (!writeAutosave(storage.store(), "my-project", pages)) {
            state.SkipWithError(storage.store().error().c_str());
            break;
        }
    }
}

void BM_WriteAutosave(benchmark::State& state) {
    writeAutosaveWith(state, KvStore::Sync::Normal);
}
void BM_WriteAutosaveFullSync(benchmark::State& state) {
    writeAutosaveWith(state, KvStore::Sync::Full);
}

// One pointer move of a slider drag as the editor makes it: the store's change, then the
// autosave it triggers.
void BM_DragStep(benchmark::State& state) {
    ScratchStorage storage(KvStore::Sync::Normal);
    ProjectStore store(Project{"my-project", pagesOf(static_cast<std::size_t>(state.range(0)))});
    const Autosave autosave(store, storage.store());
    int step = 0;
    for (auto _ : state)
        store.setParam("spacing", 5 + (++step % 100) * 0.01);
}

BENCHMARK(BM_ProjectToJson)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteAutosave)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteAutosaveFullSync)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStep)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmo
