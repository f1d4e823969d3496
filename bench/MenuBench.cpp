// Opening each menu scene of the build list (every build scene but the gameplay scene "mainscene")
// to its first frame, drawn offscreen through the real renderer: the scene file read, built and
// woken, every Start, one frame of logic and its drawing handed to the GPU. The arguments are the
// scene's build index (the label names it) and the screen: the 1280x720 reference and a wide
// phone's 2340x1080, where every picture has twice the pixels. The list is read from
// scenes/project.json, so new screens join by themselves. The counter art_threads is how many
// threads the vector art's rasteriser shared its rows between (all cores up to 8; the environment
// variable SLING_ART_THREADS=N holds it to N, e.g. 1 for a single core's figure). Each pass starts as the app
// does after its start-up: a fresh store, the persistent services of scenes/boot.prefab.json and nothing
// else, and an empty UI atlas, so every glyph and picture the screen shows is rasterised in the figure (the
// first visit of a screen; later visits find most of them in the atlas). Meshes and textures stay loaded
// between passes, as they do between scenes of a run. Goal: 50 ms a scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Asset.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/core/Project.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/RasterWorkers.h"
#include "engine/ui/UIAtlas.h"
#include "game/GameTypes.h"

namespace sling {
namespace {

constexpr const char* kGameplayScene = "mainscene";
constexpr const char* kBootPrefab = "scenes/boot.prefab.json";

/// The screens measured: the reference window and a wide phone's.
struct ScreenSize {
    int width, height;
};
constexpr ScreenSize kScreenSizes[] = {{1280, 720}, {2340, 1080}};

/// Build indexes of the menu scenes: the build list without the gameplay scene.
std::vector<int> MenuSceneIndexes() {
    std::vector<int> out;
    const auto& scenes = Project::Current().buildScenes;
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] != kGameplayScene) out.push_back(static_cast<int>(i));
    return out;
}

void BM_MenuSceneLoad(benchmark::State& state) {
    const char* threads = std::getenv("SLING_ART_THREADS");
    RasterWorkers::SetThreads(threads ? std::atoi(threads) : 0);
    Log::SetStderr(false);
    Content::SetReader(&Paths::ReadAsset);
    Prefs::OpenInMemory();
    std::string error;
    if (!Project::Reload(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int index = static_cast<int>(state.range(0));
    const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
    const std::string name = Project::Current().buildScenes.at(static_cast<size_t>(index));
    state.SetLabel(name + " " + std::to_string(width) + "x" + std::to_string(height));
    Time::ResetForTests();
    Time::SetFixedDeltaTime(Project::Current().fixedDeltaTime);

    RuntimeOptions ro;
    ro.screenWidth = width;
    ro.screenHeight = height;
    auto rt = std::make_unique<Runtime>(ro);
    StartEngine(*rt);
    RegisterGameTypes();
    if (!InstallOffscreenRender(*rt, error)) {
        state.SkipWithError(("no offscreen renderer: " + error).c_str());
        StopEngine(*rt);
        return;
    }
    auto boot = Prefab::LoadFile(kBootPrefab, error);
    if (!boot) {
        state.SkipWithError(error.c_str());
        UninstallRender(*rt);
        StopEngine(*rt);
        return;
    }
    double gpuMs = 0.0;
    int passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SceneManager::Reset();
        rt->UnloadAllScenes();
        ResetStatics();
        Prefs::DeleteAll();
        DontDestroyOnLoad(Instantiate(boot->root()));
        rt->Frame(1.0f / 60.0f);  // the services' Start, as before the first scene
        FinishGpuWork();
        UIAtlas::Shared().Clear();
        state.ResumeTiming();

        if (!SceneManager::OpenScene(name, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        rt->Frame(1.0f / 60.0f);
        state.PauseTiming();
        // The rasteriser's share stays out of the figure (here a software one on the CPU; a phone's
        // GPU draws a menu in well under a millisecond); the counter shows it.
        const auto gpuStart = std::chrono::steady_clock::now();
        FinishGpuWork();
        gpuMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gpuStart).count();
        ++passes;
        state.ResumeTiming();
    }
    if (passes) state.counters["raster_ms"] = gpuMs / passes;
    state.counters["art_threads"] = RasterWorkers::Threads();
    SceneManager::Reset();
    rt->UnloadAllScenes();
    UninstallRender(*rt);
    StopEngine(*rt);
    rt.reset();
    Resources::Clear();
    Assets::Clear();
    Prefs::Close();
}
BENCHMARK(BM_MenuSceneLoad)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int i : MenuSceneIndexes())
            for (const ScreenSize& size : kScreenSizes) b->Args({i, size.width, size.height});
    })
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sling
