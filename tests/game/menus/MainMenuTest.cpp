// The main menu as a player meets it, on the scene the game ships with the boot services beside it:
// the privacy prompt on the first start only, the intro bar, the tutorial overlay, the music toggle,
// play, exit, reset behind its confirmation, the time reward's frame, the pages the game does not
// have yet; and the entry's hand-over to the main menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdsService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/DateTime.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/ads/MediationManager.h"
#include "game/menus/GameLoading.h"
#include "game/menus/MainMenu.h"
#include "game/menus/shop.h"
#include "game/progress/Keys.h"
#include "game/rewards/TimeReward.h"
#include "support/Harness.h"
#include "support/RecordedEvents.h"

using namespace sling;

namespace {

// Runs each test against an in-memory store and a boot object that outlives scene loads. Tests set
// keys first and then open the scene, because the menu reads them as it starts, and they drive it
// by pressing buttons and stepping frames. The time reward and the ad manager are reached through
// static instances rather than through the scene, so they stay the same across several opens in
// one test.
class MainMenuTest : public test::HarnessTest {
protected:
    MainMenuTest() : HarnessTest(test::InMemoryPrefs()) {
        RegisterGameTypes();
        // The handler captures this fixture, so the destructor has to clear it; left in place, it
        // would push into a destroyed vector.
        Paths::SetURLHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        std::string error;
        // ASSERT macros return from their function and cannot be used in a constructor, so a
        // failed load is recorded here and the null check below keeps the test from dereferencing
        // it.
        boot_ = Prefab::LoadFile("scenes/boot.prefab.json", error);
        EXPECT_TRUE(boot_) << error;
        if (boot_) DontDestroyOnLoad(Instantiate(boot_->root()));
    }
    ~MainMenuTest() override { Paths::SetURLHandler({}); }

    // A failed ASSERT leaves only this helper, not the test that called it; the lines after the
    // call still run.
    void Open() { ASSERT_TRUE(h.OpenScene("mainmenu")) << h.lastError(); }
    /// A later start: the privacy prompt and the tutorial overlay were met on an earlier one.
    void OpenAsReturningPlayer() {
        Prefs::SetInt(Keys::PrivacyPolicy, 1);
        Prefs::SetInt(Keys::TutorialOverlay, 1);
        Open();
    }
    /// Runs the intro bar out (it fills at 0.6 a second) and the panel's first frame.
    void PassIntro() { h.RunSeconds(2.0f); }

    // Paths are relative to the root named "Canvas" and also reach hidden objects, which lets
    // Shown answer false for a closed panel. A wrong path throws, and GoogleTest reports that as a
    // failure of the test.
    GameObject& At(const std::string& path) {
        for (auto& root : h.rt().activeScene()->roots())
            if (root->name == "Canvas")
                if (Transform* t = root->transform()->Find(path)) return *t->gameObject();
        throw std::runtime_error("no object Canvas/" + path);
    }
    Button& ButtonAt(const std::string& path) {
        auto* b = At(path).GetComponent<Button>();
        if (!b) throw std::runtime_error("no button at " + path);
        return *b;
    }
    bool Shown(const std::string& path) { return At(path).activeInHierarchy(); }
    MainMenu& menu() { return *At("MainPanel").GetComponent<MainMenu>(); }
    TimeReward& reward() { return *TimeReward::instance.Get(); }
    // The reward's canvas and its claim button are switched separately, so the tests check both.
    // This one reads whether the canvas component is enabled, the next the button's own active
    // flag.
    bool RewardCanvasShown() { return reward().GetComponent<Canvas>()->enabled(); }
    bool ClaimButtonShown() { return reward().claimButtom->gameObject()->activeSelf(); }

