// The timeline of `slingstunt play`, after the gameplay scene has been opened: the intro as a player
// meets it (the instruction panel confirmed on the first frame its button can be pressed), the pull
// (the knob pressed two frames later, dragged over ten frames, held half a second and let go), then
// the game until the outcome is decided: the finish (and on through the success sequence), the fail
// popup, or the asked game time after the release. Failed shots can be taken again from the fail
// popup, and a win can leave through one of the success panel's buttons. The result is printed as
// one line on stdout.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace sling {
class Runtime;
}

/// What a won level is left by after its success sequence.
enum class PlayThen { None, Continue, Replay, Home };

/// "continue", "replay", "home" or "none"; nullopt for anything else.
std::optional<PlayThen> ParsePlayThen(const std::string& text);

struct PlayPlan {
    float pull = 150.0f, aim = 0.0f, pressOffset = 0.0f;
    float seconds = 20.0f;  ///< game time after the last release before an undecided shot ends
    int attempts = 1;       ///< launches in all: a failed shot is taken again from the fail popup
    PlayThen then = PlayThen::None;
    bool json = false, trace = false;
    std::string shots;      ///< a folder for pictures of the run, or empty
    float flightAt = 3.3f;  ///< seconds after the release of flight.png
    int releaseDelay = 0;   ///< logical frames the release comes after the usual half second of hold
    /// Game seconds the launched car may sit still before an undecided shot is given up (0: never).
    /// Nothing on a course moves a car that has stopped, so the outcome can no longer change; the
    /// solver uses it to skip the wait for the end-of-shot timer.
    float stopAtRest = 0.0f;
    bool print = true;  ///< prints the result line (the chain of earlier levels prints nothing)
    /// Runs once the intro is over, before the first pull (the gameplay upgrades are bought there).
    std::function<void()> beforePull;
};

/// How the run ended, for the commands that play several levels in a row.
struct PlayOutcome {
    bool won = false;
    std::string scene;  ///< the active scene at the end
};

/// Plays the plan on the opened gameplay scene and prints the result; returns the exit status (2 when
/// the scene cannot be played or a picture cannot be written).
int RunPlayTimeline(sling::Runtime& rt, const PlayPlan& plan, PlayOutcome* outcome = nullptr);
