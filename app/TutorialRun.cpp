/*
 * Drives the tutorial with simulated input and reports what the game showed. RunTutorial stores
 * the keys, opens the scene and hands over to TutorialTimeline, whose Run takes the stages in a
 * fixed order: confirm, pull, flight, landing, skip, print. Up to the skip the game advances
 * through Frame, which also records hints, buttons and launch values, and Fly chooses its swipes
 * from the hint states Frame left behind. A flight that ends early or a skip button that is not
 * shown still leads to a printed result and status 0.
 */
#include "app/TutorialRun.h"

#include <array>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "app/SceneArgument.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Selectable.h"
#include "game/level/GameManager.h"
#include "game/level/Joystick.h"
#include "game/level/touchcontroler.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"

using namespace sling;

namespace {

constexpr const char* kScene = "mainscene";

/// The four swipes in the order the tutorial asks for them.
enum Direction { Left, Right, Up, Down };
// Indexed by Direction, so the order must match the enum; hintShown_, the hint array in Frame and
// the flags from Done follow the same order.
constexpr std::array<const char*, 4> kDirectionNames = {"left", "right", "up", "down"};

bool Shown(const Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

/// The first button below `panel` that can be pressed now and whose scene binding calls `operation`.
Button* BoundButton(GameObject* panel, const std::string& operation) {
    if (!panel || !panel->activeInHierarchy()) return nullptr;
    for (Button* b : panel->GetComponentsInChildren<Button>()) {
        if (!b->IsInteractable()) continue;
        for (const PersistentCall& c : b->onClick.persistentCalls())
            if (c.operation == operation) return b;
    }
    return nullptr;
}

// {Left, Up} becomes ["left","up"] as JSON and left up as plain text; an empty list gives [] or an
// empty string.
std::string List(const std::vector<Direction>& list, bool json) {
    std::string out = json ? "[" : "";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += json ? "," : " ";
        out += json ? std::string("\"") + kDirectionNames[list[i]] + "\"" : kDirectionNames[list[i]];
    }
    return out + (json ? "]" : "");
}

class TutorialTimeline {
public:
    TutorialTimeline(Runtime& rt, const TutorialPlan& plan) : rt_(rt), plan_(plan) {}

    int Run() {
        if (!Joystick::instance) return Refuse("play: the gameplay scene has no joystick");
        if (!touchcontroler::instance) return Refuse("play: the gameplay scene has no swipe controller");
        if (!ConfirmInstructions() || !Pull()) return 2;
        if (!Fly()) return 2;
        // The rest of the flight, until the car touches down (five seconds at most), and half a second.
        for (int i = 0; i < 5 * 60 && GameManager::airtrig; ++i) Frame();
        LogCar(GameManager::airtrig ? "is still in the air" : "has touched down");
        Frames(30);
        if (!Skip()) return 2;
        Print();
        return 0;
    }

private:
    /// One frame, and what it showed: a hint that has come up, the pause and skip buttons.
    void Frame() {
        rt_.RunFrames(1);
        // launched_ lets only the first frame with isapply set through, so later changes to the
        // torques do not overwrite the launch values.
        if (const C_CarController* car = C_CarController::instance.Get(); car && car->isapply && !launched_) {
            // The tuning the launch gave, before the swipe zone stops the boost.
            launched_ = true;
            boostTorque_ = car->boostTorque;
            motorTorque_ = car->motorTorque;
        }
        touchcontroler* tc = touchcontroler::instance.Get();
        if (!tc) return;
        airtime_ = tc->airtime;
        const std::array<const Ref<GameObject>*, 4> hints = {&tc->leftswip, &tc->rightswip, &tc->upswip,
                                                             &tc->downswip};
        for (int d = Left; d <= Down; ++d) {
            bool now = Shown(*hints[d]);
            // Only the change from hidden to shown is recorded: a hint that stays up for 40 frames
            // is listed once, one that goes and comes back twice.
            if (now && !hintShown_[d]) {
                hintsSeen_.push_back(static_cast<Direction>(d));
                LogCar(std::string("shows the ") + kDirectionNames[d] + " hint");
            }
            hintShown_[d] = now;
        }
        // What the buttons did before the confirm press does not count.
        if (!confirmed_) return;
        if (GameManager* gm = GameManager::instance.Get()) {
            // Both flags latch, in opposite senses: one frame with the pause button visible sets
            // pauseShown_, one frame without the skip button sets skipHidden_. A null reference
            // counts as not shown.
            pauseShown_ = pauseShown_ || Shown(gm->pausebtn);
            skipHidden_ = skipHidden_ || !Shown(gm->skiptut);
        }
    }

