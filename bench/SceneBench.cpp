// Opening a scene file: 2 000 objects, each with a mesh filter and the two benchmark parts
// (bench/BenchParts.h), a dozen fields each and references to other objects of the file. The figure
// covers the whole switch: parsing, building, resolving, unloading the previous copy and waking the
// new one.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <string>

#include "bench/BenchParts.h"
#include "engine/core/Asset.h"
#include "engine/core/CoreModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"

namespace sling {
namespace {

using bench::PartA;
using bench::PartB;

// 200 groups of a root and 9 pieces: 2 000 objects.
std::string MakeScene() {
    std::string s = R"({"objects": [)";
    for (int g = 0; g < 200; ++g) {
        if (g) s += ",";
        auto object = [&](const std::string& name, const std::string& path) {
            return fmt::format(
                R"({{"name": "{0}", "transform": {{"position": [{2}, 0, 1.5], "rotation": [0, 90, 0]}},
                "components": [{{"type": "MeshFilter", "mesh": "mesh:bench/box"}},
                {{"type": "PartA", "mass": 2.5, "drag": 0.3, "grip": 0.9, "torque": 250, "level": 3,
                  "slots": 2, "armed": false, "label": "{0}", "offset": [0, 2, 0], "tint": "#ff8000",
                  "owner": "Group{3}", "pivot": "{1}"}},
                {{"type": "PartB", "speed": 4, "limit": 20, "bounce": 0.5, "points": 10, "hits": 1,
                  "breakable": true, "glows": true, "sound": "bricks", "spin": [0, 30, 0],
                  "steps": [0.1, 0.2, 0.3], "partner": "{1}", "effect": "Group{3}"}}]}})",
                name, path, g, g);
        };
        std::string root = object(fmt::format("Group{}", g), fmt::format("Group{}", g));
        root.pop_back();  // reopen the root to add its children
        root += R"(, "children": [)";
        for (int p = 0; p < 9; ++p) {
            if (p) root += ",";
            root += object(fmt::format("Piece{}", p), fmt::format("Group{}/Piece{}", g, p));
        }
        root += "]}";
        s += root;
    }
    s += "]}";
    return s;
}

void BM_SceneLoad(benchmark::State& state) {
    RegisterCoreTypes();
    RegisterType<PartA>();
    RegisterType<PartB>();
    Runtime rt;
    auto box = std::make_shared<Mesh>();
    box->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    box->SetTriangles({0, 1, 2}, 0);
    Assets::Add("mesh:bench/box", box);
    const std::string text = MakeScene();
    std::string error;
    for (auto _ : state) {
        if (!SceneManager::OpenSceneFromText(text, "bench", error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["objects"] = 2000;
    rt.UnloadAllScenes();
    Assets::Clear();
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

// The share of the load that is reading the JSON text.
void BM_SceneParse(benchmark::State& state) {
    const std::string text = MakeScene();
    std::string error;
    for (auto _ : state) {
        SceneDocument doc;
        SceneLoader::ParseScene(text, "bench.scene.json", doc, error);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_SceneParse)->Unit(benchmark::kMillisecond);

// The share that is building and resolving, without waking or unloading.
void BM_SceneBuild(benchmark::State& state) {
    RegisterCoreTypes();
    RegisterType<PartA>();
    RegisterType<PartB>();
    Runtime rt;
    auto box = std::make_shared<Mesh>();
    Assets::Add("mesh:bench/box", box);
    const std::string text = MakeScene();
    std::string error;
    SceneDocument doc;
    SceneLoader::ParseScene(text, "bench.scene.json", doc, error);
    for (auto _ : state) {
        std::vector<std::unique_ptr<GameObject>> roots;
        SceneLoader::BuildScene(doc, "bench.scene.json", roots, error);
        state.PauseTiming();
        roots.clear();
        state.ResumeTiming();
    }
    Assets::Clear();
}
BENCHMARK(BM_SceneBuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sling
