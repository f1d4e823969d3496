// `slingstunt play`: a level played headless to its outcome, on a fixed timeline (app/PlayTimeline.h).
// It writes the keys the menus write for a level pick (ignoring locks: it is a designer's tool), opens
// the gameplay scene and plays it. The last line on stdout is the result as JSON (or a short summary
// without --json); the log goes to stderr.
#include <cmath>
#include <iostream>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/PlayTimeline.h"
#include "app/SceneArgument.h"
#include "app/Session.h"
#include "app/TutorialRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture2D.h"
#include "game/level/GameManager.h"
#include "game/level/Joystick.h"
#include "game/level/touchcontroler.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"

using namespace sling;

namespace {

constexpr const char* kScene = "mainscene";  // the gameplay scene of the build list

class PlayCommand final : public Command {
public:
    void Define(CLI::App& app) override {
        sub_ = app.add_subcommand(
            "play",
            "Play one shot of a level headless on a fixed timeline and print the result. Writes the keys a "
            "level pick writes and ignores locks (a designer's tool): any mode, level and car can be "
            "played.");
        AddLevelOptions(*sub_, mode_, level_);
        sub_->add_option("--car", car_, "Car 0..3 (default 0)")->check(CLI::Range(0, 3));
        sub_->add_option("--pull", pull_,
                         "How far the knob is pulled down, 0..150 reference units (default 150)")
            ->check(CommandLine::NumberIn(0, 150));
        sub_->add_option("--aim", aim_, "Sideways knob offset, -150..150 reference units (default 0)")
            ->check(CommandLine::NumberIn(-150, 150));
        sub_->add_option("--seconds", seconds_, "Game seconds to run after the release (default 20)")
            ->check(CommandLine::NumberIn(0, 3600));
        sub_->add_option("--press-offset", pressOffset_,
                         "Press this many units to the right of the knob instead of on it (default 0)")
            ->check(CommandLine::NumberIn(-2000, 2000));
        sub_->add_flag("--json", json_, "Print the result as one JSON line (default: a short summary)");
        sub_->add_flag("--trace", trace_, "Log the car's position, velocity and grounded wheels every 0.1 s");
        sub_->add_option("--shots", shots_,
                         "Also draw offscreen and write DIR/rest.png, pull.png, release.png and flight.png")
            ->check(CommandLine::OutputFolder({"rest.png", "pull.png", "release.png", "flight.png"}));
        sub_->add_option("--flight-at", flightAt_, "Seconds after the release of flight.png (default 3.3)")
            ->check(CommandLine::NumberIn(0, 3600));
        sub_->add_option("--attempts", attempts_,
                         "Launches in all: a failed shot is taken again from the fail popup (default 1)")
            ->check(CLI::Range(1, 1000));
        sub_->add_option(
                "--then", then_,
                "After a win, the success panel's button: continue, replay, home or none (default none)")
            ->check(CLI::IsMember({"continue", "replay", "home", "none"}));
        CLI::Option* tutorial = sub_->add_flag(
            "--tutorial", tutorial_,
            "Play the tutorial run instead (mode 0): swipe as each hint asks in flight, then skip the "
            "tutorial; takes --car, --pull, --aim, --json and --shots");
        for (const char* other : {"--mode", "--level", "--seconds", "--press-offset", "--attempts", "--then"})
            tutorial->excludes(sub_->get_option(other));
    }

    bool Chosen() const override { return sub_->parsed(); }

    int Run(const AppOptions& options) override {
        AppOptions o = options;
        o.headless = true;
        GameSession session(o);
        std::string error;
        if (!session.Start(error)) return Refuse(error);
        if (!shots_.empty() && !InstallOffscreenRender(session.runtime(), error))
            return Refuse("play: " + error);
        if (tutorial_) return RunTutorial(session.runtime(), {pull_, aim_, car_, json_, shots_});
        WriteLevelPick();
        if (!OpenSceneArgument(kScene, error)) return Refuse(error);
        PlayPlan plan;
        plan.pull = pull_;
        plan.aim = aim_;
        plan.pressOffset = pressOffset_;
        plan.seconds = seconds_;
        plan.attempts = attempts_;
        plan.then = ParsePlayThen(then_).value_or(PlayThen::None);
        plan.json = json_;
        plan.trace = trace_;
        plan.shots = shots_;
        plan.flightAt = flightAt_;
        return RunPlayTimeline(session.runtime(), plan);
    }

private:
    void WriteLevelPick() const {
        Prefs::SetInt(Keys::mode, mode_);
        Prefs::SetInt(Keys::CurrentLevel, level_ + 20 * mode_);
        Prefs::SetInt(Keys::Quest(mode_), level_);
        Prefs::SetInt(Keys::NewLevel(mode_), level_);
        if (mode_ == 0) Prefs::SetInt(Keys::tutorial, 0);
        Prefs::SetInt(Keys::GameRestarted_, 0);
        Prefs::SetInt(Keys::selectedCar, car_);
    }

    CLI::App* sub_ = nullptr;
    int mode_ = 0, level_ = 0, car_ = 0;
    float pull_ = 150.0f, aim_ = 0.0f, seconds_ = 20.0f, pressOffset_ = 0.0f;
    bool json_ = false, trace_ = false, tutorial_ = false;
    std::string shots_;
    float flightAt_ = 3.3f;
    int attempts_ = 1;
    std::string then_ = "none";
};

}  // namespace

SLING_COMMAND(PlayCommand)
