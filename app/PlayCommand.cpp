// `slingstunt play`: one shot of one level, headless, on a fixed timeline. It writes the keys the
// menus write for a level pick (ignoring locks: it is a designer's tool), opens the gameplay scene,
// presses the joystick's knob two frames after the scene's Starts, drags it over ten frames to the
// asked pull, holds it half a second, lets go and runs the asked game time. The last line on stdout
// is the result as JSON (or a short summary without --json); the log goes to stderr.
#include <cmath>
#include <iostream>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/SceneArgument.h"
#include "app/Session.h"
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

/// Watches the car in play each physics step, after its own step: where it was launched from, how far
/// and how high it went, and where it first came down after flying.
class ShotProbe final : public ScriptBehaviour {
    SLING_TYPE(ShotProbe, ScriptBehaviour)
public:
    /// A car counts as flying once no wheel has touched ground for this long.
    static constexpr float kAirborneSeconds = 0.25f;

    bool launched = false;
    int traceEvery = 5;  ///< physics steps between two trace lines
    bool trace = false;  ///< writes the car's state to the log every 0.1 s of game time
    Vector3 launchPosition;
    float travel = 0.0f, maxHeight = 0.0f;
    std::optional<Vector3> landing;

    void FixedUpdate() override {
        C_CarController* car = C_CarController::instance.Get();
        if (!car) return;
        Vector3 p = car->transform()->position();
        if (trace && (steps_++ % traceEvery) == 0) {
            Vector3 v = car->rigid ? car->rigid->velocity() : Vector3();
            int grounded = 0;
            for (auto& w : car->wheels)
                if (w.wheelCollider && w.wheelCollider->isGrounded()) ++grounded;
            Log::Infof(
                "trace t={:.2f} pos=({:.2f},{:.2f},{:.2f}) vel=({:.2f},{:.2f},{:.2f}) wheels={} "
                "boostTime={:.3f}",
                Time::timeSinceLevelLoad(), p.x, p.y, p.z, v.x, v.y, v.z, grounded, car->boostTime);
            for (auto& part : car->detachableJoints)
                if (part.joint) {
                    Vector3 q = part.joint->transform()->position();
                    Log::Infof("trace   {} at ({:.2f},{:.2f},{:.2f}) force {:.0f} torque {:.0f}",
                               part.joint->gameObject()->name, q.x, q.y, q.z,
                               part.joint->currentForce().magnitude(),
                               part.joint->currentTorque().magnitude());
                } else {
                    Log::Info("trace   a loose part came off");
                }
        }
        if (!launched) {
            if (!car->isapply) return;
            launched = true;
            launchPosition = p;
        }
        travel = std::fmax(travel, std::hypot(p.x - launchPosition.x, p.z - launchPosition.z));
        maxHeight = std::fmax(maxHeight, p.y - launchPosition.y);
        if (landing) return;
        bool grounded = false;
        for (auto& w : car->wheels)
            if (w.wheelCollider && w.wheelCollider->isGrounded()) grounded = true;
        if (!grounded) {
            airborne_ += Time::deltaTime();
        } else {
            if (airborne_ >= kAirborneSeconds) landing = p;
            airborne_ = 0.0f;
        }
    }

private:
    float airborne_ = 0.0f;
    int steps_ = 0;
};

std::string Num(float v) {
    return NumberText::Shortest(v);
}

