// The won level: the finish and its guards, the air time it pays, the completion bonus, the success
// sequence with its stars a second apart, the progress advance, the coins of continue, replay and
// home, and every exit leaving the game unfrozen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/level/LevelCompleteTrigger.h"
#include "game/level/Progression.h"
#include "game/level/touchcontroler.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"
#include "game/vehicle/IncreaseDrag.h"
#include "support/GameScene.h"
#include "support/RecordedEvents.h"

using namespace sling;

namespace {

// Finishes levels through the finish volume or by calling LevelCompleted directly, then checks
// what was paid, saved, logged and shown. The finish first applies its guards, pays the air time
// and completes the level; completion pays the bonus at once and starts a timed sequence of
// camera, success panel and stars. The exit methods then pay their coins, move the progress on and
// load the next scene. State passes between these steps through Prefs and the GameManager's
// fields, so the tests set those before the call that reads them. Scene changes show up after one
// more frame.
class CompletionTest : public test::GameSceneTest {
protected:
    /// The course's finish volume.
    LevelCompleteTrigger& Finish() {
        // Keeps the first component the walk meets. A missing one throws, because a function that
        // returns a reference can't use the ASSERT macros.
        LevelCompleteTrigger* finish = nullptr;
        h.rt().activeScene()->ForEachObject([&](GameObject& g) {
            if (!finish) finish = g.GetComponent<LevelCompleteTrigger>();
        });
        if (!finish) throw std::runtime_error("no finish volume");
        return *finish;
    }
    int Balance(int car) { return Prefs::GetInt(Keys::TotalScore(car)); }
    // Listed from star1 to star3, the same order as the rows the star test compares with.
    std::vector<bool> Stars() {
        return {gm().star1->activeSelf(), gm().star2->activeSelf(), gm().star3->activeSelf()};
    }
};

// The refused entries come first: a wrong tag, then the car itself while failbool is set. Both
// must leave the balance at 0, which makes the 102 further down the work of the one accepted
// entry.
TEST_F(CompletionTest, OnlyTheCarOffTheFailPathFinishes) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    h.Frame();
    Finish().OnTriggerEnter(TriggerVolume("Untagged"));
    EXPECT_FALSE(gm().missionAccomplished);
    gm().failbool = true;
    Finish().OnTriggerEnter(CarCollider());
    EXPECT_FALSE(gm().missionAccomplished);
    EXPECT_FALSE(gm().suces);
    EXPECT_EQ(Balance(0), 0);

    gm().failbool = false;
    // Frozen beforehand, so the time scale of 1 after the trigger shows that the finish itself
    // unfreezes the game.
    Time::SetTimeScale(0.0f);
    touchcontroler::instance->airtime = 2.4f;
    Finish().OnTriggerEnter(CarCollider());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(gm().missionAccomplished);
    EXPECT_TRUE(gm().suces);
    EXPECT_TRUE(gm().isWinner);
    // 2.4 s of air time pays 2, then the completion bonus 100.
    EXPECT_EQ(gm().scoretextt->text, "2");
    EXPECT_EQ(Balance(0), 102);
    EXPECT_EQ(gm().scoreText->text, "102");
    EXPECT_TRUE(gm().scoreImage->activeSelf());
    EXPECT_FALSE(gm().menuBtn->activeSelf());
    // The car coasts to a stop and falls silent.
    C_CarController& car = *gm().currentCar->GetComponent<C_CarController>();
    // No frame has run since the trigger, so these are the values the finish sets directly: drag
    // 0, a mass of 400000, and IncreaseDrag switched on with 1.5.
    EXPECT_EQ(car.rigid->drag, 0.0f);
    EXPECT_EQ(car.rigid->mass, 1000.0f * 400.0f);
    EXPECT_TRUE(gm().currentCar->GetComponent<IncreaseDrag>()->DragON);
    EXPECT_EQ(gm().currentCar->GetComponent<IncreaseDrag>()->value, 1.5f);
    // Silence here means the sources' objects are inactive, not just that their clips have
    // stopped.
    for (auto* source : {&car.engineSource, &car.windClipSource, &car.skidSource, &car.nosClipSource})
        EXPECT_FALSE((*source)->gameObject()->activeSelf());
}

