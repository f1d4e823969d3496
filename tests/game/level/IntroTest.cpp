// The start of a level as a player meets it: the fly-over (skippable), the instruction panel and its
// confirmation, the hand hints after failures, the tutorial run's own buttons and its end; and the
// main menu's one-time tutorial overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/AdsService.h"
#include "engine/anim/CutscenePlayer.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/MediationManager.h"
#include "game/level/GameManager.h"
#include "game/level/Joystick.h"
#include "game/level/touchcontroler.h"
#include "game/menus/Tutorial.h"
#include "game/menus/car_upgrade_new.h"
#include "game/progress/Keys.h"
#include "game/rewards/TimeReward.h"
#include "support/GameScene.h"
#include "support/RecordedEvents.h"

using namespace sling;

namespace {

/// A root object of the active scene by name.
GameObject* Root(test::Harness& h, const std::string& name) {
    // Returns the first root whose name matches exactly. A missing one throws, so callers can
    // dereference the result unchecked and the test fails with the name in its message. The
    // pointer is not owning: the scene keeps the object, so it must be looked up again after
    // another scene is opened.
    for (auto& root : h.rt().activeScene()->roots())
        if (root->name == name) return root.get();
    throw std::runtime_error("no root " + name);
}

class IntroTest : public test::GameSceneTest {
protected:
    // False for an unset reference, and also for an object that is switched on itself but sits
    // under an inactive parent.
    bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
    // The path runs from the Canvas root. Inactive objects are found too, so a button can be
    // fetched before it shows, as the Ok button is below.
    Button& ButtonAt(const std::string& path) {
        Transform* t = Root(h, "Canvas")->transform()->Find(path);
        if (!t || !t->gameObject()->GetComponent<Button>()) throw std::runtime_error("no button " + path);
        return *t->gameObject()->GetComponent<Button>();
    }
    // To be called after the level is opened: the object is not marked to survive a scene load.
    void WithAds() { GameObject::Create("Ads")->AddComponent<MediationManager>(); }
};

TEST_F(IntroTest, TheFlyOverThenTheInstructionsWaitForTheConfirmation) {
    ASSERT_TRUE(OpenLevel(0, 3, 0)) << h.lastError();
    WithAds();
    h.Frame();
    EXPECT_TRUE(Shown(gm().cutscecamnew));
    EXPECT_TRUE(gm().timelineobj->GetComponent<CutscenePlayer>()->isPlaying());
    EXPECT_FALSE(Shown(gm().instructionpanel));
    // The knob cannot be pulled during the fly-over.
    meetIntro = false;
    Pull(0, 150);
    EXPECT_EQ(Joystick::svalue, 0.0f);
    Release();

    // A copy, since the checks below compare counts from before and after; only the differences
    // matter, whatever was requested earlier.
    const ads::AdsService::Requests beforePanel = ads::AdsService::Current()->requests();
    h.RunSeconds(4.5f);
    EXPECT_FALSE(Shown(gm().cutscecamnew)) << "the chase camera takes over";
    EXPECT_TRUE(Shown(gm().instructionpanel));
    // The bottom banner was asked for: the first ask of a run creates it (hidden).
    const ads::AdsService::Requests& panel = ads::AdsService::Current()->requests();
    // Loads and shows are added because either one counts as the ask: one new load and no show
    // gives 1, and so does no load and one show of a banner that already exists.
    EXPECT_EQ(panel.bottomBannerLoads - beforePanel.bottomBannerLoads + panel.bottomBannerShows -
                  beforePanel.bottomBannerShows,
              1);
    EXPECT_EQ(gm().a, 0);

    // The OK button waits for the typewriter: 2.55 s after the panel opened.
    Button& ok = ButtonAt("InstructionPanel/Box/Ok");
    EXPECT_FALSE(ok.gameObject()->activeSelf());
    // Just over the 2.55 s, so the button is due wherever in the previous 4.5 s the panel opened.
    h.RunSeconds(2.6f);
    ASSERT_TRUE(ok.gameObject()->activeInHierarchy());
    h.ClearLog();
    // Taken after the wait, so that only requests made by the press itself are counted.
    const ads::AdsService::Requests beforeOk = ads::AdsService::Current()->requests();
    ok.Press();
    const ads::AdsService::Requests& afterOk = ads::AdsService::Current()->requests();
    EXPECT_FALSE(Shown(gm().instructionpanel));
    EXPECT_EQ(gm().a, 1);
    EXPECT_TRUE(Shown(gm().pausebtn));
    EXPECT_FALSE(Shown(gm().skiptut));
    // The events count levels from one: index 3 is reported as 4. They must be the last two
    // recorded, in this order.
    EXPECT_EQ(
        test::LastRecordedEventTexts(h.dataDir(), 2),
        (std::vector<std::string>{"custom Jungle_Mode Start=4", "logger JungleModeStartLevelNumber: 4"}));
    EXPECT_EQ(afterOk.bottomBannerHides - beforeOk.bottomBannerHides, 1);
    // None has loaded (the ads are off): the interstitial is asked for anew.
    EXPECT_EQ(afterOk.interstitialLoads - beforeOk.interstitialLoads, 1);
    // Now the shot is the player's.
    Shoot(0, 150);
    // The same 150 pull that gave 0 during the fly-over now counts in full.
    EXPECT_EQ(Joystick::svalue, 150.0f);
}

TEST_F(IntroTest, SkippingTheFlyOverOpensTheInstructionsAtOnce) {
    ASSERT_TRUE(OpenLevel(1, 0, 2)) << h.lastError();
    h.RunSeconds(1.0f);
    ButtonAt("IntroOverlay/Skip").Press();
    h.Frame();
    EXPECT_FALSE(Shown(gm().timelineobj));
    EXPECT_FALSE(Shown(gm().cutscecamnew));
    EXPECT_FALSE(Root(h, "Canvas")->transform()->Find("IntroOverlay")->gameObject()->activeSelf());
    EXPECT_TRUE(Shown(gm().instructionpanel));
    // Longer than the 4.5 s within which the fly-over ends when left to run, so a late end of it
    // would fall into this wait.
    h.RunSeconds(5.0f);  // and the stopped fly-over opens nothing more
    EXPECT_TRUE(Shown(gm().instructionpanel));
}

TEST_F(IntroTest, ARestartShowsTheLevelsTextAtOnce) {
    ASSERT_TRUE(OpenLevel(0, 7, 0)) << h.lastError();
    // Called directly, without running the fly-over, so the text is read before the typewriter has
    // had any frames to finish it.
    gm().ShowCutSceneInstruction();
    EXPECT_NE(gm().infoText->text, gm().infos[7]);  // a first entry leaves it to the typewriter

    ASSERT_TRUE(OpenLevel(0, 7, 0)) << h.lastError();
    // Set once the level is open and right before the call, so it is this call that must heed the
    // flag.
    Prefs::SetInt(Keys::GameRestarted_, 1);
    gm().ShowCutSceneInstruction();
    EXPECT_EQ(gm().infoText->text, gm().infos[7]);
    EXPECT_TRUE(Shown(gm().instructionpanel));
}

TEST_F(IntroTest, ConfirmingAfterTwoFailuresPointsAtTheCheapUpgrades) {
    struct Case {
        int level, engine, boost;
        bool engineHand, boostHand;
    };
    // A hand is expected while the upgrade's level is not above the row's threshold: 0 for level
    // 1, 2 for level 2, 4 for level 4. On level 2, engine 2 gets the hand and boost 3 does not; on
    // level 4, engine 5 is past it and boost 4 is not. Level 5 gets none even with both at 0.
    const Case cases[] = {
        {2, 2, 3, true, false}, {1, 0, 0, true, true}, {4, 5, 4, false, true}, {5, 0, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The order matters: the store is emptied of the previous case, the failures and coins are
        // in place before the level opens and restores the balance, and the upgrade levels are set
        // afterwards on the instances of the newly opened scene.
        Prefs::DeleteAll();
        Prefs::SetInt(Keys::failcount, 2);
        Prefs::SetInt(*Keys::TempCar(0, 0), 1000);  // the coins for the upgrades: the buttons sell
        ASSERT_TRUE(OpenLevel(0, c.level, 0)) << h.lastError();
        car_upgrade_new::instance->carlevel = c.engine;
        car_Boost_upgrade_new1::instance->carlevel = c.boost;
        gm().startok();
        EXPECT_EQ(gm().enginehand->activeSelf(), c.engineHand);
        EXPECT_EQ(gm().boosthand->activeSelf(), c.boostHand);
    }
    // Not after a single failure, nor on a level the car has completed.
    Prefs::DeleteAll();
    Prefs::SetInt(Keys::failcount, 1);
    ASSERT_TRUE(OpenLevel(0, 2, 0)) << h.lastError();
    gm().startok();
    EXPECT_FALSE(gm().enginehand->activeSelf());
    Prefs::SetInt(Keys::failcount, 3);
    // Three failures would be enough, so only the completion flag for level 2 and car 0 can keep
    // the hand away.
    Prefs::SetInt(Keys::Level(2, 0), 1);
    ASSERT_TRUE(OpenLevel(0, 2, 0)) << h.lastError();
    gm().startok();
    EXPECT_FALSE(gm().enginehand->activeSelf());
}

TEST_F(IntroTest, TheTutorialRunOffersItsSkipAndEndsInTheLevelSelection) {
    Prefs::SetInt(Keys::tutorial, 1);
    ASSERT_TRUE(h.OpenSceneFile("scenes/mainscene.scene.json")) << h.lastError();
    ASSERT_TRUE(PassIntro());
    EXPECT_FALSE(Shown(gm().pausebtn));
    EXPECT_TRUE(Shown(gm().skiptut));
    // Both get values other than their reset ones, so the checks after the press can tell that
    // skipping cleared them. The airtrig flag is static and would otherwise outlive the scene.
    touchcontroler::instance->airtime = 3.0f;
    GameManager::airtrig = true;
    ButtonAt("SkipTutorial").Press();
    EXPECT_EQ(Prefs::GetInt(Keys::tutorial), 2);
    EXPECT_EQ(touchcontroler::instance->airtime, 0.0f);
    EXPECT_FALSE(GameManager::airtrig);
    // The scene change shows after this frame, so the gameplay scene's own state is checked before
    // it.
    h.Frame();
    EXPECT_EQ(h.rt().activeScene()->name(), "levelselection");
}

class TutorialOverlayTest : public test::GameSceneTest {
protected:
    // Count the calls of the two delegates, which stand for hiding and showing the time reward
    // button.
    int hidden = 0, shown = 0;
    void OpenMenu(const std::string& scene) {
        // The objects are the same for each menu; only the scene name differs, and that is what
        // the overlay's behaviour is tested against. A failed assertion here leaves this helper,
        // not the calling test.
        ASSERT_TRUE(h.OpenSceneText(
            R"({"objects": [{"name": "Overlay", "components": [{"type": "Tutorial"}]}]})", scene))
            << h.lastError();
    }
    void WithTimeReward() {
        // Kept across scene loads, as the boot services are.
        GameObject* holder = GameObject::Create("TimeReward");
        h.rt().MarkDontDestroyOnLoad(holder);
        auto* reward = holder->AddComponent<TimeReward>();
        reward->HideTimerewarddelegate = [this] { ++hidden; };
        reward->ShowTimerewarddelegate = [this] { ++shown; };
    }
    // Looked up on each call, because every OpenMenu builds a new overlay.
    GameObject& Overlay() { return *Root(h, "Overlay"); }
};

TEST_F(TutorialOverlayTest, ShownUntilCompletedWithTheTimeRewardButtonHiddenMeanwhile) {
    WithTimeReward();
    OpenMenu("mainmenu");
    h.Frame();
    EXPECT_TRUE(Overlay().activeSelf());
    EXPECT_EQ(hidden, 1);
    Overlay().GetComponent<Tutorial>()->CompleteTutorial();
    EXPECT_EQ(Prefs::GetInt(Keys::TutorialOverlay), 1);
    Overlay().SetActive(false);  // the overlay's button closes it
    EXPECT_EQ(shown, 1);

    // The completion is in the preferences and the reward object survives the load, so both carry
    // over into this second visit and the counters go on from 1.
    OpenMenu("mainmenu");
    h.Frame();
    EXPECT_FALSE(Overlay().activeSelf()) << "once completed it never shows again";
    // Still 1: an overlay that is already completed must not hide the button again, as nothing
    // would bring it back.
    EXPECT_EQ(hidden, 1);
}

TEST_F(TutorialOverlayTest, ClosedOutsideTheMainMenuItLeavesTheButtonAlone) {
    WithTimeReward();
    OpenMenu("inapp");
    h.Frame();
    Overlay().SetActive(false);
    EXPECT_EQ(shown, 0);
}

TEST_F(TutorialOverlayTest, WithoutTheTimeRewardObjectItDoesItsOwnPart) {
    OpenMenu("mainmenu");
    h.Frame();
    EXPECT_TRUE(Overlay().activeSelf());
    Overlay().GetComponent<Tutorial>()->CompleteTutorial();
    // Closing is the step that would call the show delegate, so it has to come before the check
    // for logged errors.
    Overlay().SetActive(false);
    EXPECT_EQ(Prefs::GetInt(Keys::TutorialOverlay), 1);
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
}

}  // namespace
