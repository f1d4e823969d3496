// Plays the commands of a script (app/Script.h) on a running game, the way a player would: taps and
// drags are raw pointer events at the named object's screen rectangle, keys are raw key events, all
// pushed into the runtime's input queue as the window's events arrive, so the event system routes
// them and a covered button really is covered. Time passes only in logical frames of 1/60 s, run by
// the frame function it is given (headless: Runtime::RunFrames(1); a window: one shown frame).
//
// The first command that fails stops the run with one error line,
//     <script>:<line>: <the line as written>: <what was found instead>
// and the status 1. docs/scripting.md gives the whole grammar and what each command does.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Script.h"

namespace sling {
class GameObject;
class Runtime;
}  // namespace sling

class ScriptRunner {
public:
    /// `label` names the script in error lines (its file name, or "<stdin>"); `frame` runs one
    /// logical frame and returns false when it cannot (the window was closed).
    ScriptRunner(sling::Runtime& rt, std::string label, std::function<bool()> frame);

    /// What can be checked before the first frame: every scene named by `until scene` and
    /// `expect scene` is in the build list or is `startScene`, and every screenshot file can be
    /// written. nullopt, or the error line (the run's status is then 2).
    std::optional<std::string> Check(const std::vector<script::Command>& commands,
                                     const std::string& startScene) const;

    /// Runs the commands in order: 0 when every one was done, 1 at the first that failed.
    int Run(const std::vector<script::Command>& commands);

    /// Logical frames run so far.
    int frames() const { return frames_; }

    /// "<label>:<line>: <text>: <why>".
    std::string Message(const script::Command& c, const std::string& why) const;

    /// The object at `path` ("Canvas/Panel/Button": a root of the active scene, or else of another
    /// loaded scene such as the persistent one, then a child by name at each step; siblings of the
    /// same name are all tried). Null with what was found instead in `why`.
    static sling::GameObject* Find(const std::string& path, std::string& why);
    /// The names from the scene's root down to `o`, joined by '/'.
    static std::string PathOf(const sling::GameObject* o);

private:
    bool Do(const script::Command& c);
    /// One logical frame; false (with the failure logged for `c`) when none can be run.
    bool Step(const script::Command& c);
    bool Steps(const script::Command& c, int n);
    bool Fail(const script::Command& c, const std::string& why);

    /// The screen point (in units) a tap or the start of a drag presses, after checking that the
    /// object is there, active, interactable and not covered there.
    bool PressPoint(const script::Command& c, float& x, float& y);
    void Push(int type, float unitsX, float unitsY);

    bool Tap(const script::Command& c);
    bool Drag(const script::Command& c);
    bool Key(const script::Command& c);
    bool UntilScene(const script::Command& c);
    bool ExpectActive(const script::Command& c, bool active);
    bool ExpectText(const script::Command& c);
    bool ExpectPref(const script::Command& c);
    bool Screenshot(const script::Command& c);
    bool PrefsSet(const script::Command& c);
    bool Ad(const script::Command& c);

    sling::Runtime& rt_;
    std::string label_;
    std::function<bool()> frame_;
    int frames_ = 0;
};
