// The UI's hot paths: laying out a 200-character label (a typewriter label is laid out again in
// every frame it types a character), and the UI's share of a frame on the showcase canvas.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UISystem.h"
#include "game/presentation/GameArt.h"

namespace sling {
namespace {

const std::string kLabel =
    "Pull the knob down to stretch the sling, aim with a sideways drag and let go to launch the car. "
    "Swipe while it flies for flips and barrel rolls: every stunt pays coins into your coin balance, too. "
    "Go!";

TextLayoutSettings LabelSettings() {
    TextLayoutSettings s;
    s.fontSize = 24;
    s.alignment = TextAnchor::MiddleCenter;
    s.size = {640, 200};
    return s;
}

// A 200-character label wrapped into a 640 x 200 rect, laid out from scratch each time.
void BM_TextLayout(benchmark::State& state) {
    auto font = Font::Default(false);
    if (!font) {
        state.SkipWithError("DejaVu Sans is missing");
        return;
    }
    TextLayoutSettings s = LabelSettings();
    TextLayoutResult r;
    for (auto _ : state) {
        LayoutText(*font, kLabel, s, r);
        benchmark::DoNotOptimize(r.glyphs.data());
    }
    state.counters["chars"] = static_cast<double>(kLabel.size());
    state.counters["lines"] = r.lineCount;
}
BENCHMARK(BM_TextLayout);

// The same label with best fit on: the size search lays it out several times.
void BM_TextLayoutBestFit(benchmark::State& state) {
    auto font = Font::Default(false);
    if (!font) {
        state.SkipWithError("DejaVu Sans is missing");
        return;
    }
    TextLayoutSettings s = LabelSettings();
    s.fontSize = 60;
    s.bestFit = true;
    TextLayoutResult r;
    for (auto _ : state) {
        LayoutText(*font, kLabel, s, r);
        benchmark::DoNotOptimize(r.glyphs.data());
    }
    state.counters["size"] = r.fontSize;
}
BENCHMARK(BM_TextLayoutBestFit);

// The showcase's full canvas (every widget, about 130 elements): layout, drawing into the 2D
// layer and one pointer raycast, as each frame does them; the GPU is not involved.
void BM_UIFrameShowcase(benchmark::State& state) {
    RuntimeOptions o;
    o.headless = true;
    Runtime rt(o);
    StartEngine(rt);
    RegisterGameArt();  // the showcase's widgets are drawn with the game's UI art
    std::string error;
    if (!SceneManager::OpenSceneFile("scenes/showcase.scene.json", error)) {
        state.SkipWithError(error.c_str());
        StopEngine(rt);
        return;
    }
    rt.RunFrames(2);
    Canvas2D canvas(1280, 720);
    for (auto _ : state) {
        canvas.Clear();
        UISystem::Draw(canvas);
        benchmark::DoNotOptimize(EventSystem::Raycast({640, 60}));
    }
    state.counters["triangles"] = static_cast<double>(canvas.indices().size() / 3);
    state.counters["batches"] = static_cast<double>(canvas.batches().size());
    state.counters["atlasPages"] = static_cast<double>(UIAtlas::Shared().pageCount());
    SceneManager::Reset();
    rt.UnloadAllScenes();
    StopEngine(rt);
}
BENCHMARK(BM_UIFrameShowcase)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sling
