// The renderer's costs on the main thread, drawing offscreen at 1280×720 through the real GLES 3
// renderer (run with LP_NUM_THREADS=1 so llvmpipe's own threads stay out of the picture).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/GlCommands.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "game/presentation/GameArt.h"

namespace sling {
namespace {

/// Game logic to go with the drawing: a spin every frame, as coins and wheels do.
class BenchSpinner final : public ScriptBehaviour {
    SLING_TYPE(BenchSpinner, ScriptBehaviour)
public:
    void Update() override { transform()->Rotate({0, 90.0f * Time::deltaTime(), 0}); }
};

struct RenderedRuntime {
    std::unique_ptr<Runtime> rt;
    bool ok = false;
    std::string error;
    RenderedRuntime() {
        RuntimeOptions o;
        o.headless = true;
        o.screenWidth = 1280;
        o.screenHeight = 720;
        rt = std::make_unique<Runtime>(o);
        StartEngine(*rt);
        ok = InstallOffscreenRender(*rt, error);
    }
    ~RenderedRuntime() {
        rt->UnloadAllScenes();
        StopEngine(*rt);
        UninstallRender(*rt);
    }
};

std::vector<std::shared_ptr<Material>> Palette() {
    std::vector<std::shared_ptr<Material>> out;
    const Color colours[] = {{0.9f, 0.3f, 0.1f}, {0.2f, 0.5f, 0.9f}, {0.9f, 0.8f, 0.2f},
                             {0.3f, 0.7f, 0.3f}, {0.8f, 0.8f, 0.8f}, {0.6f, 0.4f, 0.25f}};
    for (Color c : colours) {
        auto m = std::make_shared<Material>();
        m->color = c;
        out.push_back(m);
    }
    return out;
}

// A course's worth of props: 2 000 mesh renderers along 200 m, seen from the start of the course,
// with the showcase's full UI canvas (every widget, text in three sizes) over them, its sun with
// shadows and its fog, and a tenth of the props spinning.
// With `recordGl` the frame's GL calls go into a command log instead of the driver: what is left is
// the engine's own frame (logic, UI, collecting, batching, the submit layer's work), without the
// software rasteriser's vertex work inside the draw calls.
void FrameCPU(benchmark::State& state, bool shadows, bool recordGl = false) {
    RenderedRuntime r;
    if (!r.ok) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    Runtime& rt = *r.rt;
    Content::SetReader(&Paths::ReadAsset);
    RegisterGameArt();  // the showcase's widgets are drawn with the game's UI art
    std::string error;
    auto text = Paths::ReadAsset("scenes/showcase.scene.json");
    if (!text || !SceneManager::OpenSceneFromText(*text, "showcase", error)) {
        state.SkipWithError(("the showcase does not open: " + error).c_str());
        return;
    }
    const std::shared_ptr<Mesh> meshes[] = {
        Primitives::Box({1, 1, 1}), Primitives::BeveledBox({1.2f, 0.8f, 1.2f}, 0.1f, 2),
        Primitives::Cylinder(0.4f, 1.0f, 16), Primitives::Wedge({2, 1, 3})};
    auto palette = Palette();
    for (int i = 0; i < 2000; ++i) {
        GameObject* g = GameObject::Create(fmt::format("Prop{}", i));
        float x = -20.0f - 200.0f * static_cast<float>(i) / 2000.0f,
              z = static_cast<float>((i * 37) % 40) - 20.0f;
        g->transform()->SetPosition({x, 0.5f + static_cast<float>(i % 3), z});
        g->transform()->SetEulerAngles({0, static_cast<float>(i * 13 % 360), 0});
        g->AddComponent<MeshFilter>()->sharedMesh = meshes[i % 4];
        auto* mr = g->AddComponent<MeshRenderer>();
        mr->SetSharedMaterial(palette[i % palette.size()]);
        if (i % 7 == 0) mr->material()->color = Color(1, 0.5f, 0.5f);  // some with their own copy
        if (i % 10 == 0) g->AddComponent<BenchSpinner>();
    }
    Camera* cam = Camera::main();
    if (!cam) {
        state.SkipWithError("the showcase has no camera");
        return;
    }
    cam->transform()->SetPosition({0, 6, 0});
    cam->transform()->SetEulerAngles({12, -90, 0});
    if (Light* sun = Light::sun(); sun && !shadows) sun->shadows = LightShadows::None;

    rt.Frame(1.0f / 60.0f);
    FinishGpuWork();
    // Everything is on the GPU after the first frame; from here on the calls may go to the log.
    GlCommandLog log;
    if (recordGl) RecordGlCalls(&log);
    double renderMs = 0, inDrawCallsMs = 0, glCalls = 0;
    for (auto _ : state) {
        rt.Frame(1.0f / 60.0f);
        // The swap (waiting for the GPU) is not the main thread's frame work.
        state.PauseTiming();
        glCalls += static_cast<double>(log.commands.size());
        FinishGpuWork();
        log.Clear();
        if (const FrameStats* s = LastFrameStats())
            renderMs += s->renderCpuMs, inDrawCallsMs += s->drawCallCpuMs;
        state.ResumeTiming();
    }
    RecordGlCalls(nullptr);
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    if (const FrameStats* s = LastFrameStats()) {
        state.counters["drawCalls"] = s->drawCalls;
        state.counters["shadowDrawCalls"] = s->shadowDrawCalls;
        state.counters["canvasDrawCalls"] = s->canvasBatches;
        state.counters["visible"] = s->visibleMeshes;
        state.counters["casters"] = s->shadowCasters;
        // Of the frame's main-thread time: the renderer's whole draw, and the part inside GL draw
        // calls (llvmpipe's vertex work, which a GPU would do).
        state.counters["renderMs"] = renderMs / frames;
        state.counters["inDrawCallsMs"] = inDrawCallsMs / frames;
        if (recordGl) state.counters["glCalls"] = glCalls / frames;
    }
    RenderSettings::Reset();
}

void BM_FrameCPU_2000Objects(benchmark::State& state) {
    FrameCPU(state, true);
}
BENCHMARK(BM_FrameCPU_2000Objects)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The same frame with its GL calls recorded, not made: the renderer's own CPU cost.
void BM_FrameCPU_2000Objects_Submit(benchmark::State& state) {
    FrameCPU(state, true, true);
}
BENCHMARK(BM_FrameCPU_2000Objects_Submit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The same frame without the shadow pass: how the time splits.
void BM_FrameCPU_2000Objects_NoShadows(benchmark::State& state) {
    FrameCPU(state, false);
}
BENCHMARK(BM_FrameCPU_2000Objects_NoShadows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A car of 60 drawn parts copied into a scene that has a renderer: every part joins the render world.
void BM_InstantiatePrefabRendered(benchmark::State& state) {
    RenderedRuntime r;
    if (!r.ok) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    r.rt->CreateScene("bench");
    Scene prefabs("bench prefabs", -1, Scene::Kind::Prefab);
    GameObject* root = prefabs.AddRoot(std::make_unique<GameObject>("Car"));
    auto mesh = Primitives::BeveledBox({1.8f, 0.6f, 4}, 0.15f, 3);
    auto paint = Palette()[0];
    std::vector<GameObject*> all{root};
    for (int i = 1; i < 60; ++i) {
        all.push_back(LifecycleAccess::AttachChild(*all[(i - 1) / 4],
                                                   std::make_unique<GameObject>(fmt::format("Part{}", i))));
    }
    for (GameObject* g : all) {
        g->AddComponent<MeshFilter>()->sharedMesh = mesh;
        g->AddComponent<MeshRenderer>()->SetSharedMaterial(paint);
    }
    std::vector<GameObject*> clones;
    for (auto _ : state) {
        clones.push_back(Instantiate(root));
        if (clones.size() == 50) {
            state.PauseTiming();
            for (GameObject* c : clones) DestroyImmediate(c);
            clones.clear();
            state.ResumeTiming();
        }
    }
    for (GameObject* c : clones) DestroyImmediate(c);
}
BENCHMARK(BM_InstantiatePrefabRendered)->Unit(benchmark::kMicrosecond);

// 2 000 drawn objects (200 groups of 10) read from a scene file with the renderer in place.
void BM_SceneLoadRendered(benchmark::State& state) {
    RenderedRuntime r;
    if (!r.ok) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    std::string s = R"({"objects": [)";
    for (int g = 0; g < 200; ++g) {
        if (g) s += ",";
        auto object = [&](const std::string& name, int i) {
            return fmt::format(
                R"({{"name": "{}", "transform": {{"position": [{}, 0, 1.5], "rotation": [0, 90, 0]}},
                "components": [{{"type": "MeshFilter", "mesh": "mesh:primitive/box?size=1,0.5,2"}},
                {{"type": "MeshRenderer", "materials": ["material:materials/showcase/crate"]}}]}})",
                name, g * 10 + i);
        };
        std::string root = object(fmt::format("Group{}", g), 0);
        root.pop_back();
        root += R"(, "children": [)";
        for (int p = 0; p < 9; ++p) {
            if (p) root += ',';
            root += object(fmt::format("Piece{}", p), p + 1);
        }
        root += "]}";
        s += root;
    }
    s += "]}";
    std::string error;
    for (auto _ : state) {
        if (!SceneManager::OpenSceneFromText(s, "bench", error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["objects"] = 2000;
}
BENCHMARK(BM_SceneLoadRendered)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sling
