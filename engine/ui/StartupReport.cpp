/*
 * Adds up how long each screen before the main menu stayed visible and takes that from the time of
 * the menu's first frame. FrameShown has to see each drawn frame, since the last call for a scene
 * marks its end.
 */
#include "engine/ui/StartupReport.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

#include "engine/core/Scene.h"

namespace sling {
namespace {
const auto kProgramStart = std::chrono::steady_clock::now();

long long Ms(double seconds) {
    return std::llround(seconds * 1000.0);
}
}  // namespace

double StartupReport::SecondsSinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProgramStart).count();
}

std::optional<std::string> StartupReport::FrameShown(double now, const Scene* scene) {
    if (done_ || !scene) return std::nullopt;
    // A scene is told apart by its address and its name (a new scene may reuse a freed address).
    if (scene != current_ || scene->name() != currentName_) {
        // Only first to last frame counts, so the gap while the next scene loads stays in the
        // start-up figure: a splash drawn from 0.2 s to 3.2 s adds 3 s.
        if (current_) earlierScreens_ += lastShown_ - firstShown_;
        current_ = scene;
        currentName_ = scene->name();
        firstShown_ = now;
        if (scene->buildIndex() == kMainMenuBuildIndex) {
            done_ = true;
            return fmt::format(
                "Start-up: {} shown {} ms after start, not counting {} ms on the screens before it",
                scene->name(), Ms(now - earlierScreens_), Ms(earlierScreens_));
        }
    }
    lastShown_ = now;
    return std::nullopt;
}

}  // namespace sling