    std::vector<std::string> opened;

private:
    std::shared_ptr<Prefab> boot_;
};

TEST_F(MainMenuTest, ThePrivacyPromptShowsUntilTheIntroHasOnceStarted) {
    Open();
    // Ten frames without input show that the prompt waits for the player: the intro does not begin
    // and the key stays unwritten.
    h.Frames(10);
    EXPECT_TRUE(Shown("Privacy"));
    EXPECT_FALSE(Shown("Loading"));
    EXPECT_FALSE(Shown("MainPanel"));
    EXPECT_FALSE(Prefs::HasKey(Keys::PrivacyPolicy));
    ButtonAt("Privacy/Box/Accept").Press();
    EXPECT_FALSE(Shown("Privacy"));
    EXPECT_TRUE(Shown("Loading"));
    // The press swaps the panels at once, while the stored key is expected only after a frame has
    // run.
    h.Frame();
    EXPECT_EQ(Prefs::GetInt(Keys::PrivacyPolicy), 1);

    // Every later start skips the prompt at once.
    Open();
    EXPECT_FALSE(Shown("Privacy"));
    EXPECT_TRUE(Shown("Loading"));
}

TEST_F(MainMenuTest, TheIntroBarFillsShowsTheVersionAndBringsTheMenu) {
    Platform::SetVersion("1.4.2");
    Prefs::SetInt(Keys::PrivacyPolicy, 1);
    Prefs::SetInt(Keys::TutorialOverlay, 1);
    // Hides the claim button up front, so that finding it later proves the menu brought it back.
    reward().hidertimenew();
    Open();
    auto& bar = *At("Loading/Bar/Fill").GetComponent<Image>();
    // No frame has run since the scene opened, so the bar is exactly empty.
    EXPECT_EQ(bar.fillAmount(), 0.0f);
    EXPECT_EQ(At("Loading/Version").GetComponent<Text>()->text, "1.4.2");
    h.RunSeconds(1.0f);
    // A copy, not a reference: the counters go on rising, and this must stay as they were before
    // the menu started.
    const ads::AdsService::Requests before = ads::AdsService::Current()->requests();
    // One second at 0.6 a second gives 0.6; the tolerance of 0.02 is about a thirtieth of a second
    // of filling.
    EXPECT_NEAR(bar.fillAmount(), 0.6f, 0.02f);
    EXPECT_TRUE(Shown("Loading"));
    EXPECT_FALSE(Shown("MainPanel"));
    EXPECT_FALSE(ClaimButtonShown());
    // The bar is full after 1 / 0.6 = 1.67 seconds, so 1.0 + 0.7 = 1.7 seconds ends just past it.
    h.RunSeconds(0.7f);
    EXPECT_FALSE(Shown("Loading"));
    EXPECT_TRUE(Shown("MainPanel"));
    EXPECT_TRUE(ClaimButtonShown()) << "the time reward's button comes with the menu";
    // The menu's start asked for the top banner (the first ask of a run creates it).
    const ads::AdsService::Requests& asked = ads::AdsService::Current()->requests();
    // One ask counts either as a load, when it creates the banner, or as a show, when the banner
    // exists. Adding the two increases gives 1 in both cases and 2 if the menu asked twice.
    EXPECT_EQ(asked.topBannerLoads - before.topBannerLoads + asked.topBannerShows - before.topBannerShows, 1);
    // The version is set through a static call, so it is put back here rather than left for the
    // next test.
    Platform::SetVersion("");
}

TEST_F(MainMenuTest, TheTutorialOverlayComesOnceAndHidesTheTimeRewardButtonMeanwhile) {
    // Only the privacy key is set; the missing overlay key is what makes the tutorial appear.
    Prefs::SetInt(Keys::PrivacyPolicy, 1);
    Open();
    PassIntro();
    EXPECT_TRUE(Shown("MainPanel/Tutorial"));
    EXPECT_FALSE(ClaimButtonShown());
    // The press closes the overlay, stores the key and brings the claim button back in the same
    // call, so no frame is needed before the checks.
    ButtonAt("MainPanel/Tutorial/Box/GotIt").Press();
    EXPECT_FALSE(Shown("MainPanel/Tutorial"));
    EXPECT_EQ(Prefs::GetInt(Keys::TutorialOverlay), 1);
    EXPECT_TRUE(ClaimButtonShown());
    Open();
    PassIntro();
    EXPECT_FALSE(Shown("MainPanel/Tutorial"));
}

TEST_F(MainMenuTest, TheMusicToggleFollowsAndWritesMusic) {
    struct Case {
        const char* stored;  ///< "Music" before the start; "" for none
        // A missing key counts as on, so a new player hears music.
        bool on;
    } cases[] = {{"", true}, {"1", true}, {"0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored Music: ") + c.stored);
        // The pass before has written the key, so it is deleted to make the "none" case truly
        // absent. For the others the digit becomes the number, '1' - '0' = 1.
        Prefs::DeleteKey(Keys::Music);
        if (*c.stored) Prefs::SetInt(Keys::Music, c.stored[0] - '0');
        OpenAsReturningPlayer();
        PassIntro();
        Toggle& toggle = *At("MainPanel/Music").GetComponent<Toggle>();
        AudioSource& music = *reward().mainscorce;
        EXPECT_EQ(toggle.isOn(), c.on);
        // The start also writes the key when there was none: a missing Music is stored as 1.
        EXPECT_EQ(Prefs::GetInt(Keys::Music), c.on ? 1 : 0);
        EXPECT_EQ(music.enabled(), c.on);
        if (c.on) {
            EXPECT_EQ(music.clip, reward().mainMenuAudio);
        }
    }
    Toggle& toggle = *At("MainPanel/Music").GetComponent<Toggle>();
    // The last case left the toggle off, so each of these four values is a real change. The run
    // ends on off, which the return to the menu below depends on.
    for (bool on : {true, false, true, false}) {
        toggle.SetIsOn(on);
        EXPECT_EQ(Prefs::GetInt(Keys::Music), on ? 1 : 0);
        EXPECT_EQ(reward().mainscorce->enabled(), on);
        // A frame lets the time reward's own update run, which must not switch its audio source
        // back.
        h.Frame();
        EXPECT_EQ(reward().mainscorce->enabled(), on) << "the time reward keeps it so";
    }
    // Off, it stays off when the player comes back to the menu.
    OpenAsReturningPlayer();
    PassIntro();
    EXPECT_FALSE(At("MainPanel/Music").GetComponent<Toggle>()->isOn());
    EXPECT_EQ(Prefs::GetInt(Keys::Music), 0);
}

