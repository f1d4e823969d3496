// Spawning a course into the gameplay scene, as a level's start does: the largest of the sixty
// layout templates the level controller holds (by objects) copied into the live scene at the
// origin, every copy woken (its colliders and bodies made and placed, its props' Awake run). The scene is
// opened headless once; each pass removes the copy again outside the timing. Goal: 30 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Project.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/GameTypes.h"
#include "game/level/GameManager.h"
#include "game/progress/Keys.h"

namespace {

using namespace sling;

int CountObjects(const GameObject& g) {
    int n = 1;
    const Transform& t = *g.transform();
    for (int i = 0; i < t.childCount(); ++i) n += CountObjects(*t.GetChild(i)->gameObject());
    return n;
}

void BM_CourseSpawn(benchmark::State& state) {
    Log::SetStderr(false);
    Prefs::OpenInMemory();
    std::string error;
    if (!Project::Reload(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ResetStatics();
    Time::ResetForTests();
    Time::SetFixedDeltaTime(Project::Current().fixedDeltaTime);
    Prefs::DeleteAll();
    Prefs::SetInt(Keys::selectedCar, 0);
    RuntimeOptions ro;
    auto rt = std::make_unique<Runtime>(ro);
    StartEngine(*rt);
    RegisterGameTypes();
    if (!SceneManager::OpenSceneFile("scenes/mainscene.scene.json", error) || !GameManager::instance) {
        state.SkipWithError(error.empty() ? "no level controller" : error.c_str());
        StopEngine(*rt);
        return;
    }
    rt->RunFrames(1);
    GameManager& gm = *GameManager::instance;
    const GameObject* largest = nullptr;
    int objects = 0, index = -1;
    for (size_t i = 0; i < gm.levelObjects.size(); ++i) {
        const GameObject* layout = gm.levelObjects[i].Get();
        if (!layout) continue;
        if (int n = CountObjects(*layout); n > objects)
            objects = n, largest = layout, index = static_cast<int>(i);
    }
    if (!largest) {
        state.SkipWithError("the level controller holds no layouts");
        StopEngine(*rt);
        return;
    }
    state.SetLabel("level " + std::to_string(index) + ", " + largest->name);
    for (auto _ : state) {
        GameObject* copy = Instantiate(largest, Vector3{0, 0, 0}, Quaternion::identity());
        Physics::SyncTransforms();  // the copy's colliders placed in the physics world
        state.PauseTiming();
        rt->DestroyImmediate(copy);
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    StopEngine(*rt);
}
BENCHMARK(BM_CourseSpawn)->Unit(benchmark::kMillisecond);

}  // namespace
