// One committed, synced write to the preference store per iteration (goal: at most 1 ms per write).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Prefs.h"

namespace {

void BM_PrefsWrite(benchmark::State& state) {
    namespace fs = std::filesystem;
    // On the same disk as the build, not a memory file system, so the sync costs what it costs.
    const fs::path dir = fs::current_path() / ("prefs-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    if (!sling::Prefs::Open(dir.string())) {
        state.SkipWithError("cannot open the store");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        sling::Prefs::SetInt("TotalScore" + std::to_string(i % 4), i);
        ++i;
    }
    sling::Prefs::Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefsWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
