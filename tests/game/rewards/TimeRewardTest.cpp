// The time reward, as the boot prefab authors it: the countdown from the first object's creation, the
// claim (coins, the next and longer wait, the button and caption), the countdown text, the single
// instance across scene loads, the canvas shown only in the main menu while asked for, and the music
// source following "Music" every frame in every scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/DateTime.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/GameTypes.h"
#include "game/progress/Keys.h"
#include "game/rewards/TimeReward.h"
#include "support/Harness.h"

using namespace sling;

namespace {

class TimeRewardTest : public test::HarnessTest {
protected:
    TimeRewardTest() : HarnessTest(test::InMemoryPrefs()) {
        RegisterGameTypes();
        DateTime::SetClockOverride([this] { return now; });
    }
    ~TimeRewardTest() override { DateTime::SetClockOverride({}); }

    /// The persistent services, copied as the game does before its first scene.
    TimeReward* Boot() {
        std::string error;
        boot_ = Prefab::LoadFile("scenes/boot.prefab.json", error);
        if (!boot_) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        GameObject* services = Instantiate(boot_->root());
        DontDestroyOnLoad(services);
        return services->transform()->Find("TimeReward")->gameObject()->GetComponent<TimeReward>();
    }
    /// Opens an empty scene called `name` (the time reward survives the switch).
    void Scene(const std::string& name) { ASSERT_TRUE(h.OpenSceneText(R"({"objects": []})", name)); }

    Image& buttonImage(TimeReward& t) { return *t.claimButtom->GetComponent<Image>(); }
    Animator& captionAnimator(TimeReward& t) { return *t.buttonText->GetComponent<Animator>(); }

    DateTime now{2026, 3, 14, 9, 0, 0};
    std::shared_ptr<Prefab> boot_;
};

TEST_F(TimeRewardTest, WaitsGrowByThreeAfterEveryClaim) {
    Scene("mainmenu");
    TimeReward* t = Boot();
    ASSERT_TRUE(t);
    ASSERT_EQ(t->timeUnit, TimeReward::TimeUnit::Min);
    ASSERT_EQ(t->timeCounter, 5);
    EXPECT_EQ(TimeReward::instance.Get(), t);
    EXPECT_EQ(t->targetTime, now + TimeSpan::FromMinutes(5));  // counted from the creation

    int wait = 5;
    for (int claim = 1; claim <= 3; ++claim) {
        SCOPED_TRACE(claim);
        // Counting down: a second before the wait is over.
        now = t->targetTime - TimeSpan::FromSeconds(1);
        h.Frame();
        EXPECT_FALSE(t->claimButtom->interactable);
        EXPECT_TRUE(t->filldumy->activeSelf());
        EXPECT_EQ(t->displayText->text, "0 : 1");
        // The wait is over.
        now = t->targetTime;
        h.Frame();
        EXPECT_TRUE(t->claimButtom->interactable);
        EXPECT_EQ(buttonImage(*t).sprite, t->timeon);
        EXPECT_FALSE(t->filldumy->activeSelf());
        EXPECT_EQ(t->displayText->text, "");
        EXPECT_EQ(t->buttonText->text, "");
        EXPECT_TRUE(captionAnimator(*t).enabled());

        t->ClaimReward();
        wait += 3;
        EXPECT_EQ(t->timeCounter, wait);
        EXPECT_EQ(t->targetTime, now + TimeSpan::FromMinutes(wait));
        EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 100 * claim);
        EXPECT_EQ(t->myScore->text, std::to_string(100 * claim));
        EXPECT_FALSE(t->claimButtom->interactable);
        EXPECT_EQ(buttonImage(*t).sprite, t->timeoff);
        EXPECT_EQ(t->buttonText->text, "Available after");
        EXPECT_FALSE(captionAnimator(*t).enabled());
        EXPECT_TRUE(t->filldumy->activeSelf());
        ASSERT_EQ(t->rewardsource->voices().oneShots().size(), static_cast<size_t>(claim));
        EXPECT_EQ(t->rewardsource->voices().oneShots().back().clip, t->rewardsound);
    }
    EXPECT_EQ(wait, 14);  // 5, 8, 11, 14 minutes
}

