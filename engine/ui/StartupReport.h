// How long the game takes to show its main menu: in a windowed run, the first frame drawn with the
// main menu (build index 1) active writes one log line, once a run,
//   "Start-up: mainmenu shown 640 ms after start, not counting 3000 ms on the screens before it"
// where the first figure is the time from the program's start to that frame less the time the
// screens before it (the entry scene, the splash) stayed up, each from its first drawn frame to its
// last. What is left is the program's own start-up, the loads and the first frames.
#pragma once

#include <optional>
#include <string>

namespace sling {

class Scene;

class StartupReport {
public:
    static constexpr int kMainMenuBuildIndex = 1;

    /// Seconds since the program started (its static start-up, before main).
    static double SecondsSinceStart();

    /// A frame drawn at `now` seconds with `scene` active; the line, once, when it is the main
    /// menu's first.
    std::optional<std::string> FrameShown(double now, const Scene* scene);

private:
    const Scene* current_ = nullptr;
    std::string currentName_;
    double firstShown_ = 0.0, lastShown_ = 0.0, earlierScreens_ = 0.0;
    bool done_ = false;
};

}  // namespace sling
