// The shot that ends without the finish: the fail check and its guards, "failcount", the new shot
// from the fail popup, the paid shot, pause, and the next-shot offer's countdown.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/ads/MediationManager.h"
#include "game/cameras/C_Camera.h"
#include "game/level/GameManager.h"
#include "game/level/Joystick.h"
#include "game/level/NextShotLife.h"
#include "game/level/SlingShooter.h"
#include "game/level/touchcontroler.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"
#include "support/GameScene.h"
#include "support/RecordedEvents.h"

using namespace sling;

namespace {

// Plays shots that end without the finish and checks what they leave in the popups, the prefs, the
// log and the car. A test opens a level first, because gm() and the static instances it reads
// belong to the loaded scene, then calls a GameManager step or lets simulated time run. Prefs
// outlive a reopened level, so failcount and the scores can be followed across visits. The later
// fixture covers the next-shot panel, whose countdown ends in the same fail popup unless it is
// cancelled or closed first.
class ShotCycleTest : public test::GameSceneTest {};

TEST_F(ShotCycleTest, TheFailCheckAndItsGuards) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing: they get the GameManager as an
        // argument and reach the car through the camera's static instance.
        void (*arrange)(GameManager&);
        int failcount;  ///< after the check, from 0
        bool popup;     ///< the fail popup raised by this check
    };
    // The failcount column shows how far the check got. 0 means a guard stopped it before
    // counting, 1 that the shot was counted; paused and after a win, the shot counts but no popup
    // follows.
    const Case cases[] = {
        {"a plain failed shot", [](GameManager&) {}, 1, true},
        {"the fail popup already up", [](GameManager& gm) { gm.failPopup->SetActive(true); }, 0, true},
        {"the tutorial car", [](GameManager&) { C_Camera::instance->playerCar->t = true; }, 0, false},
        {"paused", [](GameManager& gm) { gm.pausePopup->SetActive(true); }, 1, false},
        {"after a win", [](GameManager& gm) { gm.suces = true; }, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row expects an absolute failcount, so the count left by the row before must go.
        Prefs::DeleteAll();
        ASSERT_TRUE(OpenLevel(0, 3, 0)) << h.lastError();
        h.Frame();  // the car's Start
        gm().skipbtn->SetActive(true);
        gm().updateedtext->SetActive(true);
        // This flag and the two objects above start switched on, so that the check's switching
        // them off can be seen.
        GameManager::airtrig = true;
        c.arrange(gm());
        h.ClearLog();
        gm().PrepareForNextShoot();
        // Expected in all five rows, so the skip button has to be hidden ahead of the guards that
        // return early.
        EXPECT_FALSE(gm().skipbtn->activeSelf());
        EXPECT_EQ(Prefs::GetInt(Keys::failcount), c.failcount);
        EXPECT_EQ(gm().failPopup->activeSelf(), c.popup);
        // In the "already up" row the popup is active only because arrange raised it. Its
        // failcount of 0 makes raised false, so the camera, the wheel and the log line must not
        // appear.
        bool raised = c.popup && c.failcount == 1;
        EXPECT_EQ(gm().failbool, raised);
        EXPECT_EQ(gm().winfailcam->activeSelf(), raised);
        EXPECT_EQ(gm().winwheel->activeSelf(), raised);
        EXPECT_EQ(gm().mainPanel->activeSelf(), !raised);
        EXPECT_EQ(h.Logged("City Level Fail 3"), raised);
        if (c.failcount == 1) {
            EXPECT_FALSE(GameManager::airtrig);
            EXPECT_FALSE(gm().updateedtext->activeSelf());
        } else {
            EXPECT_TRUE(GameManager::airtrig);  // stopped before anything else
        }
    }
}

