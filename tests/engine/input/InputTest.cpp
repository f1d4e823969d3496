// This frame's input: touch phases, keys, named buttons, axes, virtual axes, vibration, and the
// app's pause notices.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/input/Vibration.h"
#include "engine/input/VirtualInput.h"
#include "engine/platform/Platform.h"
#include "support/Harness.h"

namespace sling::test {
namespace {

// Queues made-up input events on the harness, runs a frame, then reads the outcome through the
// static Input functions. The order matters: events pushed before h.Frame() are what that frame
// reports, and states such as a key press or an ended touch are gone again one frame later.
// Cursor, Vibration and VirtualInput are static as well, so a test that sets a hook, a device or
// an axis there takes it out again before it ends.
class InputTest : public HarnessTest {
protected:
    InputTest() : HarnessTest(InMemoryPrefs()) {}
    // Queues one key event, handing the code to the harness as a plain int. Calls made before the
    // same h.Frame() all land in that frame.
    void Key(bool down, KeyCode k) { down ? h.KeyDown(static_cast<int>(k)) : h.KeyUp(static_cast<int>(k)); }
};

TEST_F(InputTest, ATouchGoesThroughItsPhasesFrameByFrame) {
    // One frame of the touch's life: events queues what happens before the frame, and the other
    // fields are what Input must report after it. Each delta is measured from the row above, so
    // the move gives 130 - 100 = 30 and 180 - 200 = -20.
    struct Step {
        const char* what;
        std::function<void(Harness&)> events;
        int count;
        TouchPhase phase;
        Vector2 position, delta;
    };
    const Step steps[] = {
        {"press",
         [](Harness& harness) { harness.PointerDown(100, 200, 0, true); },
         1,
         TouchPhase::Began,
         {100, 200},
         {0, 0}},
        {"move",
         [](Harness& harness) { harness.PointerMove(130, 180, 0, true); },
         1,
         TouchPhase::Moved,
         {130, 180},
         {30, -20}},
        {"hold", [](Harness&) {}, 1, TouchPhase::Stationary, {130, 180}, {0, 0}},
        {"lift",
         [](Harness& harness) { harness.PointerUp(140, 180, 0, true); },
         1,
         TouchPhase::Ended,
         {140, 180},
         {10, 0}},
    };
    for (const Step& s : steps) {
        s.events(h);
        h.Frame();
        // This has to stop the test on a wrong count: with no touch, GetTouch(0) would hand back a
        // default touch and the checks below would compare against that.
        ASSERT_EQ(Input::touchCount(), s.count) << s.what;
        Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.phase, s.phase) << s.what;
        EXPECT_EQ(t.position, s.position) << s.what;
        EXPECT_EQ(t.deltaPosition, s.delta) << s.what;
    }
    h.Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// A press and a lift queued together are spread over two frames, since a touch has one phase per
// frame. The lift waits: Began shows first, Ended one frame later, and then the touch is gone.
TEST_F(InputTest, ATapInsideOneFrameIsNotLost) {
    h.PointerDown(50, 50, 0, true);
    h.PointerUp(50, 50, 0, true);
    h.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    h.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    h.Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// The mouse press takes finger id 0 and still counts as mouse button 0 and as Fire1. The second
// press is a real finger with id 1, so the two sit side by side in the touch list.
TEST_F(InputTest, TheMouseActsAsOneFingerAndOtherFingersAddTouches) {
    h.PointerDown(10, 10);  // the left mouse button
    h.PointerDown(300, 300, 1, true);
    h.Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    // Out of range reads a default touch.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
    // A default touch has finger 0 and phase Began, just like a real new press, so callers must go
    // by touchCount() and not by what GetTouch returns.
    EXPECT_EQ(Input::GetTouch(-1).phase, TouchPhase::Began);
}

// The window is 1440 pixels high but the screen counts 720 units, so pixels are halved: (1100,
// 600) becomes (550, 300) and a move of 100 pixels becomes 50. Only rawPosition keeps the pixels.
// The test builds its own harness because the fixture's options are fixed in its constructor.
TEST(InputUnits, PositionsAreScreenUnitsOnABiggerScreen) {
    HarnessOptions o = InMemoryPrefs();
    o.screenWidth = 2560;
    o.screenHeight = 1440;
    Harness h(o);
    h.PointerDown(1000, 600, 0, true);
    h.Frame();
    h.PointerMove(1100, 600, 0, true);
    h.Frame();
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.position, Vector2(550, 300));
    EXPECT_EQ(t.rawPosition, Vector2(1100, 600));
    EXPECT_EQ(t.deltaPosition, Vector2(50, 0));
    EXPECT_EQ(Input::mousePosition(), Vector3(550, 300, 0));
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(Screen::pixelHeight(), 1440);
}

// GetKeyDown and GetKeyUp mark the change and hold for one frame, while GetKey follows the key.
// Unlike a touch, a key can report both changes in the same frame.
TEST_F(InputTest, KeysAreDownUpAndHeldForTheWholeFrame) {
    Key(true, KeyCode::A);
    h.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
    Key(true, KeyCode::A);  // a repeat while held is not a new press
    h.Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    Key(false, KeyCode::A);
    h.Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    h.Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
    // Down and up inside one frame: both are seen.
    Key(true, KeyCode::L);
    Key(false, KeyCode::L);
    h.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::L));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::L));
}

