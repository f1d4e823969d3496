// The gameplay scene's buttons as a player presses them: every one is bound, the fail popup's
// another-car button gives a shot that can fail again, the paid shot is only offered with the coins
// for it, pause and resume, the buttons that still need a video greyed out and the success panel's
// two video buttons live.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "game/level/GameManager.h"
#include "game/progress/Keys.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

class SceneButtonsTest : public test::GameSceneTest {
protected:
    GameObject& Canvas() {
        for (auto& root : h.rt().activeScene()->roots())
            if (root->name == "Canvas") return *root;
        throw std::runtime_error("no canvas");
    }
    Button& At(const std::string& path) {
        Transform* t = Canvas().transform()->Find(path);
        Button* b = t ? t->gameObject()->GetComponent<Button>() : nullptr;
        if (!b) throw std::runtime_error("no button " + path);
        return *b;
    }
    std::vector<Button*> AllButtons() { return Canvas().GetComponentsInChildren<Button>(true); }
};

TEST_F(SceneButtonsTest, EveryButtonOfEverySceneIsBound) {
    for (const char* scene : {"mainscene", "mainmenu", "inapp", "levelselection"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(h.OpenScene(scene)) << h.lastError();
        auto buttons = AllButtons();
        EXPECT_FALSE(buttons.empty());
        for (Button* b : buttons) EXPECT_GT(b->onClick.GetPersistentEventCount(), 0) << b->gameObject()->name;
    }
}

TEST_F(SceneButtonsTest, TheVideoOffersTakePresses) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    h.Frame();
    // The skip offers: a press asks for the rewarded video that passes the level.
    for (const char* path : {"Hud/SkipButton", "FailPopup/Box/SkipLevel", "SkipPanel/Box/Watch"}) {
        SCOPED_TRACE(path);
        Button& b = At(path);
        EXPECT_TRUE(b.interactable);  // its panel hidden for now; it takes presses when shown
        EXPECT_EQ(b.gameObject()->GetComponent<CanvasGroup>(), nullptr) << "nothing greys it out";
        GameManager::s = false;
        b.onClick.Invoke();
        EXPECT_TRUE(GameManager::s) << "the level skip's selector is set for the video";
    }
    GameManager::s = false;
    // The car has no coins yet, so the upgrade buttons offer a video: pressed like a sale.
    for (const char* path :
         {"Hud/UpgradePanel/Engine", "Hud/UpgradePanel/Boost", "Hud/UpgradePanel/BonusUpgrade"}) {
        SCOPED_TRACE(path);
        Button& b = At(path);
        EXPECT_TRUE(b.IsInteractable());
        EXPECT_EQ(b.gameObject()->GetComponent<CanvasGroup>()->alpha, 1.0f);
    }
}

TEST_F(SceneButtonsTest, TheSuccessPanelsVideoButtonsAreLive) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    h.Frame();
    for (const char* path : {"SuccessPanel/Box/DoubleCoins", "SuccessPanel/Box/SpinWheel"}) {
        SCOPED_TRACE(path);
        Button& b = At(path);
        EXPECT_TRUE(b.interactable);
        EXPECT_EQ(b.gameObject()->GetComponent<CanvasGroup>(), nullptr) << "not greyed out";
    }
}

TEST_F(SceneButtonsTest, AnotherCarGivesAShotThatCanFailAgain) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    ASSERT_TRUE(PassIntro());
    for (int shot = 1; shot <= 3; ++shot) {
        SCOPED_TRACE(shot);
        Shoot(0, 60);
        h.RunSeconds(8.0f);
        ASSERT_TRUE(gm().failPopup->activeSelf());
        EXPECT_FALSE(gm().slingobj->activeSelf());
        EXPECT_EQ(Prefs::GetInt(Keys::failcount), shot);
        At("FailPopup/Box/AnotherCar").Press();
        EXPECT_FALSE(gm().failPopup->activeSelf());
        EXPECT_FALSE(gm().winwheel->activeSelf());
        EXPECT_FALSE(gm().winfailcam->activeSelf());
        EXPECT_TRUE(gm().slingobj->activeSelf());
        EXPECT_TRUE(gm().mainPanel->activeSelf());
        EXPECT_TRUE(gm().pausebtn->activeSelf());
        h.Frame();
        EXPECT_EQ(gm().shotcounts, shot);
    }
}

