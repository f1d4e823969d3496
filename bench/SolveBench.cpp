// The solver on one mid-difficulty level, mode 0 level 10: the store of a player reaching it (ten
// earlier levels by their committed witnesses), then the whole 496-cell grid and the witness checks,
// each play a worker process of the game's executable on every core. The figures are the wall-clock
// seconds of the run and plays per second (the goal is the 496 plays in under 30 s). Too long for the
// smoke run of the test script, which filters it out.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

namespace {

void BM_SolveLevel(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("LP_NUM_THREADS", "1", 1);
    std::string dir = (std::filesystem::temp_directory_path() / "slingstunt-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string command = std::string("'") + SLING_APP_PATH + "' --data-dir '" + dir +
                                "' solve --mode 0 --level 10 --json 2>/dev/null";
    double seconds = 0.0, plays = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("cannot start the solver");
            break;
        }
        std::string out;
        char chunk[4096];
        while (std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, got);
        const int status = pclose(pipe);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto result = nlohmann::json::parse(out, nullptr, false);
        if (status != 0 || !result.is_object() || !result["plays"].is_number()) {
            state.SkipWithError(("the solver failed: " + out).c_str());
            break;
        }
        plays += result["plays"].get<double>();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    const double runs = static_cast<double>(state.iterations());
    if (runs > 0 && seconds > 0) {
        state.counters["seconds"] = seconds / runs;
        state.counters["plays_per_s"] = plays / seconds;
    }
}
BENCHMARK(BM_SolveLevel)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