// Several keys can feed named buttons at once. An unknown name reads as not pressed, and its log
// line comes once however often it is asked for, so polling it every frame does not flood the log.
TEST_F(InputTest, NamedButtonsReadTheirKeys) {
    Key(true, KeyCode::Space);
    Key(true, KeyCode::LeftControl);
    h.Frame();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButton("Fire1"));
    EXPECT_FALSE(Input::GetButton("Fire2"));
    EXPECT_FALSE(Input::GetButton("Warp"));
    EXPECT_FALSE(Input::GetButton("Warp"));
    EXPECT_EQ(h.CountLogged("Input button Warp is not set up."), 1);
}

// A key axis moves towards its target by 3/60 = 0.05 a frame: 10 frames give 0.5, and the next 30
// run into the limit of 1. GetAxisRaw skips the easing and is at 1 at once.
TEST_F(InputTest, KeyAxesEaseAndSnapBackOnReversal) {
    Key(true, KeyCode::D);
    h.Frames(10);  // 10/60 s at 3 per second
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    h.Frames(30);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Key(false, KeyCode::D);
    Key(true, KeyCode::LeftArrow);
    h.Frame();
    // Reversing starts again from 0, not from +1.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-4f);
    Key(false, KeyCode::LeftArrow);
    Key(true, KeyCode::W);
    // W needs 20 of these frames to reach 1. The rest leave ample time for Horizontal, whose key
    // is now up, to ease from -0.05 back to exactly 0.
    h.Frames(60);
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Nope"), 0.0f);
}

// The first move and frame only set the starting point. The next two moves add up within one
// frame, (30, -10) + (20, -10) = (50, -20), and the axes read a tenth of that. A frame without
// motion reads 0, as nothing is eased here.
TEST_F(InputTest, MouseAxesFollowThePointerMotion) {
    h.PointerMove(100, 100);
    h.Frame();
    h.PointerMove(130, 90);
    h.PointerMove(150, 80);
    h.Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
    h.Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputTest, VirtualAxesAreARegistryOfTheirOwn) {
    auto axis = std::make_shared<VirtualAxis>("Vertical");
    ASSERT_TRUE(VirtualInput::RegisterVirtualAxis(axis));
    EXPECT_FALSE(VirtualInput::RegisterVirtualAxis(std::make_shared<VirtualAxis>("Vertical")));
    EXPECT_TRUE(h.Logged("There is already a virtual axis named Vertical registered."));
    // The refused duplicate leaves the first axis in place, so the value written here is the one
    // read back by name. No frame is needed in between.
    axis->Update(-0.75f);
    EXPECT_EQ(VirtualInput::GetAxis("Vertical"), -0.75f);
    h.Frame();
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f) << "the keyboard axis does not read the virtual one";
    VirtualInput::SetAxis("Vertical", 0.25f);
    EXPECT_EQ(axis->GetValue(), 0.25f);
    axis->Remove();
    EXPECT_FALSE(VirtualInput::AxisExists("Vertical"));
    EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);
    VirtualInput::SetAxis("Vertical", 1.0f);  // nothing registered: nothing happens
    EXPECT_EQ(VirtualInput::axisCount(), 0);
}

