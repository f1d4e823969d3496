// `slingstunt play --tutorial`: the tutorial run as a player takes it from the jungle level selection.
// It writes what the tutorial button writes ("tutorial" 1, mode 0), opens the gameplay scene,
// confirms the instructions, pulls and lets go, and in flight swipes as each hint asks, a finger
// dragged across the screen through the input layer; then it presses the skip-tutorial button and
// runs on until the level selection has opened. The last line on stdout is the result: the hints
// seen in order, the swipes made and those the tutorial took, "tutorial" after the run and the scene
// at the end.
#pragma once

#include <string>

namespace sling {
class Runtime;
}

struct TutorialPlan {
    float pull = 150.0f, aim = 0.0f;  ///< the knob's pull down and sideways offset, in reference units
    int car = 0;
    bool json = false;
    std::string shots;  ///< a folder for rest.png, pull.png, release.png and flight.png, or empty
};

/// Plays the tutorial run in the started session; returns the exit status (2 when the gameplay scene
/// cannot be opened or played, or a picture cannot be written).
int RunTutorial(sling::Runtime& rt, const TutorialPlan& plan);