TEST_F(MainMenuTest, PlayOpensTheGarageAndExitQuits) {
    OpenAsReturningPlayer();
    PassIntro();
    // Exit goes first because it only requests the quit: the menu stays open and Play can still be
    // pressed.
    ButtonAt("MainPanel/Exit").Press();
    EXPECT_TRUE(Platform::QuitRequested());
    EXPECT_EQ(
        sling::test::RecordedEventTexts(h.dataDir()),
        (std::vector<std::string>{"custom Button_Pressed buttonName=\"Exit\"", "logger GameExitButton"}));
    // Clearing the request lets the last check show that Play does not ask to quit.
    Platform::ClearQuit();
    ButtonAt("MainPanel/Play").Press();
    // The two Exit events are still in the record, so only the last two are compared.
    EXPECT_EQ(
        sling::test::LastRecordedEventTexts(h.dataDir(), 2),
        (std::vector<std::string>{"custom Button_Pressed buttonName=\"Play\"", "logger GamePlayButton"}));
    // The press only asks for the scene; the change takes effect on the next frame.
    h.Frame();
    EXPECT_EQ(h.rt().activeScene()->name(), "inapp");
    EXPECT_FALSE(Platform::QuitRequested());
}

TEST_F(MainMenuTest, ResetAsksFirstThenWipesTheStoreAndStartsOverAtTheEntry) {
    OpenAsReturningPlayer();
    // A score, an owned car and a date stand for progress of different kinds and value types, all
    // of which the reset has to remove.
    Prefs::SetInt(Keys::TotalModeSCore, 4200);
    Prefs::SetInt(Keys::carOwned(2), 1);
    Prefs::SetString(Keys::Firstdate, "2026-03-15T09:00:00");
    PassIntro();
    ButtonAt("MainPanel/Reset").Press();
    EXPECT_TRUE(Shown("ResetConfirm"));
    ButtonAt("ResetConfirm/Box/Cancel").Press();
    EXPECT_FALSE(Shown("ResetConfirm"));
    h.Frame();
    EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 4200) << "cancel keeps everything";

    ButtonAt("MainPanel/Reset").Press();
    ButtonAt("ResetConfirm/Box/Confirm").Press();
    EXPECT_EQ(
        sling::test::LastRecordedEventTexts(h.dataDir(), 2),
        (std::vector<std::string>{"custom Button_Pressed buttonName=\"Reset\"", "logger GameResetButton"}));
    // Checked before a frame runs, because starting scenes write keys of their own, as the menu
    // does with Music.
    EXPECT_TRUE(Prefs::All().empty());
    h.Frame();
    EXPECT_EQ(h.rt().activeScene()->buildIndex(), 0);
    // The splash leads back to the main menu, where the privacy prompt is up again.
    h.RunSeconds(6.0f);
    // The paths below exist only in the main menu, so the test stops here if the splash has not
    // finished within the six seconds.
    ASSERT_EQ(h.rt().activeScene()->name(), "mainmenu");
    EXPECT_TRUE(Shown("Privacy"));
}

