/*
 * Plays a shot by sending pointer events and running the game frame by frame, so the game sees
 * what a finger would do. Timeline::Run gets past the intro, then pulls, holds and releases the
 * knob and watches the GameManager for a win or the fail popup, taking failed shots again through
 * the popup's own button while attempts remain. A ShotProbe placed in the scene measures the
 * flight during the physics steps, and its values are copied into a Sample when the shot ends.
 * After a win the timeline waits for the success sequence and may leave through one of its
 * buttons. The result is printed last, so it reads the store and the scene as they are by then.
 * The scene must already be open.
 */
#include "app/PlayTimeline.h"

#include <cmath>
#include <iostream>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Selectable.h"
#include "game/level/GameManager.h"
#include "game/level/Joystick.h"
#include "game/level/touchcontroler.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"

using namespace sling;

// The match is exact, and any other text gives nullopt, so the caller chooses the fallback.
std::optional<PlayThen> ParsePlayThen(const std::string& text) {
    if (text == "none") return PlayThen::None;
    if (text == "continue") return PlayThen::Continue;
    if (text == "replay") return PlayThen::Replay;
    if (text == "home") return PlayThen::Home;
    return std::nullopt;
}

namespace {

/// Watches the car in play each physics step, after its own step: where it was launched from, how far
/// and how high it went, and where it first came down after flying. A new car (the next shot) starts
/// the watch again.
class ShotProbe final : public ScriptBehaviour {
    SLING_TYPE(ShotProbe, ScriptBehaviour)
public:
    /// A car counts as flying once no wheel has touched ground for this long.
    static constexpr float kAirborneSeconds = 0.25f;

    bool launched = false;
    // Five steps make the 0.1 s of the trace when a physics step is 0.02 s; another step length
    // needs another count here.
    int traceEvery = 5;  ///< physics steps between two trace lines
    bool trace = false;  ///< writes the car's state to the log every 0.1 s of game time
    Vector3 launchPosition;
    float travel = 0.0f, maxHeight = 0.0f;
    // Stays empty until a flight of at least kAirborneSeconds has ended on a wheel.
    std::optional<Vector3> landing;

    void FixedUpdate() override {
        C_CarController* car = C_CarController::instance.Get();
        if (!car) return;
        // All the measurements start from zero with the new car, or its travel would be counted
        // from the old launch point. The trace counter runs on, as it just sets the rhythm of the
        // log.
        if (car != watched_.Get()) {
            watched_ = car;
            launched = false;
            travel = maxHeight = airborne_ = 0.0f;
            landing.reset();
        }
        Vector3 p = car->transform()->position();
        // Placed before the launch test, so the trace also shows the car while it waits in the
        // sling.
        if (trace && (steps_++ % traceEvery) == 0) Trace(*car, p);
        // The first step with `isapply` set marks the launch, and the position at that step is the
        // origin for travel and height.
        if (!launched) {
            if (!car->isapply) return;
            launched = true;
            launchPosition = p;
        }
        // Both values are the greatest reached, not the last. A car that gets to 30 across and 40
        // along has travelled 50 and keeps that if it rolls back. Height starts at 0, so a car
        // that only falls reports 0 and not a negative number.
        travel = std::fmax(travel, std::hypot(p.x - launchPosition.x, p.z - launchPosition.z));
        maxHeight = std::fmax(maxHeight, p.y - launchPosition.y);
        // Travel and height go on growing after the landing; just the search for the landing point
        // ends.
        if (landing) return;
        bool grounded = false;
        for (auto& w : car->wheels)
            if (w.wheelCollider && w.wheelCollider->isGrounded()) grounded = true;
        if (!grounded) {
            airborne_ += Time::deltaTime();
        } else {
            // Any touch resets the time in the air, so short hops are not landings. With steps of
            // 0.02 s, 12 steps (0.24 s) are too few and 13 (0.26 s) are enough.
            if (airborne_ >= kAirborneSeconds) landing = p;
            airborne_ = 0.0f;
        }
    }

private:
    void Trace(C_CarController& car, Vector3 p) {
        Vector3 v = car.rigid ? car.rigid->velocity() : Vector3();
        int grounded = 0;
        for (auto& w : car.wheels)
            if (w.wheelCollider && w.wheelCollider->isGrounded()) ++grounded;
        Log::Infof(
            "trace t={:.2f} pos=({:.2f},{:.2f},{:.2f}) vel=({:.2f},{:.2f},{:.2f}) wheels={} "
            "boostTime={:.3f}",
            Time::timeSinceLevelLoad(), p.x, p.y, p.z, v.x, v.y, v.z, grounded, car.boostTime);
        // An empty joint is a part that has broken away; its line is repeated in every later trace
        // because the entry stays in the list.
        for (auto& part : car.detachableJoints)
            if (part.joint) {
                Vector3 q = part.joint->transform()->position();
                Log::Infof("trace   {} at ({:.2f},{:.2f},{:.2f}) force {:.0f} torque {:.0f}",
                           part.joint->gameObject()->name, q.x, q.y, q.z,
                           part.joint->currentForce().magnitude(), part.joint->currentTorque().magnitude());
            } else {
                Log::Info("trace   a loose part came off");
            }
    }

