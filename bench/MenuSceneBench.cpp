// Opening each menu scene of the build list (everything before the gameplay scene) to its first
// frame, headless, with the game's types and the boot services in place: parsing, building, waking,
// every Start and one frame. The goal is 50 ms a scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/core/Project.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/GameTypes.h"

namespace {

using namespace sling;

void BM_MenuSceneLoad(benchmark::State& state) {
    Log::SetStderr(false);
    Prefs::OpenInMemory();
    std::string error;
    Project::Reload(error);
    const auto& scenes = Project::Current().buildScenes;
    const auto index = static_cast<size_t>(state.range(0));
    if (index >= scenes.size() || scenes[index] == "mainscene") {
        state.SkipWithError("not a menu scene of the build list");
        return;
    }
    state.SetLabel(scenes[index]);
    RuntimeOptions ro;
    auto rt = std::make_unique<Runtime>(ro);
    StartEngine(*rt);
    RegisterGameTypes();
    auto boot = Prefab::LoadFile("scenes/boot.prefab.json", error);
    if (boot) DontDestroyOnLoad(Instantiate(boot->root()));
    for (auto _ : state) {
        if (!SceneManager::OpenScene(scenes[index], error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        rt->RunFrames(1);
        state.PauseTiming();
        SceneManager::Reset();  // a load the first frame asked for (the entry's) is not timed
        state.ResumeTiming();
    }
    SceneManager::Reset();
    rt->UnloadAllScenes();
    StopEngine(*rt);
    rt.reset();
    Assets::Clear();
    Prefs::Close();
}
BENCHMARK(BM_MenuSceneLoad)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
