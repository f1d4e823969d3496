// The core's hot paths: resuming thousands of timed sequences each frame, and copying a prefab.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Mesh.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace sling {
namespace {

class Waiter : public ScriptBehaviour {
    SLING_TYPE(Waiter, ScriptBehaviour)
public:
    long long resumes = 0;
    Coroutine Loop() {
        for (;;) {
            ++resumes;
            co_await NextFrame{};
        }
    }
};

// 10 000 live sequences, each waiting one frame: one frame resumes every one of them.
void BM_CoroutineResume(benchmark::State& state) {
    constexpr int kSequences = 10000;
    Runtime rt;
    rt.CreateScene("bench");
    std::vector<Waiter*> owners;
    for (int i = 0; i < 100; ++i) owners.push_back(GameObject::Create("W")->AddComponent<Waiter>());
    for (int i = 0; i < kSequences; ++i)
        owners[i % owners.size()]->StartCoroutine(owners[i % owners.size()]->Loop());
    rt.RunFrames(2);
    for (auto _ : state) rt.Frame(1.0f / 60.0f);
    long long resumes = 0;
    for (Waiter* w : owners) resumes += w->resumes;
    benchmark::DoNotOptimize(resumes);
    state.counters["per_resume"] = benchmark::Counter(
        kSequences, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CoroutineResume);

using bench::PartA;
using bench::PartB;

// A 60-object template (a root with 59 descendants, three levels), each object with a mesh filter
// and the two benchmark parts, their references pointing inside the tree.
GameObject* BuildPrefab(Scene& prefabs) {
    auto mesh = std::make_shared<Mesh>();
    GameObject* root = prefabs.AddRoot(std::make_unique<GameObject>("Car"));
    std::vector<GameObject*> all{root};
    for (int i = 1; i < 60; ++i) {
        GameObject* parent = all[(i - 1) / 4];
        GameObject* g =
            LifecycleAccess::AttachChild(*parent, std::make_unique<GameObject>("Part" + std::to_string(i)));
        all.push_back(g);
    }
    for (GameObject* g : all) {
        g->AddComponent<MeshFilter>()->sharedMesh = mesh;
        auto* a = g->AddComponent<PartA>();
        auto* b = g->AddComponent<PartB>();
        a->owner = root;
        a->pivot = g->transform();
        b->partner = a;
        b->effect = root;
    }
    return root;
}

void BM_InstantiatePrefab(benchmark::State& state) {
    Runtime rt;
    rt.CreateScene("bench");
    Scene prefabs("bench prefabs", -1, Scene::Kind::Prefab);
    GameObject* prefab = BuildPrefab(prefabs);
    std::vector<GameObject*> clones;
    for (auto _ : state) {
        clones.push_back(Instantiate(prefab));
        if (clones.size() == 50) {
            state.PauseTiming();
            for (GameObject* c : clones) DestroyImmediate(c);
            clones.clear();
            state.ResumeTiming();
        }
    }
    for (GameObject* c : clones) DestroyImmediate(c);
}
BENCHMARK(BM_InstantiatePrefab)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sling
