// Air time and stunt swipes: swipes count only past the threshold, the n-th roll pays 5n, the
// tutorial takes its four swipes in order, and air time runs only inside an air zone.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "engine/input/KeyCode.h"
#include "game/level/GameManager.h"
#include "game/level/touchcontroler.h"
#include "game/progress/Keys.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

// Checks how swipes, keys and air zones change the touch controller's counters, flags, hints and
// score. The Swipe helper writes the start and end points straight into the controller and calls
// EvaluateSwipe, so most tests need no touch input or frames between swipes. Bonuses go to the
// stored score, which is why tests compare it with a value read beforehand, while airtrig and the
// tutorial flags are static.
class TouchControlerTest : public test::GameSceneTest {
protected:
    touchcontroler& tc() { return *touchcontroler::instance; }
    // Offsets are in pixels from a fixed start; positive dx is right and positive dy is up.
    void Swipe(float dx, float dy) {
        tc().fp = {400, 300, 0};
        tc().lp = {400 + dx, 300 + dy, 0};
        tc().EvaluateSwipe();
    }
};

TEST_F(TouchControlerTest, ThresholdIsFifteenPercentOfTheScreen) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    EXPECT_EQ(tc().dragDistance, 108.0f);
    Swipe(100, -90);  // short both ways
    EXPECT_EQ(tc().barelcount + tc().frontcount, 0);
    EXPECT_FALSE(tc().r || tc().l || tc().b || tc().f);
}

// Rolls and flips are counted apart. Three rolls pay 5, 10 and 15, and the first flip starts again
// at 5, bringing the score gain to 35.
TEST_F(TouchControlerTest, RollsAndFlipsPayFiveN) {
    ASSERT_TRUE(OpenLevel(0, 0, 2)) << h.lastError();
    int before = Prefs::GetInt(Keys::TotalScore(2));
    for (int i = 0; i < 3; ++i) Swipe(-200, 10);  // three left rolls
    EXPECT_EQ(tc().barelcount, 3);
    // Holds the latest roll's pay, not the sum of 30 that reached the score.
    EXPECT_EQ(tc().barelscorecount, 15);
    EXPECT_EQ(tc().barelText->text, "3");
    EXPECT_EQ(tc().barelscore->text, "15");
    EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(2)) - before, 5 + 10 + 15);
    EXPECT_TRUE(tc().bonusimgbarel->activeSelf());
    EXPECT_TRUE(tc().l);

    Swipe(0, 250);  // a flip forward
    EXPECT_EQ(tc().frontcount, 1);
    EXPECT_EQ(tc().flipscorecount, 5);
    EXPECT_TRUE(tc().f);
    EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(2)) - before, 35);

    Swipe(200, 0);
    EXPECT_TRUE(h.Logged("Right Swipe"));
    EXPECT_TRUE(tc().r);
}

TEST_F(TouchControlerTest, RotationLastsOneSecond) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    Swipe(-200, 0);
    // At 60 frames a second this is half a second in, and the 40 frames further down bring it to
    // about 1.17 s, past the end of the rotation.
    h.Frames(30);
    EXPECT_TRUE(tc().l);
    EXPECT_TRUE(tc().bonusimgbarel->activeSelf());
    h.Frames(40);
    EXPECT_FALSE(tc().l);
    EXPECT_FALSE(tc().bonusimgbarel->activeSelf());
}

TEST_F(TouchControlerTest, TutorialTakesTheSwipesInOrder) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    Prefs::SetInt(Keys::tutorial, 1);
    // Shown by hand so that a right swipe made too early would be caught hiding it.
    tc().rightswip->SetActive(true);
    int before = Prefs::GetInt(Keys::TotalScore(0));

    Swipe(200, 0);  // right before left: nothing of the tutorial
    EXPECT_FALSE(touchcontroler::tr);
    EXPECT_TRUE(tc().rightswip->activeSelf());
    Swipe(0, -200);  // down counts in any order
    EXPECT_TRUE(touchcontroler::tb);

    Swipe(-200, 0);
    EXPECT_TRUE(touchcontroler::tl);
    EXPECT_TRUE(tc().rightswip->activeSelf());
    Swipe(0, 200);  // up before right: not yet
    EXPECT_FALSE(touchcontroler::tf);
    Swipe(200, 0);
    EXPECT_TRUE(touchcontroler::tr);
    EXPECT_FALSE(tc().rightswip->activeSelf());
    EXPECT_TRUE(tc().upswip->activeSelf());
    Swipe(0, 200);
    EXPECT_TRUE(touchcontroler::tf);
    // The down hint follows the up swipe even though the down swipe was already taken.
    EXPECT_TRUE(tc().downswip->activeSelf());
    EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(0)), before);  // the tutorial pays no bonus
}

// Air time grows only while airtrig is set; leaving the zone hides the text but keeps the time
// reached.
TEST_F(TouchControlerTest, AirTimeRunsOnlyInAnAirZone) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    h.Frames(30);
    EXPECT_EQ(tc().airtime, 0.0f);
    EXPECT_FALSE(tc().airtimecoins->gameObject()->activeSelf());

    GameManager::airtrig = true;
    h.Frames(60);
    // Sixty frame steps add up to one second only within float rounding, hence the tolerance.
    EXPECT_NEAR(tc().airtime, 1.0f, 1e-4f);
    EXPECT_TRUE(tc().airtimecoins->gameObject()->activeSelf());
    EXPECT_EQ(tc().airtimecoins->text, "Air Time + 1");

    GameManager::airtrig = false;
    h.Frames(30);
    EXPECT_NEAR(tc().airtime, 1.0f, 1e-4f);
    EXPECT_FALSE(tc().airtimecoins->gameObject()->activeSelf());
}

TEST_F(TouchControlerTest, KeysRollAndFlip) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    h.KeyDown(static_cast<int>(KeyCode::A));
    h.Frame();
    h.KeyUp(static_cast<int>(KeyCode::A));
    h.Frame();
    EXPECT_TRUE(tc().r);
    // Euler angles wrap, so a small negative roll can read as 350; DeltaAngle turns that into -10
    // before its size is compared.
    Vector3 e = GameManager::instance->currentCar->transform()->localEulerAngles();
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(0, e.z)), 1.0f);
}

}  // namespace