TEST_F(CompletionTest, AirTimeIsPaidRoundedToTheNearestWholeSecond) {
    // Exact halves go to the even neighbour: 2.5 pays 2 and 3.5 pays 4. Rounding halves up would
    // pay 3 for 2.5, so the two cases together pin the rule.
    const std::pair<float, int> cases[] = {{0.0f, 0}, {0.49f, 0}, {2.4f, 2},
                                           {2.5f, 2}, {3.5f, 4},  {3.51f, 4}};
    for (auto [airtime, coins] : cases) {
        SCOPED_TRACE(airtime);
        EXPECT_EQ(LevelCompleteTrigger::AirTimeCoins(airtime), coins);
    }
}

TEST_F(CompletionTest, TheBonusComesWithEveryCompletionTheCountersOnce) {
    ASSERT_TRUE(OpenLevel(0, 2, 1)) << h.lastError();
    h.Frame();
    // Any value other than 0 would do; it makes the reset by the first completion visible.
    Prefs::SetInt(Keys::failcount, 4);
    gm().skipbtn->SetActive(true);
    h.ClearLog();
    gm().LevelCompleted();
    EXPECT_FALSE(gm().skipbtn->activeSelf());
    EXPECT_EQ(Prefs::GetInt(Keys::failcount), 0);
    // Set again between the calls: if the second completion also reset the counter, the 4 would be
    // gone.
    Prefs::SetInt(Keys::failcount, 4);  // written only by the first completion
    gm().LevelCompleted();
    EXPECT_EQ(Prefs::GetInt(Keys::failcount), 4);
    // Two completions at 100 each, while the log line and the two events below appear once. They
    // name level 3 because the level index 2 counts from 0.
    EXPECT_EQ(Balance(1), 200);
    EXPECT_EQ(h.CountLogged("Jungle_Mode_won:3"), 1);
    const auto events = test::RecordedEventTexts(h.dataDir());
    EXPECT_EQ(std::count(events.begin(), events.end(), "custom Jungle_Mode Success=3"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "logger JungleModeSuccessLevelNumber: 3"), 1);
    EXPECT_EQ(Prefs::GetInt(Keys::Level(2, 1)), 1);  // "Level31"
}

