// The self-contained stunt car on its variant of the test course: the throw, the wheel smoke and
// boost flames, the air zones, and the choice it makes 8 s after each throw.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/cameras/CameraFollow.h"
#include "game/level/CarLogic.h"
#include "game/level/GameManager.h"
#include "game/level/touchcontroler.h"
#include "game/progress/Keys.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

// Calls the stunt car's methods directly and reads the result from the active flags of its smoke,
// flames and panels. OpenStuntCourse comes first in each test: it swaps the level's layout for the
// stunt course and runs one frame, after which CarLogic::instance is set and car() may be used. A
// test then throws the car with meapllyforce and lets time run, or sets up counters, balance and
// flags and calls PrepareForNextShoot to make the choice at once. CarLogic::airtrig and
// CameraFollow::Offset are static, so they belong to no single car or rig.
class CarLogicTest : public test::GameSceneTest {
protected:
    /// The gameplay scene of a level with the stunt course in place of the plain one.
    void OpenStuntCourse(int mode, int level) {
        // ASSERT macros return from the enclosing function without a value, which is why this
        // helper returns void.
        ASSERT_TRUE(OpenLevel(mode, level, 0)) << h.lastError();
        // The level's own layout, whichever course it is, makes way for the stunt course.
        const std::string layout = gm().levelObjects[gm().currentLevel]->name + "(Clone)";
        GameObject* plain = nullptr;
        // Destroying waits until the loop is over, so the list of roots is not changed while it is
        // walked.
        for (auto& root : h.rt().activeScene()->roots())
            if (root->name == layout) plain = root.get();
        ASSERT_NE(plain, nullptr);
        DestroyImmediate(plain);
        GameObject* course = h.LoadPrefab("courses/testcourse_stunt");
        ASSERT_NE(course, nullptr) << h.lastError();
        Instantiate(course, {0, 0, 0}, Quaternion::identity());
        // Without this frame the instance checked below would not be set up yet.
        h.Frame();  // the stunt car's Start
        ASSERT_TRUE(CarLogic::instance);
    }
    CarLogic& car() { return *CarLogic::instance; }
    // An unset reference counts as not shown, so EXPECT_FALSE(Shown(x)) also passes when x is
    // null.
    bool Shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }
};

