// One whole shot on the test course, headless with rendering off: the gameplay scene opened on the
// first level, its intro until the instruction panel is confirmed, a full pull over ten frames, half a
// second of hold, the release, and 20 s of game time (the finish and the success sequence run in it).
// The figure is wall-clock milliseconds per simulated second (the goal is 200x real time: 5 ms).
// Three ways of the ads: BM_ShotHeadless as the tests run (the ads service there, off, no ad
// manager), BM_ShotHeadlessNoAdsService without the service at all, and BM_ShotHeadlessWithAds with
// the boot services (ad manager, consent, second network) over the service at fill 1 and latency 90,
// the banners up and every full-screen show failing so that the shot plays on.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/Engine.h"
#include "engine/ads/AdsService.h"
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/core/Project.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/ui/Selectable.h"
#include "game/GameTypes.h"
#include "game/level/GameManager.h"
#include "game/level/Joystick.h"
#include "game/progress/Keys.h"

namespace {

using namespace sling;

enum class Ads { Off, NoService, On };

void RunShot(benchmark::State& state, Ads ads) {
    Log::SetStderr(false);
    Prefs::OpenInMemory();
    std::string error;
    Project::Reload(error);
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetStatics();
        Time::ResetForTests();
        Time::SetFixedDeltaTime(Project::Current().fixedDeltaTime);
        Prefs::DeleteAll();
        Prefs::SetInt(Keys::selectedCar, 0);
        RuntimeOptions ro;
        auto rt = std::make_unique<Runtime>(ro);
        StartEngine(*rt);
        RegisterGameTypes();
        std::shared_ptr<Prefab> boot;
        if (ads == Ads::NoService) ads::UninstallAds(*rt);
        if (ads == Ads::On) {
            ads::AdsService::Current()->Configure(
                *ads::AdsSettings::Parse("fill=1,latency=90,show-fail=1,consent=obtained", error));
            boot = Prefab::LoadFile("scenes/boot.prefab.json", error);
            if (!boot) {
                state.SkipWithError(error.c_str());
                break;
            }
            DontDestroyOnLoad(Instantiate(boot->root()));
        }
        if (!SceneManager::OpenSceneFile("scenes/mainscene.scene.json", error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        Vector3 rest = Joystick::instance->m_StartPos;
        auto push = [&rt](InputEventType type, float x, float y) {
            InputEvent e;
            e.type = type;
            Vector2 p = Screen::UnitsToPixels({x, y});
            e.x = p.x;
            e.y = p.y;
            rt->PushEvent(e);
        };
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        int introFrames = 0;
        for (bool confirmed = false; !confirmed && introFrames < 600; ++introFrames) {
            rt->RunFrames(1);
            GameObject* panel =
                GameManager::instance ? GameManager::instance->instructionpanel.Get() : nullptr;
            if (!panel || !panel->activeInHierarchy()) continue;
            for (Button* b : panel->GetComponentsInChildren<Button>())
                if (b->IsInteractable()) {
                    b->Press();
                    confirmed = true;
                    break;
                }
        }
        rt->RunFrames(1);
        push(InputEventType::PointerDown, rest.x, rest.y);
        rt->RunFrames(1);
        for (int i = 1; i <= 10; ++i) {
            push(InputEventType::PointerMove, rest.x, rest.y - 15.0f * i);
            rt->RunFrames(1);
        }
        rt->RunFrames(30);
        push(InputEventType::PointerUp, rest.x, rest.y - 150.0f);
        rt->RunFrames(20 * 60);
        wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        simulated += (introFrames + 1 + 1 + 10 + 30 + 1200) / 60.0;

        state.PauseTiming();
        SceneManager::Reset();
        rt->UnloadAllScenes();
        StopEngine(*rt);
        rt.reset();
        Assets::Clear();
        state.ResumeTiming();
    }
    if (simulated > 0) state.counters["ms_per_simulated_s"] = wall / simulated;
    Prefs::Close();
}
void BM_ShotHeadless(benchmark::State& state) {
    RunShot(state, Ads::Off);
}
void BM_ShotHeadlessNoAdsService(benchmark::State& state) {
    RunShot(state, Ads::NoService);
}
void BM_ShotHeadlessWithAds(benchmark::State& state) {
    RunShot(state, Ads::On);
}
BENCHMARK(BM_ShotHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShotHeadlessNoAdsService)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShotHeadlessWithAds)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