TEST_F(InputTest, AVibrationWithoutAVibratorIsALogLine) {
    Handheld::Vibrate();
    // A length of 0 is not a vibration: the count stays at 1 and the last length at 70.
    Vibration::Vibrate(0);
    EXPECT_EQ(Vibration::count(), 1);
    EXPECT_EQ(Vibration::lastMilliseconds(), 70);
    EXPECT_TRUE(h.Logged("Vibrate 70 ms"));
    int seen = 0;
    Vibration::SetDevice([&](int ms) {
        seen = ms;
        // Returning true tells the caller that the device took the request, and so no log line is
        // written for it.
        return true;
    });
    Vibration::Vibrate(120);
    EXPECT_EQ(seen, 120);
    EXPECT_FALSE(h.Logged("Vibrate 120 ms"));
    // The device function holds a reference to the local seen and would outlive it if it stayed
    // set.
    Vibration::SetDevice({});
}

TEST_F(InputTest, TheCursorTellsTheWindowOfChanges) {
    int changes = 0;
    Cursor::SetChangeHook([&] { ++changes; });
    Cursor::SetLockState(CursorLockMode::Locked);
    Cursor::SetVisible(false);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::visible());
    EXPECT_EQ(changes, 2);
    // The hook refers to the local counter, so it must go before the test returns.
    Cursor::SetChangeHook({});
}

/// Records its pause notices and writes the store when paused, as the spin timer does.
class PauseProbe : public ScriptBehaviour {
    SLING_TYPE(PauseProbe, ScriptBehaviour)
public:
    std::vector<bool> heard;
    void OnApplicationPause(bool paused) override {
        heard.push_back(paused);
        if (paused) Prefs::SetString("TIMER_KEY", "now");
    }
};

// Three probes separate the cases: enabled, disabled, and enabled on an inactive object. The
// finger and the key go down a frame earlier so that losing focus has something to cancel.
TEST_F(InputTest, GoingToTheBackgroundPausesEveryEnabledBehaviourOnce) {
    h.NewScene();
    auto* on = GameObject::Create("On")->AddComponent<PauseProbe>();
    auto* off = GameObject::Create("Off")->AddComponent<PauseProbe>();
    off->SetEnabled(false);
    GameObject* hidden = GameObject::Create("Hidden");
    auto* inactive = hidden->AddComponent<PauseProbe>();
    hidden->SetActive(false);
    h.PointerDown(10, 10, 0, true);
    Key(true, KeyCode::LeftShift);
    h.Frame();
    InputEvent lost;
    lost.type = InputEventType::FocusLost;
    h.Push(lost);
    h.Push(lost);  // minimised and unfocused: one notice
    h.Frame();
    EXPECT_EQ(on->heard, std::vector<bool>{true});
    EXPECT_TRUE(off->heard.empty());
    EXPECT_TRUE(inactive->heard.empty());
    EXPECT_TRUE(Platform::isApplicationPaused());
    EXPECT_EQ(Prefs::GetString("TIMER_KEY"), "now");
    // Touches are cancelled and keys let go.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
    InputEvent back;
    back.type = InputEventType::FocusGained;
    h.Push(back);
    h.Frame();
    EXPECT_EQ(on->heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(Input::touchCount(), 0);
}

// Each code must survive the trip to its name and back. Unknown names and unknown SDL codes give
// None; SDL's code for a letter key is its lowercase character.
TEST(KeyNames, NamesReadBothWays) {
    for (KeyCode k : {KeyCode::A, KeyCode::Z, KeyCode::Alpha0, KeyCode::Alpha9, KeyCode::Space,
                      KeyCode::Escape, KeyCode::LeftShift, KeyCode::F11, KeyCode::UpArrow, KeyCode::Return})
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k) << KeyCodeName(k);
    EXPECT_EQ(KeyCodeName(KeyCode::C), "C");
    EXPECT_EQ(KeyCodeFromName("Banana"), KeyCode::None);
    EXPECT_EQ(KeyCodeFromSdl('b'), KeyCode::B);
    EXPECT_EQ(KeyCodeFromSdl(-5), KeyCode::None);
}

}  // namespace
}  // namespace sling::test