// The checks fall at 0, 1.0, 2.1 and 8.1 s after the throw, the last two 0.1 s past the marks at 2
// s and 8 s so that frame rounding can't decide them.
TEST_F(CarLogicTest, TheThrowLaunchesTheCarAndTheChoiceComesEightSecondsLater) {
    OpenStuntCourse(0, 3);
    ASSERT_TRUE(car().shouldAim);
    Vector3 start = car().transform()->position();
    car().meapllyforce();
    EXPECT_EQ(car().shotcounts, 1);
    EXPECT_FALSE(car().notShooted);
    for (auto* smoke : {&car().smokewheel1, &car().smokewheel2, &car().smokewheel3, &car().smokewheel4})
        EXPECT_TRUE(Shown(*smoke));
    EXPECT_TRUE(Shown(car().boost1));
    EXPECT_FALSE(car().transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(car().sling->activeSelf());
    h.RunSeconds(1.0f);
    // Thrown along its own forward, towards the course.
    EXPECT_LT(car().transform()->position().x, start.x - 5.0f);
    h.RunSeconds(1.1f);
    EXPECT_FALSE(Shown(car().boost1)) << "the flames go 2 s after the throw";
    EXPECT_FALSE(Shown(car().nextShotPnl));
    // 2.1 + 6.0 = 8.1 s: the choice has now run by itself, counted one offer and put out the wheel
    // smoke.
    h.RunSeconds(6.0f);
    EXPECT_TRUE(Shown(car().nextShotPnl));
    EXPECT_EQ(car().nextShotCount, 1);
    for (auto* smoke : {&car().smokewheel1, &car().smokewheel2, &car().smokewheel3, &car().smokewheel4})
        EXPECT_FALSE(Shown(*smoke));
}

TEST_F(CarLogicTest, TheThrowSetsTheStuntCarsCameraRigDrawingOffsets) {
    OpenStuntCourse(0, 3);
    Transform* found = car().transform()->Find("FollowRig");
    ASSERT_NE(found, nullptr);
    CameraFollow& rig = *found->gameObject()->GetComponent<CameraFollow>();
    // The rig rides 20 behind and 6 above the car, looking down over it; the chase view still shows.
    EXPECT_EQ(rig.transform()->localPosition(), Vector3(0, 6, -20));
    EXPECT_NEAR(rig.transform()->localEulerAngles().x, 22.0f, 1e-3f);
    // The rig has its own camera, but the throw's setup must not make it the current one.
    EXPECT_NE(Camera::current(), rig.GetComponent<Camera>());
    h.Frames(30);
    EXPECT_EQ(rig.cameraOffset.x, 0.0f) << "no offset while the car waits";

    car().meapllyforce();
    // The throw raises the static flag; the rig takes it and draws an offset within this one
    // frame.
    h.Frame();
    EXPECT_FALSE(CameraFollow::Offset.value) << "the rig took the throw's flag";
    const float first = rig.cameraOffset.x;
    EXPECT_NE(first, 0.0f);
    EXPECT_LE(std::abs(first), rig.offsetXrange);
    h.RunSeconds(5.0f);
    EXPECT_NE(rig.cameraOffset.x, first) << "a new offset 5 s later";
    EXPECT_LE(std::abs(rig.cameraOffset.x), rig.offsetXrange);
}

// Five calls exceed both limits, so the sum also shows that the offers run out: on level 0 three
// calls show the panel and two do not.
TEST_F(CarLogicTest, TheFirstLevelOffersThreeNextShotsOthersOne) {
    for (int level : {0, 4}) {
        SCOPED_TRACE(level);
        OpenStuntCourse(0, level);
        int offers = 0;
        for (int shot = 0; shot < 5; ++shot) {
            // Hidden before each call, so a panel left over from the previous shot isn't counted
            // again.
            car().nextShotPnl->SetActive(false);
            car().PrepareForNextShoot();
            offers += Shown(car().nextShotPnl);
        }
        EXPECT_EQ(offers, level == 0 ? 3 : 1);
    }
}

// Level 6 gives one next-shot offer, and setting the count to 1 uses it up. Then 150 coins lead to
// the buy panel and 50 to the fail popup, while an open pause popup holds back both.
TEST_F(CarLogicTest, WithoutOffersLeftTheBalanceDecides) {
    struct Case {
        int balance;
        bool paused;
        bool buyShot, failPopup;
    };
    const Case cases[] = {
        {150, false, true, false},
        {150, true, false, false},
        {50, false, false, true},
        {50, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balance << (c.paused ? " paused" : ""));
        OpenStuntCourse(0, 6);
        car().nextShotCount = 1;  // the next-shot offer was given
        Prefs::SetInt(Keys::TotalScore(0), c.balance);
        gm().pausePopup->SetActive(c.paused);
        // Cleared for each case, so the fail line found below must come from this case's choice.
        h.ClearLog();
        car().PrepareForNextShoot();
        EXPECT_EQ(Shown(car().buyShot), c.buyShot);
        EXPECT_EQ(Shown(car().failPopup), c.failPopup);
        EXPECT_EQ(h.Logged("City Level Fail 6"), c.failPopup);
        EXPECT_FALSE(Shown(car().nextShotPnl));
    }
    // A failcount of 2 (read from "failc") shows the skip offer first.
    OpenStuntCourse(0, 6);
    car().nextShotCount = 1;
    car().failcount = 2;
    car().PrepareForNextShoot();
    EXPECT_TRUE(Shown(car().skippanel));
    EXPECT_FALSE(Shown(car().failPopup));
}

TEST_F(CarLogicTest, ATutorialAirZoneFreezesTheCarAndSilencesTheChoice) {
    OpenStuntCourse(0, 2);
    Prefs::SetInt(Keys::tutorial, 1);
    car().OnTriggerEnter(TriggerVolume("airt"));
    EXPECT_TRUE(CarLogic::airtrig);
    EXPECT_TRUE(car().t);
    EXPECT_TRUE(touchcontroler::instance->leftswip->activeSelf());
    // The freeze is not checked at the moment of entry but 0.35 s later, by which time the body is
    // kinematic.
    h.RunSeconds(0.35f);
    EXPECT_TRUE(gm().currentCar->GetComponent<Rigidbody>()->isKinematic());
    // Lit by hand because there was no throw; otherwise finding them dark afterwards would prove
    // nothing.
    for (auto* smoke : {&car().smokewheel1, &car().smokewheel2}) (*smoke)->SetActive(true);
    car().PrepareForNextShoot();
    EXPECT_FALSE(Shown(car().smokewheel1));
    EXPECT_FALSE(Shown(car().smokewheel2));
    EXPECT_FALSE(Shown(car().nextShotPnl));
    EXPECT_TRUE(CarLogic::airtrig) << "the choice stops before clearing the air zone";

    // Entering a "wall" volume clears the flag, so the "air" entry after it has to set it afresh.
    car().OnTriggerEnter(TriggerVolume("wall"));
    EXPECT_FALSE(CarLogic::airtrig);
    car().OnTriggerEnter(TriggerVolume("air"));
    EXPECT_TRUE(CarLogic::airtrig);
}

TEST_F(CarLogicTest, AfterAWinTheFirstWheelKeepsItsSmoke) {
    OpenStuntCourse(0, 2);
    // The throw lights all four wheels, so the one still smoking was left alone by the choice and
    // the other three were put out.
    car().meapllyforce();
    gm().missionAccomplished = true;
    car().PrepareForNextShoot();
    EXPECT_TRUE(Shown(car().smokewheel1));
    EXPECT_FALSE(Shown(car().smokewheel2));
    EXPECT_FALSE(Shown(car().smokewheel3));
    EXPECT_FALSE(Shown(car().smokewheel4));
    EXPECT_FALSE(Shown(car().nextShotPnl));
}

}  // namespace