TEST_F(MainMenuTest, TheTimeRewardButtonOpensItsCanvasAndTheFrameClosesIt) {
    OpenAsReturningPlayer();
    PassIntro();
    EXPECT_FALSE(reward().timeOkNow);
    EXPECT_FALSE(RewardCanvasShown());
    ButtonAt("MainPanel/TimeReward").Press();
    EXPECT_TRUE(Shown("TimeRewardFrame"));
    // The frame opens with the press, but the reward's canvas follows it only on the next update,
    // and likewise when closing.
    h.Frame();
    EXPECT_TRUE(RewardCanvasShown());
    EXPECT_TRUE(ClaimButtonShown());
    ButtonAt("TimeRewardFrame/Close").Press();
    h.Frame();
    EXPECT_FALSE(Shown("TimeRewardFrame"));
    EXPECT_FALSE(RewardCanvasShown());
    EXPECT_FALSE(ClaimButtonShown());
    // Leaving the menu hides the time reward's button as well.
    menu().TimeRewardOn();
    ButtonAt("MainPanel/Play").Press();
    h.Frame();
    EXPECT_FALSE(ClaimButtonShown());
}

TEST_F(MainMenuTest, PagesTheGameDoesNotHaveAreGreyedAndOpenNothing) {
    OpenAsReturningPlayer();
    PassIntro();
    for (const char* path : {"MainPanel/MoreGames", "RateUs/Box/Rate/Store"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(ButtonAt(path).IsInteractable());
    }
    // Called directly, since the greyed button would not pass a press on. The handler logs that no
    // page is set, and the list filled by the URL handler stays empty.
    menu().crospromo1();
    EXPECT_TRUE(h.Logged("the first sibling game's store page: no page is set; nothing is opened"));
    EXPECT_TRUE(opened.empty());
    // The coin videos are not pages: they can be pressed while the daily limit leaves them open.
    ButtonAt("MainPanel/Shop").Press();
    for (const char* path : {"MainPanel/FreeCoins", "Shop/Panel/Box/Offer/Watch"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(ButtonAt(path).IsInteractable());
    }
}

TEST_F(MainMenuTest, ThreeCoinVideosPayAndLockBothCoinVideoButtonsForADay) {
    DateTime clock{2026, 2, 3, 12, 0, 0};
    // The override reads the local clock by reference, so assigning to it moves the game's time.
    // Restore is declared after the clock and so is destroyed before it, also when an ASSERT
    // returns early, and no override is left pointing at a dead variable.
    DateTime::SetClockOverride([&clock] { return clock; });
    struct Restore {
        ~Restore() { DateTime::SetClockOverride({}); }
    } restore;
    OpenAsReturningPlayer();
    PassIntro();
    const char* buttons[] = {"MainPanel/FreeCoins", "Shop/Panel/Box/Offer/Watch"};
    const char* labels[] = {"MainPanel/VideoTimer", "Shop/Panel/Box/VideoTimer"};
    ASSERT_TRUE(MediationManager::Instance);
    MediationManager& ads = *MediationManager::Instance;
    // Plays the ad network's part: reports a finished video and runs a frame. It closes the notice
    // each time, or the next video's check would pass on the one still open.
    auto complete = [&] {
        ads.HandleUserEarnedReward();
        h.Frame();
        EXPECT_TRUE(Shown("Shop/Congrats")) << "every completed video in the main menu congratulates";
        ButtonAt("Shop/Congrats/Box/Ok").Press();
    };

    // The first video is asked for while none is loaded: the selector stays, and asking again from
    // the shop changes nothing; the next completed video pays the coins once and counts once.
    ButtonAt(buttons[0]).Press();
    ASSERT_TRUE(shop::v);
    ButtonAt("MainPanel/Shop").Press();
    ButtonAt(buttons[1]).Press();
    EXPECT_TRUE(shop::v);
    complete();
    EXPECT_FALSE(shop::v);
    // Two requests were made but one video was completed, so the pay is 100 and not 200.
    EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 100);
    EXPECT_EQ(Prefs::GetInt(Keys::watchv), 1);
    EXPECT_EQ(Prefs::GetInt(Keys::WatchYes), 0) << "the menu or the shop counted it";

    for (int video = 2; video <= 3; ++video) {
        SCOPED_TRACE(video);
        for (const char* b : buttons) EXPECT_TRUE(ButtonAt(b).IsInteractable()) << b;
        // Video 2 uses the menu's button and video 3 the shop's, so both places are shown to pay
        // and to count towards the same limit.
        ButtonAt(buttons[video % 2]).Press();
        ASSERT_TRUE(shop::v);
        complete();
        EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 100 * video);
        EXPECT_EQ(Prefs::GetInt(Keys::watchv), video);
    }
    EXPECT_EQ(Prefs::GetInt(Keys::watchtime), 1);
    // The steps add up: 0, then 1 hour, then 22:59:59 more, which makes 23:59:59 since the third
    // video and leaves 0:0:1. The numbers are not padded with zeros, and the full day at the start
    // reads 23:59:59.
    const struct {
        TimeSpan later;
        const char* countdown;
    } steps[] = {{TimeSpan(), "23:59:59"},
                 {TimeSpan::FromHours(1), "23:0:0"},
                 {TimeSpan::FromParts(22, 59, 59), "0:0:1"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.countdown);
        clock = clock + step.later;
        h.Frame();
        for (const char* b : buttons) EXPECT_FALSE(ButtonAt(b).IsInteractable()) << b;
        for (const char* l : labels) {
            EXPECT_TRUE(Shown(l)) << l;
            EXPECT_EQ(At(l).GetComponent<Text>()->text, step.countdown) << l;
        }
        ButtonAt(buttons[0]).Press();
        EXPECT_FALSE(shop::v) << "a locked button asks for nothing";
    }
    // A day after the third video both open again and the count starts over.
    clock = clock + TimeSpan::FromSeconds(1);
    h.Frame();
    for (const char* b : buttons) EXPECT_TRUE(ButtonAt(b).IsInteractable()) << b;
    for (const char* l : labels) EXPECT_FALSE(Shown(l)) << l;
    EXPECT_EQ(Prefs::GetInt(Keys::watchv), 0);
    EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 300);
}