// Launch counts 0 and 1 earn three stars, 2 earns two, and 3 or more still earn one. The steps add
// up to 1.9, 2.1, 5.1, 5.9, 6.5, 7.5 and 8.5 s after completion, so each change is caught between
// two checks and not on its exact moment.
TEST_F(CompletionTest, StarsByLaunchCountOneASecond) {
    struct Case {
        int shots;
        std::vector<std::vector<bool>> at;  ///< the stars at 6.5, 7.5 and 8.5 s after the finish
    };
    const Case cases[] = {
        {0, {{true, false, false}, {true, true, false}, {true, true, true}}},
        {1, {{true, false, false}, {true, true, false}, {true, true, true}}},
        {2, {{true, false, false}, {true, true, false}, {true, true, false}}},
        {3, {{true, false, false}, {true, false, false}, {true, false, false}}},
        {7, {{true, false, false}, {true, false, false}, {true, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shots);
        // Reopened for each case, which gives a fresh GameManager with hidden stars and a
        // completion that hasn't happened yet.
        ASSERT_TRUE(OpenLevel(0, 1, 0)) << h.lastError();
        h.Frame();
        gm().shotcounts = c.shots;
        gm().LevelCompleted();
        // The last row is the final state, so its count of lit stars must equal StarsFor: for 2
        // launches {true, true, false} gives 2.
        EXPECT_EQ(Progression::StarsFor(c.shots),
                  static_cast<int>(std::count(c.at[2].begin(), c.at[2].end(), true)));
        h.RunSeconds(1.9f);
        EXPECT_TRUE(gm().mainPanel->activeSelf());
        EXPECT_FALSE(gm().winfailcam->activeSelf());
        h.RunSeconds(0.2f);  // 2.1 s
        EXPECT_FALSE(gm().mainPanel->activeSelf());
        EXPECT_TRUE(gm().winfailcam->activeSelf());
        EXPECT_TRUE(gm().celebrationparticle->activeSelf());
        EXPECT_FALSE(gm().successPanel->activeSelf());
        h.RunSeconds(3.0f);  // 5.1 s
        EXPECT_TRUE(gm().successPanel->activeSelf());
        EXPECT_TRUE(gm().winwheel->activeSelf());
        EXPECT_EQ(Stars(), (std::vector<bool>{false, false, false}));
        h.RunSeconds(0.8f);  // 5.9 s
        EXPECT_EQ(Stars(), (std::vector<bool>{false, false, false}));
        for (int i = 0; i < 3; ++i) {
            // The first step is shorter because 5.9 s have already passed: 5.9 + 0.6 = 6.5.
            h.RunSeconds(i == 0 ? 0.6f : 1.0f);  // 6.5, 7.5, 8.5 s
            EXPECT_EQ(Stars(), c.at[i]) << "at " << 6.5 + i << " s";
        }
    }
}

TEST_F(CompletionTest, TheStarMeterPlaysTheStateOfTheLaunchCount) {
    ASSERT_TRUE(OpenLevel(0, 1, 0)) << h.lastError();
    h.Frame();
    ASSERT_TRUE(gm().meter);
    gm().shotcounts = 2;
    gm().LevelCompleted();
    // Checked at 5.1 s, once the success panel is up. The state's name is the launch count written
    // as text.
    h.RunSeconds(5.1f);
    EXPECT_EQ(gm().meter->currentState(), "2");
}

// Two completions run into the same unset fields and the same missing state, yet each problem is
// reported once. Neither may stop the sequence from lighting the first star or the level from
// being recorded as won.
TEST_F(CompletionTest, AnEmptyPanelOrAMissingMeterStateIsOneLineAndTheLevelStillEnds) {
    ASSERT_TRUE(OpenLevel(0, 1, 0)) << h.lastError();
    h.Frame();
    gm().successPanel = nullptr;
    gm().winwheel = nullptr;
    gm().shotcounts = 40;  // no state "40" on the meter
    h.ClearLog();
    gm().LevelCompleted();
    gm().LevelCompleted();  // a second sequence: nothing said twice
    // Longer than the 8.5 s the sequence needs for its last star, so both runs have had time to
    // end.
    h.RunSeconds(10.0f);
    EXPECT_EQ(h.CountLogged("successPanel is not set"), 1) << h.LogText();
    EXPECT_EQ(h.CountLogged("winwheel is not set"), 1) << h.LogText();
    EXPECT_EQ(h.CountLogged("has no state \"40\""), 1) << h.LogText();
    EXPECT_TRUE(h.Logged("GameManager on \"GameManager\": meter"));
    EXPECT_TRUE(gm().star1->activeSelf());  // the sequence ran to its end
    EXPECT_EQ(Prefs::GetInt(Keys::Level(1, 0)), 1);
}

// Progress moves by one when the level just won equals the saved progress, and stops at 19. Mode 0
// compares currentLevel itself; modes 1 and 2 compare the "Quest" value. In the first mode 1 row,
// quest 5 meets progress 5, so progress becomes 6 and CurrentLevel goes from 25 to 26. With quest
// 2 both stay as they were.
TEST_F(CompletionTest, ProgressAdvancesOnlyFromTheFrontier) {
    struct Case {
        const char* what;
        int mode, currentLevel, progress, quest;  ///< quest: "Quest" + mode (modes 1 and 2)
        int progressAfter, currentLevelAfter;
    };
    const Case cases[] = {
        {"mode 0, the frontier level", 0, 5, 5, 0, 6, 6},
        {"mode 0, a replayed lower level", 0, 3, 5, 0, 5, 3},
        {"mode 0, one short of the top", 0, 18, 18, 0, 19, 19},
        {"mode 0, the top", 0, 19, 19, 0, 19, 19},
        {"mode 1 reads its level from Quest1", 1, 25, 5, 5, 6, 26},
        {"mode 1, a lower level", 1, 22, 5, 2, 5, 22},
        {"mode 2 at progress 19", 2, 59, 19, 19, 19, 59},
        {"no such mode", 3, 65, 5, 5, 5, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::DeleteAll();
        Prefs::SetInt(Keys::SavedQuest(c.mode), c.progress);
        Prefs::SetInt(Keys::CurrentLevel, c.currentLevel);
        // Mode 0 has no such key, and the quest value in the mode 3 row is not written at all.
        if (c.mode == 1 || c.mode == 2) Prefs::SetInt(Keys::Quest(c.mode), c.quest);
        bool advanced = Progression::Advance(c.mode, c.currentLevel);
        EXPECT_EQ(Prefs::GetInt(Keys::SavedQuest(c.mode)), c.progressAfter);
        EXPECT_EQ(Prefs::GetInt(Keys::CurrentLevel), c.currentLevelAfter);
        // The return value must say whether the saved progress changed, so it is false at the top
        // and for an unknown mode.
        EXPECT_EQ(advanced, c.progressAfter != c.progress);
    }
}

// Continue pays levelcoin, bounus and the truncated launch speed: 500 + 60 + 15 + 45 = 620. Replay
// leaves out bounus: 500 + 60 + 45 = 605. Home pays nothing more. Continue and home advance the
// progress from 5 to 6, while replay keeps it at 5 and counts a restart.
TEST_F(CompletionTest, CoinsOfContinueReplayAndHome) {
    struct Case {
        const char* exit;
        void (*press)(GameManager&);
        int balance;    ///< after, from 500
        int slot;       ///< "TempCar1" after, from 7
        int coins;      ///< "TotalModeSCore" after, from 1000
        int progress;   ///< "SavedQuest" after, from 5
        int restarted;  ///< "GameRestarted_" after, from 0
        const char* scene;
    };
    const Case cases[] = {
        {"continue", [](GameManager& gm) { gm.watchvideolevelsucess(false); }, 620, 620, 1100, 6, 0,
         "levelselection"},
        {"replay", [](GameManager& gm) { gm.reload1(); }, 605, 605, 1040, 5, 1, "loading"},
        {"home", [](GameManager& gm) { gm.homesuces(); }, 500, 7, 1000, 6, 0, "mainmenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exit);
        Prefs::DeleteAll();
        // Written before the level opens, because the level takes its starting balance from the
        // saved slot.
        Prefs::SetInt(Keys::SavedQuest(0), 5);
        Prefs::SetInt(Keys::TotalModeSCore, 1000);
        Prefs::SetInt("TempCar1", 400);  // mode 0, car 0: the balance the level starts from
        ASSERT_TRUE(OpenLevel(0, 5, 0)) << h.lastError();
        h.Frame();
        gm().LevelCompleted();  // +100: 500
        // A marker put in after the completion: continue and replay overwrite it with the new
        // balance, and home leaves the 7 in place.
        Prefs::SetInt("TempCar1", 7);
        gm().levelcoin = 60;
        gm().bounus = 15;
        gm().launchSpeed = 45.8f;  // paid truncated: 45
        // Fixes the starting point: if the bonus had not brought 400 to 500, the sums after the
        // exit would mislead.
        ASSERT_EQ(Balance(0), 500);
        c.press(gm());
        // The saved values are read before the next frame, so the exit must have written them
        // during the call itself.
        EXPECT_EQ(Balance(0), c.balance);
        EXPECT_EQ(Prefs::GetInt("TempCar1"), c.slot);
        EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), c.coins);
        EXPECT_EQ(Prefs::GetInt(Keys::SavedQuest(0)), c.progress);
        EXPECT_EQ(Prefs::GetInt(Keys::GameRestarted_), c.restarted);
        h.Frame();
        EXPECT_EQ(h.rt().activeScene()->name(), c.scene);
    }
}

// The level is paused but not won when the exit is taken, so restoring the time scale can't depend
// on the success sequence having run.
TEST_F(CompletionTest, EveryExitLeavesTheGameUnfrozen) {
    struct Case {
        const char* exit;
        void (*press)(GameManager&);
        const char* scene;
    };
    const Case cases[] = {
        {"continue", [](GameManager& gm) { gm.watchvideolevelsucess(false); }, "levelselection"},
        {"next level", [](GameManager& gm) { gm.NextLevel(); }, "levelselection"},
        {"home after a win", [](GameManager& gm) { gm.homesuces(); }, "mainmenu"},
        {"restart", [](GameManager& gm) { gm.Reload(); }, "loading"},
        {"replay", [](GameManager& gm) { gm.reload1(); }, "loading"},
        {"home", [](GameManager& gm) { gm.GoToHome(); }, "mainmenu"},
        {"garage", [](GameManager& gm) { gm.upgeadebtn(); }, "inapp"},
        {"tutorial done", [](GameManager& gm) { gm.tutorialok(); }, "levelselection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exit);
        ASSERT_TRUE(OpenLevel(0, 1, 0)) << h.lastError();
        h.Frame();
        gm().Pause();
        // Without a time scale of 0 here, the final check for 1 would pass even if the exit did
        // nothing about it.
        ASSERT_EQ(Time::timeScale(), 0.0f);
        c.press(gm());
        h.Frame();
        EXPECT_EQ(h.rt().activeScene()->name(), c.scene);
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
}

// Level index 4 is reported as 5. In mode 2 the two events differ in name: the custom one says
// Beach_Mode, the logger one CityMode.
TEST_F(CompletionTest, TheSuccessEventsFollowTheModeAndTheBeachWinsUnderTheCityName) {
    struct Case {
        int mode;
        std::vector<std::string> events;
    } cases[] = {
        {0, {"custom Jungle_Mode Success=5", "logger JungleModeSuccessLevelNumber: 5"}},
        {1, {"custom City_Mode Success=5", "logger CityModeSuccessLevelNumber: 5"}},
        {2, {"custom Beach_Mode Success=5", "logger CityModeSuccessLevelNumber: 5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(OpenLevel(c.mode, 4, 0)) << h.lastError();
        h.Frame();
        gm().LevelCompleted();
        // Reads just the last two events, in order, so that events recorded earlier, such as those
        // from opening the level, don't enter the comparison.
        EXPECT_EQ(test::LastRecordedEventTexts(h.dataDir(), 2), c.events);
    }
}

// Level index 6 is reported as 7. Unlike the success events, both events of a restart or a trip
// home carry the beach name in mode 2.
TEST_F(CompletionTest, RestartAndHomeSayWhichLevelTheyLeft) {
    ASSERT_TRUE(OpenLevel(2, 6, 0)) << h.lastError();
    h.Frame();
    h.ClearLog();
    gm().Reload();
    h.Frame();
    EXPECT_EQ(Prefs::GetInt(Keys::GameRestarted_), 1);
    EXPECT_EQ(
        test::LastRecordedEventTexts(h.dataDir(), 2),
        (std::vector<std::string>{"custom Beach_Mode Restart=7", "logger BeachModeRestartLevelNumber: 7"}));
    // The restart has left the gameplay scene, so the level is opened again before going home from
    // it.
    ASSERT_TRUE(OpenLevel(2, 6, 0)) << h.lastError();
    h.Frame();
    // No frame follows before the events are read: they are recorded in the call, ahead of the
    // scene change.
    gm().GoToHome();
    EXPECT_EQ(
        test::LastRecordedEventTexts(h.dataDir(), 2),
        (std::vector<std::string>{"custom Beach_Mode Home=7", "logger BeachModeGoToHomeLevelNumber: 7"}));
}

}  // namespace