// Follows one stored count through 1 (the repeated check adds nothing), 2 once the popup is
// hidden, 3 after the level is reopened, and 0 after the win.
TEST_F(ShotCycleTest, FailcountCountsFailedShotsUntilAWin) {
    ASSERT_TRUE(OpenLevel(1, 2, 0)) << h.lastError();
    h.Frame();
    gm().PrepareForNextShoot();
    gm().PrepareForNextShoot();  // the same shot's timed check: the popup is up, nothing more
    EXPECT_EQ(Prefs::GetInt(Keys::failcount), 1);
    // The logged number is the global level: the second mode starts at 20, and index 2 makes it
    // 22.
    EXPECT_TRUE(h.Logged("Beach Level Fail 22"));
    // Every later failed shot counts, across visits.
    gm().failPopup->SetActive(false);
    // With the popup hidden its guard no longer holds, so this call counts as another failed shot.
    gm().PrepareForNextShoot();
    ASSERT_TRUE(OpenLevel(1, 2, 0)) << h.lastError();
    h.Frame();
    gm().PrepareForNextShoot();
    EXPECT_EQ(Prefs::GetInt(Keys::failcount), 3);
    gm().LevelCompleted();
    EXPECT_EQ(Prefs::GetInt(Keys::failcount), 0);
}

// Fails one shot, takes another from the popup, then fails again, comparing the visit's earnings
// before and after the car is replaced.
TEST_F(ShotCycleTest, TheNewShotPutsAFreshCarOnTheSlingAndKeepsTheVisit) {
    ASSERT_TRUE(OpenLevel(0, 0, 1)) << h.lastError();
    PassIntro();
    Shoot(0, 60);
    h.RunSeconds(8.0f);  // the weak shot picks up the lane's coins and ends on the fail path
    ASSERT_TRUE(gm().failPopup->activeSelf());
    const int coins = gm().levelcoin;
    EXPECT_GT(coins, 0);
    gm().bounus = 10;
    Prefs::SetInt(Keys::TotalScore(1), 250);
    touchcontroler::instance->airtime = 1.5f;
    // Proves the joystick is off beforehand, so finding it active later is the work of
    // takeanother.
    ASSERT_FALSE(Joystick::instance->gameObject()->activeSelf());
    // Kept only to compare addresses; the old car may be gone after takeanother, so it must not be
    // dereferenced.
    GameObject* oldCar = gm().currentCar.Get();
    int failcount = Prefs::GetInt(Keys::failcount);

    // Frozen so that the scale of 1 expected next can only come from takeanother.
    Time::SetTimeScale(0.0f);
    gm().takeanother();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(C_Camera::instance->distance, 34.5f);
    EXPECT_EQ(C_Camera::instance->height, 4.5f);
    EXPECT_TRUE(gm().ourJoystick->activeSelf());
    EXPECT_TRUE(gm().mainPanel->activeSelf());
    EXPECT_EQ(touchcontroler::instance->airtime, 0.0f);
    EXPECT_FALSE(touchcontroler::instance->airtimer->gameObject()->activeSelf());
    ASSERT_TRUE(gm().currentCar);
    // Checked before any frame runs: the car, the sling's reference and the camera's must all be
    // switched within the call itself.
    EXPECT_NE(gm().currentCar.Get(), oldCar);
    EXPECT_EQ(gm().currentCar->name, "MuscleCar(Clone)");
    EXPECT_EQ(gm().currentCar->transform()->parent(), gm().parentobj.Get());
    EXPECT_EQ(SlingShooter::instacnce->car.Get(), gm().currentCar.Get());
    EXPECT_EQ(C_Camera::instance->playerCar.Get(), gm().currentCar->GetComponent<C_CarController>());
    h.Frame();
    EXPECT_FALSE(oldCar && gm().currentCar.Get() == oldCar);
    EXPECT_EQ(C_CarController::instance->gameObject(), gm().currentCar.Get());
    EXPECT_FALSE(gm().failbool) << "the new car clears the fail path";
    // What the visit earned stays.
    EXPECT_EQ(gm().levelcoin, coins);
    EXPECT_EQ(gm().bounus, 10);
    // Still 1, from the first launch: taking a new car is not a shot, and the count reaches 2 only
    // when that car is launched.
    EXPECT_EQ(gm().shotcounts, 1);
    EXPECT_EQ(Prefs::GetInt(Keys::failcount), failcount);
    EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(1)), 250);

    // The new car flies and can fail again (the popup's button hides what covers the joystick).
    gm().failPopup->SetActive(false);
    gm().winwheel->SetActive(false);
    gm().winfailcam->SetActive(false);
    Shoot(0, 60);
    h.RunSeconds(0.5f);  // the launch comes in a physics step after the release
    EXPECT_EQ(gm().shotcounts, 2);
    h.RunSeconds(8.0f);
    EXPECT_TRUE(gm().failPopup->activeSelf());
    EXPECT_EQ(Prefs::GetInt(Keys::failcount), failcount + 1);
}

