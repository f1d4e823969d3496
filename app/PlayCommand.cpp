// `slingstunt play`: a level played headless to its outcome, on a fixed timeline (app/PlayTimeline.h).
// It writes the keys the menus write for a level pick (ignoring locks: it is a designer's tool), opens
// the gameplay scene and plays it. The last line on stdout is the result as JSON (or a short summary
// without --json); the log goes to stderr. With --reach it first plays the mode's earlier levels by
// their witnesses (app/Reach.h), so the store is the one a player reaching the level has.
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/PlayTimeline.h"
#include "app/Reach.h"
#include "app/SceneArgument.h"
#include "app/Session.h"
#include "app/TutorialRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "game/level/CourseSwap.h"
#include "game/level/GameManager.h"
#include "game/level/Joystick.h"
#include "game/level/LaunchTuning.h"
#include "game/level/touchcontroler.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"

using namespace sling;

namespace {

constexpr const char* kScene = "mainscene";  // the gameplay scene of the build list

// Define binds the options to the fields below, Chosen says whether `play` was asked for, and Run
// works from the filled fields. Run goes one of three ways: the tutorial run, a store prepared by
// --reach (which may stop there), or the level pick on the store as it is. The last two end in
// RunPlayTimeline, which does the pulling and the judging; this class sets up the store, the scene
// and the plan.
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
        // The pull and the sideways aim are measured from the point pressed, so the offset shifts
        // the whole drag and not just its start.
        sub_->add_option("--press-offset", pressOffset_,
                         "Press this many units to the right of the knob instead of on it (default 0)")
            ->check(CommandLine::NumberIn(-2000, 2000));
        sub_->add_flag("--json", json_, "Print the result as one JSON line (default: a short summary)");
        sub_->add_flag("--trace", trace_, "Log the car's position, velocity and grounded wheels every 0.1 s");
        // An empty group keeps the option out of the help text while it still parses; --course is
        // hidden the same way.
        sub_->add_flag("--draw-every-frame", drawEveryFrame_,
                       "With --shots: draw every frame, not only those written")
            ->group("");
        sub_->add_option("--shots", shots_,
                         "Also draw offscreen and write DIR/rest.png, pull.png, release.png and flight.png")
            ->check(CommandLine::OutputFolder({"rest.png", "pull.png", "release.png", "flight.png"}));
        sub_->add_option("--flight-at", flightAt_, "Seconds after the release of flight.png (default 3.3)")
            ->check(CommandLine::NumberIn(0, 3600));
        // Compared with the level's own launch count, not with the number of pulls made here, so
        // launches already counted use up the allowance.
        sub_->add_option("--attempts", attempts_,
                         "Launches in all: a failed shot is taken again from the fail popup (default 1)")
            ->check(CLI::Range(1, 1000));
        sub_->add_option(
                "--then", then_,
                "After a win, the success panel's button: continue, replay, home or none (default none)")
            ->check(CLI::IsMember({"continue", "replay", "home", "none"}));
        sub_->add_option("--course", course_,
                         "Play this course prefab in place of the level's (e.g. courses/testcourse)")
            ->check(CommandLine::NotEmpty())
            ->group("");
        // A shot ended this way is reported as undecided, not as failed. The first second after
        // the release does not count towards standing still.
        sub_->add_option("--stop-at-rest", stopAtRest_,
                         "End an undecided shot once the launched car has stood still this many game seconds "
                         "(default 0: never)")
            ->check(CommandLine::NumberIn(0, 3600));
        sub_->add_option("--release-delay", releaseDelay_,
                         "Let go this many logical frames after the usual half second of hold (default 0)")
            ->check(CLI::Range(0, 600));
        // The option is kept in a local because --prepare-only, further down, is tied to it with
        // needs().
        CLI::Option* reach = sub_->add_flag(
            "--reach", reach_,
            "First play the mode's earlier levels with car 0 by their first-play witnesses, buying "
            "upgrades by the fixed rule before each, so the store is the one a player reaching the level "
            "has; then buy upgrades the same way and play the asked shot");
        sub_->add_option("--witnesses", witnesses_,
                         "The witness file --reach reads (default scenes/witnesses.json)")
            ->check(CommandLine::NotEmpty());
        sub_->add_flag("--prepare-only", prepareOnly_,
                       "With --reach: stop once the earlier levels are played, before the asked level")
            ->needs(reach);
        sub_->add_flag("--upgrade", upgrade_,
                       "Before the pull, buy gameplay upgrades by the fixed rule (--reach does it too)");
        CLI::Option* tutorial = sub_->add_flag(
            "--tutorial", tutorial_,
            "Play the tutorial run instead (mode 0): swipe as each hint asks in flight, then skip the "
            "tutorial; takes --car, --pull, --aim, --json and --shots");
        // The options are looked up by name, and CLI11 throws for a name it does not know, so this
        // loop must stay after all the definitions it refers to. Renaming an option above means
        // renaming it here too.
        for (const char* other : {"--mode", "--level", "--seconds", "--press-offset", "--attempts", "--then",
                                  "--reach", "--witnesses", "--upgrade", "--release-delay", "--stop-at-rest"})
            tutorial->excludes(sub_->get_option(other));
    }

    // Relies on Define having run, since that is what sets `sub_`.
    bool Chosen() const override { return sub_->parsed(); }

    int Run(const AppOptions& options) override {
        // The caller's options are const, so a copy is changed: a play opens no window whatever
        // the command line said.
        AppOptions o = options;
        o.headless = true;
        GameSession session(o);
        std::string error;
        if (!session.Start(error)) return Refuse(error);
        // Set up before any scene opens and before the branches below, so the tutorial run can
        // write its pictures as well. Without --shots no renderer is installed here.
        if (!shots_.empty()) {
            if (!InstallOffscreenRender(session.runtime(), error)) return Refuse("play: " + error);
            // Only the frames written are drawn: a shot of twenty seconds is 1200 frames.
            if (!drawEveryFrame_) RenderSystem::Get()->SetDrawOnDemand(true);
        }
        // Leaves before any level pick is written; the tutorial run gets just the five values it
        // takes.
        if (tutorial_) return RunTutorial(session.runtime(), {pull_, aim_, car_, json_, shots_});
        if (reach_) {
            WitnessTable table;
            if (!table.Load(WitnessPath(), error)) return Refuse("play: " + error);
            std::string message;
            // A non-zero status from the earlier levels becomes the exit status of the command,
            // with the message that came with it.
            if (int status = ReachLevel(session.runtime(), mode_, level_, table, message); status != 0)
                return Refuse(message, status);
            // Returns before WriteLevelPick, so the asked level and car are not picked in the
            // prepared store.
            if (prepareOnly_) {
                Log::Info("play: the store is the one a player reaching mode " + std::to_string(mode_) +
                          " level " + std::to_string(level_) + " has");
                return 0;
            }
        } else {
            WarnWithoutTuning();
        }
        // Comes after --reach, whose plays use car 0 and earlier levels, and before the scene
        // opens, so that the scene starts with the asked mode, level and car in the store.
        WriteLevelPick(mode_, level_, car_);
        if (!OpenSceneArgument(kScene, error)) return Refuse(error);
        // Declared outside the condition so that the prefab stays loaded until the timeline has
        // returned. The swap itself needs the open scene, because it looks up the scene's
        // GameManager.
        std::shared_ptr<Prefab> course;
        if (!course_.empty() && !SwapCourse(course, error)) return Refuse("play: --course: " + error);
        PlayPlan plan;
        plan.pull = pull_;
        plan.aim = aim_;
        plan.pressOffset = pressOffset_;
        plan.seconds = seconds_;
        plan.attempts = attempts_;
        // The option check lets through just the four known words, so the fallback matters only if
        // that list and ParsePlayThen drift apart.
        plan.then = ParsePlayThen(then_).value_or(PlayThen::None);
        plan.json = json_;
        plan.trace = trace_;
        plan.shots = shots_;
        plan.flightAt = flightAt_;
        plan.releaseDelay = releaseDelay_;
        plan.stopAtRest = stopAtRest_;
        Runtime& rt = session.runtime();
        // The timeline calls this once, after the instruction panel and before the first pull, not
        // before each attempt. Capturing the runtime by reference is fine because the call happens
        // inside RunPlayTimeline, while the session is alive.
        if (reach_ || upgrade_) plan.beforePull = [&rt] { BuyGameplayUpgrades(rt); };
        // A lost or undecided shot still returns 0; the outcome is in the printed result. Status 2
        // means that the timeline could not be played or a picture could not be written.
        return RunPlayTimeline(rt, plan);
    }