    static void LogCar(const std::string& what) {
        Vector3 p =
            C_CarController::instance ? C_CarController::instance->transform()->position() : Vector3();
        Log::Infof("play: at {:.2f} s the car {}, at ({:.1f},{:.1f},{:.1f})", Time::timeSinceLevelLoad(),
                   what, p.x, p.y, p.z);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // Takes a position in screen units and passes it on in pixels. Pull and Swipe run a frame
    // after each push, so that the press, the moves and the release are spread over separate
    // frames.
    void Push(InputEventType type, float x, float y) {
        Vector2 at = Screen::UnitsToPixels({x, y});
        InputEvent e;
        e.type = type;
        e.x = at.x;
        e.y = at.y;
        rt_.PushEvent(e);
    }

    /// The intro until the instruction panel's confirm button can be pressed, and the press.
    bool ConfirmInstructions() {
        // 3600 frames, a minute at 60 per second. A panel whose button cannot be pressed yet just
        // means another round, whereas a missing level controller fails at once.
        for (int i = 0; i < 60 * 60; ++i) {
            Frame();
            GameManager* gm = GameManager::instance.Get();
            if (!gm) {
                Log::Error("play: the gameplay scene has no level controller");
                return false;
            }
            if (Button* ok = BoundButton(gm->instructionpanel.Get(), "startok")) {
                ok->Press();
                confirmed_ = true;
                return true;
            }
        }
        Log::Error("play: no instruction panel came up within a minute");
        return false;
    }

    /// The knob pressed, dragged over ten frames, held half a second and let go.
    bool Pull() {
        // One frame after the confirm press, so that the rest picture is not the frame drawn
        // before it.
        Frame();
        if (!Shot("rest")) return false;
        Vector3 rest = Joystick::instance ? Joystick::instance->m_StartPos : Vector3();
        Push(InputEventType::PointerDown, rest.x, rest.y);
        Frame();
        float x = rest.x, y = rest.y;
        for (int i = 1; i <= 10; ++i) {
            // t goes from 0.1 to 1.0: with pull 150 and aim 0 the pointer is 15 below the rest
            // position after the first move and 150 after the tenth.
            float t = static_cast<float>(i) / 10.0f;
            x = rest.x + plan_.aim * t;
            y = rest.y - plan_.pull * t;
            Push(InputEventType::PointerMove, x, y);
            Frame();
        }
        Frames(30);
        if (!Shot("pull")) return false;
        // x and y still hold the last drag position, so letting go does not move the pointer.
        Push(InputEventType::PointerUp, x, y);
        Frames(12);
        return Shot("release");
    }

    /// A finger across the middle of the screen: down, six frames of travel, up.
    void Swipe(Direction d) {
        const float cx = static_cast<float>(Screen::width()) / 2,
                    cy = static_cast<float>(Screen::height()) / 2;
        const float half = 0.2f * static_cast<float>(Screen::height());  // 40 % of the height in all
        const float dx = d == Left ? -1.0f : d == Right ? 1.0f : 0.0f;
        const float dy = d == Down ? -1.0f : d == Up ? 1.0f : 0.0f;
        Push(InputEventType::PointerDown, cx - dx * half, cy - dy * half);
        Frame();
        for (int i = 1; i <= 6; ++i) {
            // t runs from -2/3 to 1 in steps of 1/3, since the press already stands at -1. With a
            // height of 600 half is 120, so a right swipe starts 120 left of the middle and moves
            // 40 a frame.
            float t = -1.0f + 2.0f * static_cast<float>(i) / 6.0f;
            Push(InputEventType::PointerMove, cx + dx * half * t, cy + dy * half * t);
            Frame();
        }
        Push(InputEventType::PointerUp, cx + dx * half, cy + dy * half);
        Frame();
        swipes_.push_back(d);
    }

    // Returns a copy of the controller's static flags, so that Fly can compare the state before a
    // swipe with the state after it.
    static std::array<bool, 4> Done() {
        return {touchcontroler::tl, touchcontroler::tr, touchcontroler::tf, touchcontroler::tb};
    }

    /// The flight: each hint that shows is answered by its swipe, until the last hint has gone, no
    /// hint has come for ten seconds, or a swipe did not take.
    bool Fly() {
        const int patience = 10 * 60;
        int waited = 0;
        // waited counts hintless frames in a row, 600 being ten seconds at 60 per second; an
        // answered hint sets it back to 0.
        while (waited < patience) {
            int hint = -1;
            for (int d = Left; d <= Down; ++d)
                if (hintShown_[d]) hint = d;  // the latest in the order, if a stale one stays up
            if (hint < 0) {
                // No hint up after a down swipe means the sequence is over; without this test the
                // run would sit out the full patience.
                if (!swipes_.empty() && swipes_.back() == Down) return true;
                Frame();
                ++waited;
                continue;
            }
            // Taken before the swipe, while the last drawn frame still shows the up hint.
            if (hint == Up && !Shot("flight")) return false;
            const std::array<bool, 4> before = Done();
            Swipe(static_cast<Direction>(hint));
            const std::array<bool, 4> after = Done();
            // Looks at all four flags, not just the hint's own, and counts those that went from
            // false to true during the swipe.
            for (int d = Left; d <= Down; ++d)
                if (after[d] && !before[d]) scored_.push_back(static_cast<Direction>(d));
            // Two more frames give the hint time to go; if one other than down is still up, its
            // swipe counts as not taken. That ends the swiping but returns true, so Run still
            // waits for the landing, skips and prints.
            Frames(2);
            if (hintShown_[hint] && hint != Down) {
                Log::Info(std::string("play: the ") + kDirectionNames[hint] +
                          " swipe did not take (the car is out of the air zone); the flight goes on");
                return true;
            }
            waited = 0;
        }
        Log::Info("play: no swipe hint came up within ten seconds");
        return true;
    }

    /// The skip-tutorial button, then the game until the level selection has started.
    bool Skip() {
        GameManager* gm = GameManager::instance.Get();
        // Without a level controller the panel is null, BoundButton returns null, and the case
        // ends in the same branch as a hidden button.
        Button* skip = BoundButton(gm ? gm->skiptut.Get() : nullptr, "tutorialok");
        if (!skip) {
            Log::Info("play: the skip-tutorial button is not shown; the run ends in the gameplay scene");
            return true;
        }
        skip->Press();
        for (int i = 0; i < 60 * 60; ++i) {
            // Runs the game directly and not through Frame, so airtime_ and the button flags keep
            // what they held before the skip.
            rt_.RunFrames(1);
            if (SceneManager::GetActiveScene().name() == "levelselection") return true;
        }
        Log::Info("play: the level selection did not open within a minute of the skip");
        return true;
    }

    /// Writes the frame just drawn as DIR/<name>.png (nothing without --shots).
    bool Shot(const char* name) const {
        if (plan_.shots.empty()) return true;
        std::string error;
        auto picture = CaptureFrame();
        std::string file = plan_.shots + "/" + name + ".png";
        if (!picture || !picture->WritePng(file, error)) {
            Log::Error("play: cannot write " + file + (error.empty() ? "" : ": " + error));
            return false;
        }
        return true;
    }

    // Runs after Skip, so the scene and the stored tutorial value are those at the end of the run.
    // The JSON form also carries svalue, the torques and the airtime, which the text leaves out.
    void Print() const {
        const std::string scene = SceneManager::GetActiveScene().name();
        const int tutorial = Prefs::GetInt(Keys::tutorial);
        if (!plan_.json) {
            std::cout << "tutorial: hints " << List(hintsSeen_, false) << ", swipes " << List(swipes_, false)
                      << ", taken " << List(scored_, false) << ", pause button "
                      << (pauseShown_ ? "shown" : "hidden") << ", skip button "
                      << (skipHidden_ ? "not always shown" : "shown") << ", \"tutorial\" " << tutorial
                      << ", in " << scene << "\n";
            return;
        }
        std::cout << "{\"svalue\":" << NumberText::Shortest(Joystick::svalue)
                  << ",\"boostTorque\":" << NumberText::Shortest(boostTorque_)
                  << ",\"motorTorque\":" << NumberText::Shortest(motorTorque_)
                  << ",\"hints\":" << List(hintsSeen_, true) << ",\"swipes\":" << List(swipes_, true)
                  << ",\"scored\":" << List(scored_, true)
                  << ",\"airtime\":" << NumberText::Shortest(airtime_)
                  << ",\"pauseShown\":" << (pauseShown_ ? "true" : "false")
                  << ",\"skipShown\":" << (confirmed_ && !skipHidden_ ? "true" : "false")
                  << ",\"tutorial\":" << tutorial << ",\"scene\":\"" << scene << "\"}" << std::endl;
    }

    static int Refuse(const std::string& line) {
        Log::Error(line);
        return 2;
    }

    Runtime& rt_;
    const TutorialPlan& plan_;
    bool confirmed_ = false, pauseShown_ = false, skipHidden_ = false, launched_ = false;
    float boostTorque_ = 0.0f, motorTorque_ = 0.0f, airtime_ = 0.0f;  ///< at the launch; before the skip
    // What Frame last saw: Frame compares against it to spot a new hint, and Fly reads it to
    // choose the swipe.
    std::array<bool, 4> hintShown_{};
    std::vector<Direction> hintsSeen_, swipes_, scored_;
};

}  // namespace

// The keys are written before the scene opens, so that it starts with them in place. If it cannot
// be opened the result is 2, but the keys stay written.
int RunTutorial(Runtime& rt, const TutorialPlan& plan) {
    // What the jungle level selection's tutorial button leaves in the store.
    Prefs::SetInt(Keys::mode, 0);
    Prefs::SetInt(Keys::tutorial, 1);
    Prefs::SetInt(Keys::GameRestarted_, 0);
    Prefs::SetInt(Keys::selectedCar, plan.car);
    std::string error;
    if (!OpenSceneArgument(kScene, error)) {
        Log::Error(error);
        return 2;
    }
    return TutorialTimeline(rt, plan).Run();
}
