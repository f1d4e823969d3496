// The UI's hot path: laying out a 200-character label (a typewriter label is laid out again in
// every frame it types a character).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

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

}  // namespace
}  // namespace sling
