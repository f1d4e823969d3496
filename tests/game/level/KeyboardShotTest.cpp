// The gameplay scene from the keyboard: a shot made with the pull, aim and release keys flies like
// the same drag made with a finger; Escape opens and closes the pause popup; the keys leave the
// knob alone while something covers it; the arrows stay the game's.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/InputEvent.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/level/Joystick.h"
#include "game/level/KeyboardShot.h"
#include "game/vehicle/C_CarController.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

class KeyboardShotTest : public test::GameSceneTest {
protected:
    void Down(KeyCode k) { h.KeyDown(static_cast<int>(k)); }
    void Up(KeyCode k) { h.KeyUp(static_cast<int>(k)); }
    /// Holds a key for `frames` frames, then lets it go in one more.
    void Hold(KeyCode k, int frames) {
        Down(k);
        h.Frames(frames);
        Up(k);
        h.Frame();
    }
    void Press(KeyCode k) { Hold(k, 1); }
    C_CarController& car() { return *C_CarController::instance; }
    GameObject* PausePopup() { return gm().pausePopup.Get(); }

    /// What a shot leaves behind: the power and angle, where the car sat in the sling, and its
    /// motion one second after the release.
    struct Shot {
        float svalue = 0, angle = 0, launchSpeed = 0;
        std::string readOut;
        Vector3 inSling, velocity, position;
    };
    Shot Fly(const std::function<void()>& release) {
        Shot s;
        s.svalue = Joystick::svalue;
        s.angle = Joystick::anglevalue;
        s.readOut = Joystick::instance->stretchedText->text;
        s.inSling = gm().currentCar->transform()->localPosition();
        release();
        EXPECT_FALSE(car().notShooted) << "the car is launched";
        h.RunSeconds(1.0f);
        s.launchSpeed = gm().launchSpeed;
        s.velocity = car().rigid->velocity();
        s.position = gm().currentCar->transform()->position();
        return s;
    }
};

// Level 0 launches with its own tuning on a fresh store. The finger makes the same drag as the keys:
// the keys' pointer moves 2.5 units in each frame a key is held and reaches the UI in the next
// frame, as the finger's events pushed before that frame do. (The flight depends on the pull's
// timing in the sling, so the two drags keep step frame by frame.) Each shot is held still for
// half a second before it is let go.
TEST_F(KeyboardShotTest, AKeyboardShotFliesLikeTheSameDragWithAFinger) {
    struct Hold {
        KeyCode key;
        int frames;
    };
    struct Case {
        std::vector<Hold> holds;
        KeyCode release;
    } cases[] = {
        {{{KeyboardShot::kPullMore, 60}}, KeyCode::Return},                                // straight back
        {{{KeyboardShot::kPullMore, 70}, {KeyboardShot::kAimRight, 24}}, KeyCode::Space},  // past full, right
        {{{KeyboardShot::kAimLeft, 18}, {KeyboardShot::kPullMore, 30}}, KeyCode::Return},  // half, left
        {{{KeyboardShot::kPullMore, 60}, {KeyboardShot::kPullLess, 20}, {KeyboardShot::kAimRight, 10}},
         KeyCode::Return},  // eased off
    };
    auto stepOf = [](KeyCode k) {
        return k == KeyboardShot::kPullMore   ? Vector2{0, -2.5f}
               : k == KeyboardShot::kPullLess ? Vector2{0, 2.5f}
               : k == KeyboardShot::kAimLeft  ? Vector2{-2.5f, 0}
                                              : Vector2{2.5f, 0};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.holds.size() << " holds, first " << KeyCodeName(c.holds[0].key));
        ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
        const long long keysOpened = Time::frameCount();
        ASSERT_TRUE(PassIntro());
        for (const Hold& hold : c.holds) this->Hold(hold.key, hold.frames);
        EXPECT_TRUE(car().notShooted) << "held, not yet let go";
        h.RunSeconds(0.5f);
        Shot keys = Fly([&] { Press(c.release); });

        // The finger, from the same phase of the physics steps (six frames make five steps).
        while (Time::frameCount() % 6 != keysOpened % 6) h.Frame();
        ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
        ASSERT_TRUE(PassIntro());
        const Vector3 rest3 = KnobRest();
        const Vector2 rest{rest3.x, rest3.y};
        Vector2 at{0, 0};
        bool pressed = false;
        for (const Hold& hold : c.holds) {
            h.Frame();
            for (int i = 0; i < hold.frames; ++i) {
                const Vector2 step = stepOf(hold.key);
                at = {std::clamp(at.x + step.x, -150.0f, 150.0f), std::clamp(at.y + step.y, -150.0f, 150.0f)};
                if (!pressed) h.PointerDown(rest.x, rest.y);
                pressed = true;
                h.PointerMove(rest.x + at.x, rest.y + at.y);
                h.Frame();
            }
        }
        h.RunSeconds(0.5f);
        Shot finger = Fly([&] {
            h.Frame();
            h.PointerUp(rest.x + at.x, rest.y + at.y);
            h.Frame();
        });

        EXPECT_EQ(keys.svalue, finger.svalue);
        EXPECT_EQ(keys.angle, finger.angle);
        EXPECT_EQ(keys.readOut, finger.readOut);
        EXPECT_EQ(keys.launchSpeed, finger.launchSpeed);
        EXPECT_NEAR((keys.inSling - finger.inSling).magnitude(), 0.0f, 1e-4f);
        const float speed = finger.velocity.magnitude();
        ASSERT_GT(speed, 5.0f) << "the car flies";
        EXPECT_NEAR(keys.velocity.magnitude(), speed, 0.001f * speed);
        EXPECT_GT(Vector3::Dot(keys.velocity.normalized(), finger.velocity.normalized()), 0.9999f);
        EXPECT_NEAR((keys.position - finger.position).magnitude(), 0.0f, 0.01f);
    }
}