TEST_F(TimeRewardTest, CountdownShowsMinutesAndSecondsOnly) {
    struct Case {
        TimeSpan left;
        const char* text;
    } cases[] = {
        {TimeSpan::FromParts(1, 2, 5), "2 : 5"},  // no hours, no leading zeros
        {TimeSpan::FromParts(0, 10, 0), "10 : 0"},
        {TimeSpan::FromMilliseconds(59'999), "0 : 59"},
    };
    TimeReward* t = Boot();
    ASSERT_TRUE(t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TimeReward::CountdownText(c.left), c.text);
        t->targetTime = now + c.left;
        h.Frame();
        EXPECT_EQ(t->displayText->text, c.text);
        EXPECT_EQ(t->remainingTime, c.left);
    }
}

TEST_F(TimeRewardTest, ClaimButtonPaysWhenTappedInTheMainMenu) {
    Scene("mainmenu");
    TimeReward* t = Boot();
    ASSERT_TRUE(t);
    now = now + TimeSpan::FromMinutes(6);
    t->timeOkNow = true;
    h.Frame();
    ASSERT_TRUE(t->GetComponent<Canvas>()->enabled());
    // The claim button's centre: the panel sits 140 units in from the left edge, mid-height, and
    // the button 10 above the panel's centre.
    h.PointerDown(140, 370);
    h.Frame();
    h.PointerUp(140, 370);
    h.Frame();
    EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 100);
    EXPECT_EQ(t->timeCounter, 8);
    // Tapped again while it counts down: nothing.
    h.PointerDown(140, 370);
    h.Frame();
    h.PointerUp(140, 370);
    h.Frame();
    EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 100);
}

TEST_F(TimeRewardTest, SecondObjectRemovesItselfAndTheFirstKeepsItsCountdown) {
    TimeReward* first = Boot();
    ASSERT_TRUE(first);
    const DateTime target = first->targetTime;
    Prefs::SetInt(Keys::TotalModeSCore, 40);
    now = now + TimeSpan::FromMinutes(3);
    // Re-entering a scene that holds a time-reward object makes a second one.
    GameObject* again = Instantiate(boot_->root()->transform()->Find("TimeReward")->gameObject());
    TimeReward* second = again->GetComponent<TimeReward>();
    EXPECT_EQ(second->myScore->text, "40");  // it still shows the balance once
    Ref<GameObject> gone(again);
    h.Frame();
    EXPECT_FALSE(gone);
    EXPECT_EQ(TimeReward::instance.Get(), first);
    EXPECT_EQ(first->targetTime, target);
    // And across a scene switch the first one lives on.
    Scene("levelselection");
    EXPECT_EQ(TimeReward::instance.Get(), first);
    EXPECT_EQ(first->targetTime, target);
}

TEST_F(TimeRewardTest, CanvasOnlyInTheMainMenuWhileAskedFor) {
    struct Case {
        const char* scene;
        bool timeOkNow, shown;
    } cases[] = {
        {"mainmenu", true, true},
        {"mainmenu", false, false},
        {"mainscene", true, false},
        {"levelselection", false, false},
    };
    TimeReward* t = Boot();
    ASSERT_TRUE(t);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.timeOkNow ? " asked" : ""));
        Scene(c.scene);
        t->timeOkNow = c.timeOkNow;
        h.Frame();
        EXPECT_EQ(t->GetComponent<Canvas>()->enabled(), c.shown);
    }
}