    Ref<C_CarController> watched_;
    float airborne_ = 0.0f;
    int steps_ = 0;
};

std::string Num(float v) {
    return NumberText::Shortest(v);
}

enum class Result { Undecided, Won, Failed };

const char* ResultName(Result r) {
    return r == Result::Won ? "won" : r == Result::Failed ? "failed" : "undecided";
}

/// What the shot looked like when its outcome was decided.
struct Sample {
    float svalue = 0, boostTorque = 0, motorTorque = 0, launchSpeed = 0, travel = 0, maxHeight = 0,
          airtime = 0, seconds = 0;
    int shotcounts = 0, levelcoin = 0, bounus = 0;
    std::optional<Vector3> landing;
};

// An object that is active itself but sits below an inactive parent does not count as shown.
bool Shown(const Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

/// The first button below `panel` that can be pressed now and whose scene binding calls `operation`
/// (with `argument` when one is given) and none of `unless`.
Button* BoundButton(GameObject* panel, const std::string& operation, std::optional<bool> argument = {},
                    const char* unless = nullptr) {
    if (!panel || !panel->activeInHierarchy()) return nullptr;
    for (Button* b : panel->GetComponentsInChildren<Button>()) {
        if (!b->IsInteractable()) continue;
        // All the calls of a button are read before deciding, so a call named by `unless` rules
        // the button out wherever it stands in the list.
        bool calls = false, excluded = false;
        for (const PersistentCall& c : b->onClick.persistentCalls()) {
            if (unless && c.operation == unless) excluded = true;
            if (c.operation != operation) continue;
            // A call whose argument is not a bool does not match when a bool is asked for, even if
            // the operation is right.
            if (argument &&
                !(std::holds_alternative<bool>(c.argument) && std::get<bool>(c.argument) == *argument))
                continue;
            calls = true;
        }
        if (calls && !excluded) return b;
    }
    return nullptr;
}

// One run from the intro to the printed result. Its bool steps return false when a picture could
// not be written, which ends the run with status 2; a missing panel or button is logged and the
// run goes on or ends normally.
class Timeline {
public:
    Timeline(Runtime& rt, const PlayPlan& plan, PlayOutcome* outcome)
        : rt_(rt), plan_(plan), outcome_(outcome) {}

    int Run() {
        if (!Joystick::instance) return Refuse("play: the gameplay scene has no joystick");
        // One probe serves all attempts, since it notices a new car by itself. The scene holds the
        // object; `probe_` just points to it.
        GameObject* probeObject = GameObject::Create("ShotProbe");
        probe_ = probeObject->AddComponent<ShotProbe>();
        probe_->trace = plan_.trace;

        if (!MeetIntro()) return 2;
        // Runs once, with the instruction panel out of the way and before the first pull, so what
        // it buys can affect every attempt.
        if (plan_.beforePull) plan_.beforePull();
        Result result = Result::Undecided;
        Sample sample;
        for (int attempt = 1;; ++attempt) {
            if (!Shoot(result, sample)) return 2;
            GameManager* gm = GameManager::instance.Get();
            int launches = gm ? gm->shotcounts : 0;
            // The last test prevents an endless loop when a failed shot did not raise the launch
            // count. With 3 attempts allowed, a first failure with 1 launch goes on; a second
            // failure that still shows 1 launch stops, because 1 < 2.
            if (result != Result::Failed || launches >= plan_.attempts || launches < attempt) break;
            // The frame after the popup shows, the another-car button.
            rt_.RunFrames(1);
            // A button that also calls BuyShot is passed over, even though it calls the same
            // operation.
            Button* another = BoundButton(gm ? gm->failPopup.Get() : nullptr, "takeanother", {}, "BuyShot");
            if (!another) {
                Log::Info("play: the fail popup has no another-car button to press; the run ends here");
                break;
            }
            another->Press();
        }

        int stars = 0;
        if (result == Result::Won) {
            if (!FinishSuccess(stars)) return 2;
            if (plan_.then != PlayThen::None && !LeaveThrough(plan_.then)) return 2;
        } else if (!Shot("outcome")) {
            return 2;
        }
        // The scene name is read after LeaveThrough, so with --then it is the scene that the
        // button led to.
        if (outcome_) {
            outcome_->won = result == Result::Won;
            outcome_->scene = SceneManager::GetActiveScene().name();
        }
        if (plan_.print) Print(result, sample, stars);
        return 0;
    }

private:
    /// Runs the intro until the instruction panel's confirm button can be pressed, and presses it.
    bool MeetIntro() {
        GameManager* gm = GameManager::instance.Get();
        // 3600 frames, one minute at 60 frames a second. The "intro" picture is taken at one
        // second and is not written if the panel can be confirmed earlier.
        const int limit = 60 * 60;
        for (int frame = 1; frame <= limit; ++frame) {
            rt_.RunFrames(1);
            if (frame == 60 && !Shot("intro")) return false;
            gm = GameManager::instance.Get();
            if (!gm || !gm->instructionpanel) {
                Log::Info("play: the scene has no instruction panel; the shot goes on without it");
                return true;
            }
            if (Button* ok = BoundButton(gm->instructionpanel.Get(), "startok")) {
                // The picture comes before the press, while the panel is still up.
                if (!Shot("instructions")) return false;
                ok->Press();
                return true;
            }
        }
        Log::Info("play: no instruction panel came up within a minute; the shot goes on without it");
        return true;
    }

    // The event is just queued here; the game handles it when frames run, so each push in a pull
    // is followed by RunFrames.
    void Push(InputEventType type, Vector2 at) {
        InputEvent e;
        e.type = type;
        e.x = at.x;
        e.y = at.y;
        rt_.PushEvent(e);
    }

    /// One pull and the game after it, until the outcome is decided or the asked time has passed.
    bool Shoot(Result& result, Sample& sample) {
        rt_.RunFrames(1);
        if (!Shot("rest")) return false;
        // The knob's rest position is in reference units; the conversion to pixels makes the same
        // pull mean the same thing at any screen size.
        Vector3 rest = Joystick::instance ? Joystick::instance->m_StartPos : Vector3();
        auto pixels = [](float x, float y) { return Screen::UnitsToPixels({x, y}); };
        Vector2 press = pixels(rest.x + plan_.pressOffset, rest.y);
        Push(InputEventType::PointerDown, press);
        rt_.RunFrames(1);
        Vector2 at = press;
        // Ten equal moves, one per frame, instead of one jump. With pull 150 and aim 30 the fifth
        // move is 15 to the side and 75 down, and the tenth is exactly the asked point. Pulling
        // down lowers y.
        for (int i = 1; i <= 10; ++i) {
            float t = static_cast<float>(i) / 10.0f;
            at = pixels(rest.x + plan_.pressOffset + plan_.aim * t, rest.y - plan_.pull * t);
            Push(InputEventType::PointerMove, at);
            rt_.RunFrames(1);
        }
        rt_.RunFrames(30);  // hold half a second
        if (!Shot("pull")) return false;
        // Waits after the picture, so "pull" shows the same moment whatever the delay.
        if (plan_.releaseDelay > 0) rt_.RunFrames(plan_.releaseDelay);
        // Released at the last point of the drag, so letting go does not move the knob. It takes
        // effect in the first frame of the loop below.
        Push(InputEventType::PointerUp, at);

        // Game time after the release, counted in whole headless frames.
        const int frames = static_cast<int>(std::ceil(plan_.seconds * 60.0f - 1e-4f));
        // "release" is taken 12 frames, 0.2 s, after letting go, and "flight" by default at 3.3 *
        // 60 = 198. A shot that ends before one of these frames leaves that picture unwritten.
        const int releaseShot = 12, flightShot = static_cast<int>(std::lround(plan_.flightAt * 60.0f));
        result = Result::Undecided;
        int ran = 0, still = 0;
        const int stillLimit = static_cast<int>(std::lround(plan_.stopAtRest * 60.0f));
        while (ran < frames) {
            rt_.RunFrames(1);
            ++ran;
            if (ran == releaseShot && !Shot("release")) return false;
            if (ran == flightShot && !Shot("flight")) return false;
            GameManager* gm = GameManager::instance.Get();
            // Tested before the fail popup, so a win stands if both are true in the same frame.
            if (gm && gm->suces) {
                result = Result::Won;
                break;
            }
            // The shot counts as failed once the popup is visible, because the next attempt starts
            // from a button on it.
            if (gm && Shown(gm->failPopup)) {
                result = Result::Failed;
                break;
            }
            // The first 60 frames are left out, since the car may not have got moving yet. A
            // single faster frame, or a missing car, sets the count back to 0. At 1.5 s the limit
            // is 90 frames, so the earliest end is frame 150.
            if (stillLimit > 0 && ran > 60) {
                const C_CarController* car = C_CarController::instance.Get();
                still = car && car->rigid && car->rigid->velocity().magnitude() < 0.2f ? still + 1 : 0;
                if (still >= stillLimit) break;
            }
        }
        sample = Take(static_cast<float>(ran / 60.0));
        return true;
    }

    // Copies everything at the end of the shot, so the printed values do not change while the
    // success sequence runs or another scene opens. A missing object gives zeros.
    Sample Take(float seconds) const {
        Sample s;
        const C_CarController* car = C_CarController::instance.Get();
        const GameManager* gm = GameManager::instance.Get();
        s.svalue = Joystick::svalue;
        s.boostTorque = car ? car->boostTorque : 0;
        s.motorTorque = car ? car->motorTorque : 0;
        s.launchSpeed = gm ? gm->launchSpeed : 0;
        s.shotcounts = gm ? gm->shotcounts : 0;
        s.levelcoin = gm ? gm->levelcoin : 0;
        s.bounus = gm ? gm->bounus : 0;
        s.travel = probe_->launched ? probe_->travel : 0.0f;
        s.maxHeight = probe_->launched ? probe_->maxHeight : 0.0f;
        s.landing = probe_->landing;
        s.airtime = touchcontroler::instance ? touchcontroler::instance->airtime : 0.0f;
        s.seconds = seconds;
        return s;
    }

    /// Runs on until the success sequence has ended and counts the stars it shows.
    bool FinishSuccess(int& stars) {
        // The stars are counted once the sequence has ended. If that takes more than a minute, the
        // run carries on with 0 stars and no "success" picture.
        for (int frame = 0; frame < 60 * 60; ++frame) {
            GameManager* gm = GameManager::instance.Get();
            if (!gm) break;
            if (gm->successSequenceEnded()) {
                for (auto* star : {&gm->star1, &gm->star2, &gm->star3}) stars += Shown(*star);
                return Shot("success");
            }
            rt_.RunFrames(1);
        }
        Log::Info("play: the success sequence did not end within a minute");
        return true;
    }

    /// The frame after the success sequence: the success panel's button, then the game until the first
    /// scene other than "loading" has started.
    bool LeaveThrough(PlayThen then) {
        rt_.RunFrames(1);
        GameManager* gm = GameManager::instance.Get();
        GameObject* panel = gm ? gm->successPanel.Get() : nullptr;
        // The false argument picks out the button whose binding passes exactly that value; another
        // button with the same operation and true is not taken.
        Button* button = then == PlayThen::Continue ? BoundButton(panel, "watchvideolevelsucess", false)
                         : then == PlayThen::Replay ? BoundButton(panel, "reload1")
                                                    : BoundButton(panel, "homesuces");
        if (!button) {
            Log::Info("play: the success panel has no button for --then; the run ends here");
            return true;
        }
        // Address and name are both compared: a replay can open a scene of the same name, and a
        // scene object can be reused under another name. The name is copied because the scene may
        // be gone after the press. Passing through "loading" also counts as having left, so a
        // return to the starting scene is recognised.
        const Scene* start = &SceneManager::GetActiveScene();
        std::string startName = start->name();
        button->Press();
        bool left = false;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            rt_.RunFrames(1);
            const Scene& now = SceneManager::GetActiveScene();
            if (&now != start || now.name() != startName) left = true;
            if (left && now.name() != "loading") return Shot("then");
        }
        Log::Info("play: no scene but \"loading\" started within a minute of the button");
        return true;
    }

    /// Writes the frame just drawn as DIR/<name>.png (nothing without --shots).
    bool Shot(const char* name) const {
        if (plan_.shots.empty()) return true;
        std::string error;
        auto frame = CaptureFrame();
        std::string file = plan_.shots + "/" + name + ".png";
        if (!frame || !frame->WritePng(file, error)) {
            Log::Error("play: cannot write " + file + (error.empty() ? "" : ": " + error));
            return false;
        }
        return true;
    }

    void Print(Result result, const Sample& s, int stars) const {
        std::string landing = "null";
        if (s.landing) landing = "[" + Num(s.landing->x) + "," + Num(s.landing->z) + "]";
        // Read from the store at print time, so coins gained or spent by the success sequence or
        // the --then button are included in the balance.
        int car = Prefs::GetInt(Keys::selectedCar);
        int balance = Prefs::GetInt(Keys::TotalScore(car));
        int failcount = Prefs::GetInt(Keys::failcount);
        std::string scene = SceneManager::GetActiveScene().name();
        if (!plan_.json) {
            std::cout << "pull " << Num(s.svalue) << ", launch speed " << Num(s.launchSpeed) << ", shots "
                      << s.shotcounts << ", travel " << Num(s.travel) << ", landing " << landing
                      << ", air time " << Num(s.airtime) << " s, " << ResultName(result);
            if (result == Result::Won) std::cout << " with " << stars << (stars == 1 ? " star" : " stars");
            std::cout << ", balance " << balance << ", in " << scene << "\n";
            return;
        }
        // Written as one line with nothing after it, because PlayPool takes the last non-empty
        // line of the output as the result. It looks for the "result" key and compares it with
        // "won", so those two texts must stay in step with the reader.
        std::cout << "{\"svalue\":" << Num(s.svalue) << ",\"boostTorque\":" << Num(s.boostTorque)
                  << ",\"motorTorque\":" << Num(s.motorTorque) << ",\"launchSpeed\":" << Num(s.launchSpeed)
                  << ",\"shotcounts\":" << s.shotcounts << ",\"travel\":" << Num(s.travel)
                  << ",\"landing\":" << landing << ",\"maxHeight\":" << Num(s.maxHeight)
                  << ",\"airtime\":" << Num(s.airtime) << ",\"seconds\":" << Num(s.seconds)
                  << ",\"result\":\"" << ResultName(result) << "\",\"stars\":" << stars
                  << ",\"levelcoin\":" << s.levelcoin << ",\"bounus\":" << s.bounus
                  << ",\"TotalScore\":" << balance << ",\"failcount\":" << failcount << ",\"scene\":\""
                  << scene << "\"}" << std::endl;
    }

    static int Refuse(const std::string& line) {
        Log::Error(line);
        return 2;
    }

    Runtime& rt_;
    // Held by reference, so the plan must outlive the run; RunPlayTimeline ensures this by
    // finishing the run before it returns.
    const PlayPlan& plan_;
    PlayOutcome* outcome_ = nullptr;
    ShotProbe* probe_ = nullptr;
};

}  // namespace

int RunPlayTimeline(Runtime& rt, const PlayPlan& plan, PlayOutcome* outcome) {
    // `outcome` may be null, in which case nothing is filled in. It is also left untouched when
    // the run ends early with status 2.
    return Timeline(rt, plan, outcome).Run();
}
