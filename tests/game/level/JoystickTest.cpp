// The stretch joystick in the gameplay scene, driven by real pointer events: the pull, the read-out,
// the release that launches, and the cancelled pull that puts the car back on the sling.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "engine/physics/Rigidbody.h"
#include "game/cameras/C_Camera.h"
#include "game/level/GameManager.h"
#include "game/level/Joystick.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

class JoystickTest : public test::GameSceneTest {
protected:
    GameManager& gm() { return *GameManager::instance; }
    C_CarController& car() { return *C_CarController::instance; }
};

TEST_F(JoystickTest, FullPullDownSetsFullPower) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    Pull(0, 150);
    EXPECT_EQ(Joystick::svalue, 150.0f);
    Joystick& j = *Joystick::instance;
    EXPECT_EQ(j.stretchedText->text, "100 % Stretched at 0 Degree angle");
    EXPECT_TRUE(j.stretchedText->gameObject()->activeSelf());
    // The car is drawn back 150 / 15 = 10 units into the sling.
    EXPECT_NEAR(gm().currentCar->transform()->localPosition().z, -10.0f, 1e-4f);
    // The knob sits at the pull, the camera holds still, the upgrades and pause are out of the way.
    EXPECT_NEAR(j.transform()->position().y, j.m_StartPos.y - 150.0f, 1e-3f);
    EXPECT_FALSE(C_Camera::instance->canTrack);
    EXPECT_FALSE(gm().scoreupdatepanel->activeSelf());
    EXPECT_FALSE(gm().engineupdatebtn->activeSelf());
    EXPECT_FALSE(j.pausebtn->activeSelf());
    EXPECT_TRUE(j.PlaneImage->activeSelf());
    EXPECT_EQ(h.CountLogged("Vibrate 70 ms"), 1);
}

TEST_F(JoystickTest, SidewaysPullShowsTheAngle) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    Pull(-80, 75);
    EXPECT_EQ(Joystick::svalue, 75.0f);
    EXPECT_EQ(Joystick::anglevalue, -80.0f);
    EXPECT_EQ(Joystick::instance->stretchedText->text, "50 % Stretched at 8 Degree angle");
    EXPECT_NEAR(gm().currentCar->transform()->localPosition().x, -2.0f, 1e-4f);
}

TEST_F(JoystickTest, DragAboveTheRestHasNoPower) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    Pull(0, -60);
    EXPECT_EQ(Joystick::svalue, 0.0f);
    EXPECT_TRUE(Joystick::instance->pausebtn->activeSelf());
    EXPECT_NEAR(gm().currentCar->transform()->localPosition().z, 0.0f, 1e-4f);
}

TEST_F(JoystickTest, ReleaseAfterAStretchLaunches) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    Pull(0, 150);
    Release();
    EXPECT_FALSE(car().notShooted);
    EXPECT_FALSE(car().isaim);
    EXPECT_TRUE(car().isControllable);
    EXPECT_FALSE(car().rigid->isKinematic());
    EXPECT_TRUE(C_Camera::instance->canTrack);
    EXPECT_EQ(C_Camera::instance->distance, 14.0f);
    EXPECT_FALSE(Joystick::instance->gameObject()->activeSelf());
    h.FixedSteps(2);
    EXPECT_TRUE(car().isapply);
    EXPECT_EQ(gm().shotcounts, 1);
    EXPECT_FALSE(gm().slingobj->activeSelf());
    EXPECT_FALSE(car().slingpad->activeSelf());
}

// A release without stretch puts the car back and brings the upgrades back on the early levels.
TEST_F(JoystickTest, CancelledPullReturnsTheCar) {
    struct Case {
        int mode, level;
        int completedBy;  ///< car that completed the level, -1 for none
        bool panel, buttons;
    };
    const Case cases[] = {
        {0, 3, -1, true, true},    // global level 3: panel and buttons back
        {0, 3, 0, true, false},    // completed by this car: the buttons stay hidden
        {0, 3, 1, true, true},     // completed by another car only
        {1, 5, -1, false, false},  // global level 25: everything stays hidden
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level);
        Prefs::DeleteAll();
        if (c.completedBy >= 0) Prefs::SetInt(Keys::Level(c.level + 20 * c.mode, c.completedBy), 1);
        ASSERT_TRUE(OpenLevel(c.mode, c.level, 0)) << h.lastError();
        Pull(30, -40);  // ends above the rest
        Release();
        EXPECT_EQ(Joystick::svalue, 0.0f);
        EXPECT_EQ(gm().scoreupdatepanel->activeSelf(), c.panel);
        EXPECT_EQ(gm().engineupdatebtn->activeSelf(), c.buttons);
        EXPECT_EQ(gm().bonustupdatebtn->activeSelf(), c.buttons);
        Vector3 sling = gm().slingPositions[gm().currentLevel]->position();
        Vector3 at = gm().currentCar->transform()->position();
        EXPECT_NEAR(at.x, sling.x, 1e-3f);
        EXPECT_NEAR(at.z, sling.z, 1e-3f);
        EXPECT_TRUE(car().rigid->isKinematic());
        EXPECT_TRUE(car().notShooted);
        EXPECT_TRUE(Joystick::instance->gameObject()->activeSelf());
        h.FixedSteps(5);
        EXPECT_EQ(gm().shotcounts, 0);
    }
}

TEST_F(JoystickTest, FirstStartPointsAHandOnce) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    EXPECT_TRUE(Joystick::instance->hand->activeSelf());
    EXPECT_TRUE(Prefs::HasKey(Keys::taturial1));
    ASSERT_TRUE(OpenLevel(0, 5, 0)) << h.lastError();
    EXPECT_FALSE(Joystick::instance->hand->activeSelf());
}

TEST_F(JoystickTest, PressBesideTheKnobDoesNothing) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    Vector3 rest = KnobRest();
    h.PointerDown(rest.x + 200, rest.y);
    h.Frame();
    for (int i = 1; i <= 10; ++i) {
        h.PointerMove(rest.x + 200, rest.y - 15.0f * i);
        h.Frame();
    }
    h.PointerUp(rest.x + 200, rest.y - 150);
    h.Frames(10);
    EXPECT_EQ(Joystick::svalue, 0.0f);
    EXPECT_TRUE(car().notShooted);
    EXPECT_EQ(gm().shotcounts, 0);
}

}  // namespace