TEST_F(MainMenuTest, EveryButtonIsBoundAndThePanelsOpenAndClose) {
    OpenAsReturningPlayer();
    PassIntro();
    // Each row is a button, the panel it opens and the button that closes it; the shop has two
    // ways in.
    struct Case {
        const char* open;
        const char* panel;
        const char* close;
    } cases[] = {{"MainPanel/Shop", "Shop/Panel", "Shop/Panel/Box/Close"},
                 {"MainPanel/Balance/Add", "Shop/Panel", "Shop/Panel/Box/Close"},
                 {"MainPanel/RateUs", "RateUs", "RateUs/Box/Close"},
                 {"MainPanel/Reset", "ResetConfirm", "ResetConfirm/Box/Cancel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        ButtonAt(c.open).Press();
        EXPECT_TRUE(Shown(c.panel));
        ButtonAt(c.close).Press();
        EXPECT_FALSE(Shown(c.panel));
    }
    // The shop's notices, opened by the reward dispatch and the ad network, close with their button.
    ASSERT_TRUE(shop::ins);
    // No button in the menu opens these notices, so the test calls the shop's methods directly.
    shop::ins->congratsPnlOpen();
    EXPECT_TRUE(Shown("Shop/Congrats"));
    ButtonAt("Shop/Congrats/Box/Ok").Press();
    EXPECT_FALSE(Shown("Shop/Congrats"));
    shop::ins->ntLoaded();
    EXPECT_TRUE(Shown("Shop/NotLoaded"));
    ButtonAt("Shop/NotLoaded/Box/Ok").Press();
    EXPECT_FALSE(Shown("Shop/NotLoaded"));
    // A coin video asked for marks the next rewarded video as one.
    EXPECT_FALSE(shop::v);
    const int videosBefore = ads::AdsService::Current()->requests().rewardedLoads;
    shop::ins->watchvide();
    EXPECT_TRUE(shop::v);
    EXPECT_EQ(ads::AdsService::Current()->requests().rewardedLoads - videosBefore, 1);  // none loaded: asked
}

TEST_F(MainMenuTest, TheEntryLoadsTheMainMenuInTheBackground) {
    ASSERT_TRUE(h.OpenSceneText(
        R"({"objects": [{"name": "Entry", "components": [{"type": "GameLoading"}]}]})", "entry"))
        << h.lastError();
    GameLoading* loading = nullptr;
    // Keeps the component of the last root, which is enough because the scene above has a single
    // object.
    for (auto& root : h.rt().activeScene()->roots()) loading = root->GetComponent<GameLoading>();
    ASSERT_TRUE(loading);
    ASSERT_TRUE(loading->load());
    // A shared copy keeps the operation readable after the entry scene, and the component that
    // started it, have been replaced by the menu.
    std::shared_ptr<AsyncOperation> load = loading->load();
    EXPECT_FALSE(load->isDone());
    h.Frames(5);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(h.rt().activeScene()->name(), "mainmenu");
    EXPECT_EQ(h.rt().activeScene()->buildIndex(), 1);
}

}  // namespace