TEST_F(TimeRewardTest, MusicSourceFollowsTheMusicKeyEveryFrameInEveryScene) {
    TimeReward* t = Boot();
    ASSERT_TRUE(t);
    AudioSource& music = *t->mainscorce;
    ASSERT_EQ(&music, t->GetComponent<AudioSource>());  // the object's own source
    for (const char* scene : {"mainmenu", "mainscene", "levelselection"}) {
        SCOPED_TRACE(scene);
        Scene(scene);
        Prefs::SetInt(Keys::Music, 1);
        h.Frame();
        EXPECT_TRUE(music.enabled());
        music.clip = t->mainsceneaudio;
        music.Play();
        EXPECT_TRUE(music.isPlaying());
        Prefs::SetInt(Keys::Music, 0);  // the main menu's toggle turned off
        h.Frame();
        EXPECT_FALSE(music.enabled());
        EXPECT_FALSE(music.isPlaying());
    }
    // Only 1 of the stored values turns the music on; a store without the key (a fresh install,
    // before the main menu writes its toggle) plays it.
    Prefs::SetInt(Keys::Music, 2);
    h.Frame();
    EXPECT_FALSE(music.enabled());
    Prefs::DeleteKey(Keys::Music);
    h.Frame();
    EXPECT_TRUE(music.enabled());
}

TEST_F(TimeRewardTest, TheGameplaySceneStartsItsMusicUnlessItIsSwitchedOff) {
    struct Case {
        const char* name;
        int music;  ///< the stored "Music"; -1 for none
        bool plays;
    };
    const Case cases[] = {{"fresh store", -1, true}, {"toggle on", 1, true}, {"toggle off", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeReward::instance = nullptr;  // a new run of the game: its own services
        Prefs::DeleteAll();
        if (c.music >= 0) Prefs::SetInt(Keys::Music, c.music);
        Scene("entry");
        TimeReward* t = Boot();
        ASSERT_TRUE(t);
        h.Frame();  // the entry scene's frame: the services have switched the music by now
        h.ClearLog();
        ASSERT_TRUE(h.OpenSceneFile("scenes/mainscene.scene.json")) << h.lastError();
        h.Frames(3);
        AudioSource& music = *t->mainscorce;
        EXPECT_EQ(music.clip, t->mainsceneaudio) << "the clip is set either way";
        EXPECT_EQ(music.enabled(), c.plays);
        EXPECT_EQ(music.isPlaying(), c.plays);
        EXPECT_FALSE(h.Logged("plays nothing")) << h.LogText();
        DestroyImmediate(t->transform()->parent()->gameObject());
    }
}

TEST_F(TimeRewardTest, ShowAndHideOperationsAndSortingOrder) {
    TimeReward* t = Boot();
    ASSERT_TRUE(t);
    GameObject& button = *t->claimButtom->gameObject();
    t->HideTimeReward();
    EXPECT_FALSE(button.activeSelf());
    t->ShowTimeRewardCanvas();
    EXPECT_TRUE(button.activeSelf());
    t->HideTimerewarddelegate();  // the callbacks other parts invoke directly
    EXPECT_FALSE(button.activeSelf());
    t->ShowTimerewarddelegate();
    EXPECT_TRUE(button.activeSelf());
    t->hidescore();
    EXPECT_EQ(t->GetComponent<Canvas>()->sortingOrder, 0);
    t->hidescore1();
    EXPECT_EQ(t->GetComponent<Canvas>()->sortingOrder, 1);
}

TEST_F(TimeRewardTest, EmptyFieldsAreSaidOnceAndSkipped) {
    ASSERT_TRUE(
        h.OpenSceneText(R"({"objects": [{"name": "Bare", "components": [{"type": "TimeReward"}]}]})"));
    TimeReward* t = TimeReward::instance.Get();
    ASSERT_TRUE(t);
    h.Frames(5);
    t->ClaimReward();
    h.Frames(5);
    EXPECT_EQ(h.CountLogged("filldumy is not set"), 1) << h.LogText();
    EXPECT_EQ(h.CountLogged("myScore is not set"), 1) << h.LogText();
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
    EXPECT_EQ(t->timeCounter, 3);  // the claim itself went through
}

}  // namespace