TEST_F(KeyboardShotTest, EscapeOpensThePausePopupAndClosesItAgain) {
    ASSERT_TRUE(OpenLevel(0, 2, 0)) << h.lastError();
    ASSERT_TRUE(PassIntro());
    ASSERT_FALSE(PausePopup()->activeSelf());
    Press(KeyCode::Escape);
    EXPECT_TRUE(PausePopup()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Press(KeyCode::Escape);
    EXPECT_FALSE(PausePopup()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The popup's own buttons from the keys: the arrow finds Resume, Return presses it.
    Press(KeyCode::Escape);
    Press(KeyCode::DownArrow);
    ASSERT_NE(EventSystem::currentSelected(), nullptr);
    EXPECT_EQ(EventSystem::currentSelected()->name(), "Resume");
    Press(KeyCode::Return);
    EXPECT_FALSE(PausePopup()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(KeyboardShotTest, LeavingTheWindowPausesTheLevelAndComingBackLeavesItPaused) {
    ASSERT_TRUE(OpenLevel(0, 2, 0)) << h.lastError();
    ASSERT_TRUE(PassIntro());
    auto focus = [&](bool lost) {
        InputEvent e;
        e.type = lost ? InputEventType::FocusLost : InputEventType::FocusGained;
        h.Push(e);
        h.Frame();
    };
    focus(true);
    EXPECT_TRUE(PausePopup()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Back in the window, the player finds the popup waiting; a second loss does not toggle it shut.
    focus(false);
    EXPECT_TRUE(PausePopup()->activeSelf());
    focus(true);
    focus(false);
    EXPECT_TRUE(PausePopup()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Press(KeyCode::Escape);
    EXPECT_FALSE(PausePopup()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // A full-screen ad pauses the app with the game suspended under it: the level is left as it was.
    h.rt().SetGameSuspended(true);
    Platform::SetApplicationPaused(true);
    Platform::SetApplicationPaused(false);
    h.rt().SetGameSuspended(false);
    h.Frame();
    EXPECT_FALSE(PausePopup()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(KeyboardShotTest, TheKeysLeaveTheKnobAloneWhileThePopupCoversItAndReturnResumesOnly) {
    ASSERT_TRUE(OpenLevel(0, 2, 0)) << h.lastError();
    ASSERT_TRUE(PassIntro());
    // Knob a little above its rest: the pause button still shows, as it does for a finger there.
    Hold(KeyboardShot::kPullLess, 10);
    KeyboardShot& keys = *Joystick::instance->GetComponent<KeyboardShot>();
    ASSERT_TRUE(keys.holding());
    const Vector3 knob = Joystick::instance->transform()->position();
    EXPECT_NEAR(knob.y, KnobRest().y + 25.0f, 1e-3f);
    Press(KeyCode::Escape);
    ASSERT_TRUE(PausePopup()->activeSelf());
    Hold(KeyboardShot::kPullMore, 30);
    EXPECT_NEAR(Joystick::instance->transform()->position().y, knob.y, 1e-3f) << "covered: the keys wait";
    Press(KeyCode::DownArrow);  // Resume
    Press(KeyCode::Return);
    EXPECT_FALSE(PausePopup()->activeSelf());
    EXPECT_TRUE(keys.holding()) << "the Return that resumed did not let go too";
    EXPECT_TRUE(car().notShooted);
    Hold(KeyboardShot::kPullMore, 70);
    EXPECT_EQ(Joystick::svalue, 150.0f);
    Press(KeyCode::Space);
    EXPECT_FALSE(car().notShooted);
}

TEST_F(KeyboardShotTest, TheKeysWaitForTheIntroAndTheArrowsFocusNothingInTheLevel) {
    ASSERT_TRUE(OpenLevel(0, 2, 0)) << h.lastError();
    h.Frames(5);
    Hold(KeyboardShot::kPullMore, 30);  // the intro's overlay covers the knob
    EXPECT_EQ(Joystick::svalue, 0.0f);
    EXPECT_FALSE(Joystick::instance->GetComponent<KeyboardShot>()->holding());
    ASSERT_TRUE(PassIntro());
    for (KeyCode k : {KeyCode::Tab, KeyCode::DownArrow, KeyCode::RightArrow}) {
        Down(k);
        h.Frame();
        EXPECT_FALSE(EventSystem::KeyUsed(k)) << KeyCodeName(k);
        Up(k);
        h.Frame();
    }
    EXPECT_EQ(EventSystem::currentSelected(), nullptr) << "the HUD's buttons take no focus";
}

// The pause popup lists the keys the code reads, inside its box and above the bottom banner.
TEST_F(KeyboardShotTest, ThePausePopupListsTheKeysAboveTheBanner) {
    ASSERT_TRUE(OpenLevel(0, 2, 0)) << h.lastError();
    PausePopup()->SetActive(true);
    h.Frame();
    Transform* list = PausePopup()->transform()->Find("Box/Keys");
    ASSERT_NE(list, nullptr);
    std::string text;
    for (Text* t : list->gameObject()->GetComponentsInChildren<Text>()) text += t->text + "\n";
    for (const std::string& k : {std::string(KeyCodeName(KeyboardShot::kPullMore)) + " / " +
                                     std::string(KeyCodeName(KeyboardShot::kPullLess)),
                                 std::string(KeyCodeName(KeyboardShot::kAimLeft)) + " / " +
                                     std::string(KeyCodeName(KeyboardShot::kAimRight)),
                                 std::string("Space, Enter"), std::string("Esc")})
        EXPECT_NE(text.find(k), std::string::npos) << k << " in\n" << text;

    auto box = [](GameObject* g) {
        Vector3 c[4];
        g->GetComponent<RectTransform>()->GetWorldCorners(c);
        return Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
    };
    const Rect popup = box(list->parent()->gameObject());
    EXPECT_GE(popup.yMin(), 260.0f) << "clear of the bottom banner";
    for (Text* t : list->gameObject()->GetComponentsInChildren<Text>()) {
        const Rect r = box(t->gameObject());
        EXPECT_TRUE(r.xMin() >= popup.xMin() && r.xMax() <= popup.xMax() && r.yMin() >= popup.yMin() &&
                    r.yMax() <= popup.yMax())
            << t->text << " inside the box";
    }
}

}  // namespace