private:
    /// Puts the course prefab `course_` where the level's own course was spawned.
    bool SwapCourse(std::shared_ptr<Prefab>& course, std::string& error) const {
        // The prefab is handed out through `course`, so the caller decides how long it lives; on
        // failure `error` holds the reason for the caller's message.
        course = Prefab::Load(course_, error);
        if (!course) return false;
        GameManager* gm = GameManager::instance.Get();
        if (!gm) {
            error = "the gameplay scene has no level controller";
            return false;
        }
        return ReplaceLevelCourse(*gm, *course->root(), error);
    }

    // The default path is passed on as it stands. A given path is resolved against the current
    // directory, and if that fails it is used as typed, so a bad path is reported by the load.
    std::string WitnessPath() const {
        if (witnesses_.empty()) return WitnessTable::kDefaultPath;
        std::error_code ec;
        auto path = std::filesystem::absolute(witnesses_, ec);
        return ec ? witnesses_ : path.string();
    }

    /// A level whose set-up writes no tuning, on a store where no tuning was ever written: the car
    /// would launch with none.
    void WarnWithoutTuning() const {
        // The second argument is a running level number, twenty apart from one mode to the next:
        // mode 2, level 5 gives 5 + 20 * 2 = 45.
        const LaunchTuningOutcome tuning = DecideLaunchTuning(mode_, level_ + 20 * mode_, car_);
        // Silent when the set-up of this level writes the value itself or when an earlier play has
        // left one in the store; either is enough for a launch.
        if (tuning.newBost || Prefs::HasKey(Keys::newBost)) return;
        Log::Warning("play: this store has no launch tuning for mode " + std::to_string(mode_) + " level " +
                     std::to_string(level_) +
                     " (\"newBost\" never written); the car will not launch. Use --reach to play it as a "
                     "player reaching it would.");
    }

    // Owned by the CLI app and set in Define.
    CLI::App* sub_ = nullptr;
    // CLI11 writes to these fields when an option is given, so the initial values here are the
    // real defaults. The help texts repeat them by hand and must be changed together with them.
    int mode_ = 0, level_ = 0, car_ = 0;
    float pull_ = 150.0f, aim_ = 0.0f, seconds_ = 20.0f, pressOffset_ = 0.0f;
    bool json_ = false, trace_ = false, tutorial_ = false;
    std::string shots_;
    bool drawEveryFrame_ = false;
    float flightAt_ = 3.3f;
    int attempts_ = 1;
    std::string then_ = "none";
    int releaseDelay_ = 0;
    float stopAtRest_ = 0.0f;
    std::string course_;
    bool reach_ = false, prepareOnly_ = false, upgrade_ = false;
    std::string witnesses_;
};

}  // namespace

SLING_COMMAND(PlayCommand)