// The rows sit around the price: 99 is one short and stays, 100 is just enough and drops to 0, 250
// leaves 150. The time scale and airtrig are reset in each row, bought or not.
TEST_F(ShotCycleTest, ThePaidShotCostsAHundredWhenTheBalanceHasIt) {
    const int cases[][2] = {{99, 99}, {100, 0}, {250, 150}};
    for (auto [before, after] : cases) {
        SCOPED_TRACE(before);
        ASSERT_TRUE(OpenLevel(0, 4, 2)) << h.lastError();
        // The score's index is the third argument given to OpenLevel, 2 here.
        Prefs::SetInt(Keys::TotalScore(2), before);
        Time::SetTimeScale(0.0f);
        GameManager::airtrig = true;
        gm().BuyShot();
        EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(2)), after);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(GameManager::airtrig);
    }
}

TEST_F(ShotCycleTest, PauseFreezesTheGameAndResumeGoesOn) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    MediationManager* ads = GameObject::Create("Ads")->AddComponent<MediationManager>();
    // Requested before the pause so there is a banner for pauseme to show and Resume to hide.
    ads->RequestNativeBanner();
    h.ClearLog();
    gm().pauseme();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(ads->nativebannerView0->shown());
    gm().Resume();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(ads->nativebannerView0->shown());
}

class NextShotOfferTest : public test::GameSceneTest {
protected:
    /// Log lines that are exactly `line`.
    int Said(const std::string& line) {
        // Counting whole lines lets a test tell an event logged once from one logged twice.
        auto lines = h.Lines(LogLevel::Info);
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    NextShotLife& offer() { return *gm().nextShotPnl->GetComponent<NextShotLife>(); }
    std::string Countdown() { return offer().timer->text; }
};

TEST_F(NextShotOfferTest, CountsDownAndGivesWayToTheFailPopup) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    h.Frame();
    h.ClearLog();
    // Activating the panel is what starts the countdown, and failbool is set at once rather than
    // when time runs out.
    gm().nextShotPnl->SetActive(true);
    EXPECT_TRUE(gm().failbool);
    std::vector<std::string> shown;
    for (int second = 0; second < 10; ++second) {
        // Reading at 0.25 s, 1.25 s and so on keeps clear of the moments when the text changes:
        // the first reading is "10", the one at 9.25 s is "1".
        h.RunSeconds(0.25f);  // a quarter into each second
        shown.push_back(Countdown());
        h.RunSeconds(0.75f);
        // The last round ends at 10 s, just when the popup is due, so its absence is asserted only
        // up to 9 s.
        if (second < 9) {
            EXPECT_FALSE(gm().failPopup->activeSelf()) << second;
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    h.Frame();
    EXPECT_TRUE(gm().failPopup->activeSelf());
    EXPECT_FALSE(gm().nextShotPnl->activeSelf());
    EXPECT_EQ(Said("City Level Fail 0"), 1);
    EXPECT_EQ(sling::test::RecordedEventTexts(h.dataDir()),
              std::vector<std::string>{"builtin City Level Fail 0"});
}

// Cancels at 4 s and runs on to 12 s, well past the 10 s at which the popup would have come.
TEST_F(NextShotOfferTest, CancelledItNeverRaisesThePopup) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    h.Frame();
    gm().nextShotPnl->SetActive(true);
    h.RunSeconds(4.0f);
    offer().CancelLastInvokeCall();
    EXPECT_TRUE(h.Logged("last invoke cancelled"));
    h.RunSeconds(8.0f);
    EXPECT_FALSE(gm().failPopup->activeSelf());
    EXPECT_FALSE(h.Logged("City Level Fail"));
}

TEST_F(NextShotOfferTest, ClosedBeforeItsTimeItOnlySaysSkipped) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    h.Frame();
    gm().nextShotPnl->SetActive(true);
    h.RunSeconds(3.0f);
    gm().nextShotPnl->SetActive(false);  // its scheduled call outlives the panel's hiding
    h.ClearLog();
    // Reaches 11 s in all, so the call due at 10 s does fire, finds the panel hidden and only
    // logs.
    h.RunSeconds(8.0f);
    EXPECT_EQ(Said("skipped"), 1);
    EXPECT_FALSE(gm().failPopup->activeSelf());
}

}  // namespace