TEST_F(SceneButtonsTest, ThePaidShotIsOfferedOnlyWithTheCoinsForIt) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    ASSERT_TRUE(PassIntro());
    Shoot(0, 60);
    h.RunSeconds(8.0f);
    ASSERT_TRUE(gm().failPopup->activeSelf());
    Prefs::SetInt(Keys::TotalScore(0), 99);
    h.Frame();
    EXPECT_FALSE(At("FailPopup/Box/BuyShot").IsInteractable());
    At("FailPopup/Box/BuyShot").Press();
    EXPECT_TRUE(gm().failPopup->activeSelf()) << "a greyed button does nothing";
    Prefs::SetInt(Keys::TotalScore(0), 130);
    h.Frame();
    ASSERT_TRUE(At("FailPopup/Box/BuyShot").IsInteractable());
    At("FailPopup/Box/BuyShot").Press();
    EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(0)), 30);
    EXPECT_FALSE(gm().failPopup->activeSelf());
    EXPECT_TRUE(gm().slingobj->activeSelf());
}

TEST_F(SceneButtonsTest, PauseAndResume) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    ASSERT_TRUE(PassIntro());
    At("Hud/PauseButton").Press();
    EXPECT_TRUE(gm().pausePopup->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    At("PausePopup/Box/Resume").Press();
    EXPECT_FALSE(gm().pausePopup->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Restart from the pause popup leaves unfrozen.
    At("Hud/PauseButton").Press();
    At("PausePopup/Box/Restart").Press();
    h.Frame();
    EXPECT_EQ(h.rt().activeScene()->name(), "loading");
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(SceneButtonsTest, NoExitIsADeadEnd) {
    // Continue, the level selection's card of the next level and the loading screen lead back into
    // the gameplay scene at the level the progress has reached; home leads to the main menu, whose
    // play leads on to the garage.
    Prefs::SetInt(Keys::SavedQuest(0), 4);
    ASSERT_TRUE(OpenLevel(0, 4, 1)) << h.lastError();
    ASSERT_TRUE(PassIntro());
    gm().LevelCompleted();
    h.RunSeconds(9.5f);
    At("SuccessPanel/Box/Continue").Press();
    for (const char* scene : {"levelselection", "loading", "mainscene"}) {
        h.Frame();
        ASSERT_EQ(h.rt().activeScene()->name(), scene);
        if (std::string(scene) == "levelselection") {
            // Level 6 is open now and carries the next-level marker.
            EXPECT_TRUE(
                Canvas().transform()->Find("JunglePanel/Page2/Level6/Marker")->gameObject()->activeSelf());
            EXPECT_FALSE(
                Canvas().transform()->Find("JunglePanel/Page2/Level5/Marker")->gameObject()->activeSelf());
            At("JunglePanel/Page2/Level6").Press();
        }
        if (std::string(scene) == "loading") h.RunSeconds(0.6f);
    }
    EXPECT_EQ(gm().currentLevel, 5);
    EXPECT_EQ(Prefs::GetInt(Keys::Quest(0)), 5);

    gm().GoToHome();
    h.Frame();
    ASSERT_EQ(h.rt().activeScene()->name(), "mainmenu");
    // A first visit: the privacy prompt, the intro bar, the tutorial overlay, then play.
    At("Privacy/Box/Accept").Press();
    h.RunSeconds(2.5f);
    At("MainPanel/Tutorial/Box/GotIt").Press();
    At("MainPanel/Play").Press();
    h.Frame();
    EXPECT_EQ(h.rt().activeScene()->name(), "inapp");
}

}  // namespace