class PlayCommand final : public Command {
public:
    void Define(CLI::App& app) override {
        sub_ = app.add_subcommand(
            "play",
            "Play one shot of a level headless on a fixed timeline and print the result. Writes the keys a "
            "level pick writes and ignores locks (a designer's tool): any mode, level and car can be "
            "played.");
        sub_->add_option("--mode", mode_, "Mode 0..2 (default 0)")->check(CLI::Range(0, 2));
        sub_->add_option("--level", level_, "Level within the mode, 0..19 (default 0)")
            ->check(CLI::Range(0, 19));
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
        WriteLevelPick();
        if (!OpenSceneArgument(kScene, error)) return Refuse(error);
        Runtime& rt = session.runtime();
        GameObject* probeObject = GameObject::Create("ShotProbe");
        ShotProbe* probe = probeObject->AddComponent<ShotProbe>();
        probe->trace = trace_;

        if (!Joystick::instance) return Refuse("play: the gameplay scene has no joystick");
        Vector3 rest = Joystick::instance->transform()->position();
        auto pixels = [](float x, float y) { return Screen::UnitsToPixels({x, y}); };
        auto push = [&rt](InputEventType type, Vector2 at) {
            InputEvent e;
            e.type = type;
            e.x = at.x;
            e.y = at.y;
            rt.PushEvent(e);
        };

        // Frame 1, then the press in frame 2, then ten drag events over ten frames.
        rt.RunFrames(1);
        if (!Shot("rest")) return 2;
        Vector2 press = pixels(rest.x + pressOffset_, rest.y);
        push(InputEventType::PointerDown, press);
        rt.RunFrames(1);
        Vector2 at = press;
        for (int i = 1; i <= 10; ++i) {
            float t = static_cast<float>(i) / 10.0f;
            at = pixels(rest.x + pressOffset_ + aim_ * t, rest.y - pull_ * t);
            push(InputEventType::PointerMove, at);
            rt.RunFrames(1);
        }
        rt.RunFrames(30);  // hold half a second
        if (!Shot("pull")) return 2;
        push(InputEventType::PointerUp, at);
        // Game time after the release, counted in whole headless frames.
        const int frames = static_cast<int>(std::ceil(seconds_ * 60.0f - 1e-4f));
        if (shots_.empty()) {
            rt.RunFrames(frames);
        } else {
            const int releaseShot = 12, flightShot = static_cast<int>(std::lround(flightAt_ * 60.0f));
            for (int f = 1; f <= frames; ++f) {
                rt.RunFrames(1);
                if (f == releaseShot && !Shot("release")) return 2;
                if (f == flightShot && !Shot("flight")) return 2;
            }
        }
        float ran = static_cast<float>(frames / 60.0);

        Print(*probe, ran);
        return 0;
    }

private:
    /// Writes the frame just drawn as DIR/<name>.png (nothing without --shots).
    bool Shot(const char* name) const {
        if (shots_.empty()) return true;
        std::string error;
        auto frame = CaptureFrame();
        std::string file = shots_ + "/" + name + ".png";
        if (!frame || !frame->WritePng(file, error)) {
            Log::Error("play: cannot write " + file + (error.empty() ? "" : ": " + error));
            return false;
        }
        return true;
    }

    void WriteLevelPick() const {
        Prefs::SetInt(Keys::mode, mode_);
        Prefs::SetInt(Keys::CurrentLevel, level_ + 20 * mode_);
        Prefs::SetInt(Keys::Quest(mode_), level_);
        Prefs::SetInt(Keys::NewLevel(mode_), level_);
        if (mode_ == 0) Prefs::SetInt(Keys::tutorial, 0);
        Prefs::SetInt(Keys::GameRestarted_, 0);
        Prefs::SetInt(Keys::selectedCar, car_);
    }

    void Print(const ShotProbe& probe, float ran) const {
        const C_CarController* car = C_CarController::instance.Get();
        const GameManager* gm = GameManager::instance.Get();
        float airtime = touchcontroler::instance ? touchcontroler::instance->airtime : 0.0f;
        std::string landing = "null";
        if (probe.landing) landing = "[" + Num(probe.landing->x) + "," + Num(probe.landing->z) + "]";
        float travel = probe.launched ? probe.travel : 0.0f, height = probe.launched ? probe.maxHeight : 0.0f;
        if (!json_) {
            std::cout << "pull " << Num(Joystick::svalue) << ", launch speed "
                      << Num(gm ? gm->launchSpeed : 0) << ", shots " << (gm ? gm->shotcounts : 0)
                      << ", travel " << Num(travel) << ", landing " << landing << ", air time "
                      << Num(airtime) << " s\n";
            return;
        }
        std::cout << "{\"svalue\":" << Num(Joystick::svalue)
                  << ",\"boostTorque\":" << Num(car ? car->boostTorque : 0)
                  << ",\"motorTorque\":" << Num(car ? car->motorTorque : 0)
                  << ",\"launchSpeed\":" << Num(gm ? gm->launchSpeed : 0)
                  << ",\"shotcounts\":" << (gm ? gm->shotcounts : 0) << ",\"travel\":" << Num(travel)
                  << ",\"landing\":" << landing << ",\"maxHeight\":" << Num(height)
                  << ",\"airtime\":" << Num(airtime) << ",\"seconds\":" << Num(ran) << "}" << std::endl;
    }

    static int Refuse(const std::string& line) {
        Log::Error(line);
        return 2;
    }

    CLI::App* sub_ = nullptr;
    int mode_ = 0, level_ = 0, car_ = 0;
    float pull_ = 150.0f, aim_ = 0.0f, seconds_ = 20.0f, pressOffset_ = 0.0f;
    bool json_ = false, trace_ = false;
    std::string shots_;
    float flightAt_ = 3.3f;
};

}  // namespace

SLING_COMMAND(PlayCommand)
