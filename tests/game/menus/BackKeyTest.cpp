// The back key (Escape on a desktop, a phone's back button) on the committed menu scenes, pressed
// as the platform gives it: on each screen it does what the screen's back button does, over a popup
// it presses the popup's close, OK or cancel button (the topmost popup first), on the splash it
// skips only once skipping is allowed, and on the main menu's own panel, which has no way back, it
// does nothing at all.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/core/Prefs.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/menus/InApp.h"
#include "game/menus/shop.h"
#include "game/progress/Keys.h"

using namespace sling;

namespace menus_test {
namespace {

class BackKeyTest : public MenuTest {
protected:
    /// Escape down and up, a frame each, then the frame a scene switch asked for takes effect.
    /// Returns whether the UI took the key.
    bool Escape() {
        h.KeyDown(static_cast<int>(KeyCode::Escape));
        h.Frame();
        const bool used = EventSystem::KeyUsed(KeyCode::Escape);
        h.KeyUp(static_cast<int>(KeyCode::Escape));
        h.Frame();
        h.Frame();
        return used;
    }
    void Open(const char* scene) {
        ASSERT_TRUE(h.OpenScene(scene)) << h.lastError();
        h.Frame();
    }
    /// The main menu as a returning player sees it once the intro bar has filled.
    void OpenMainMenu() {
        Prefs::SetInt(Keys::PrivacyPolicy, 1);
        Prefs::SetInt(Keys::TutorialOverlay, 1);
        Open("mainmenu");
        h.RunSeconds(2.0f);
        ASSERT_TRUE(Shown("Canvas/MainPanel"));
    }
    void Show(const std::string& path) { At(path).SetActive(true); }
};

TEST_F(BackKeyTest, EachScreenGoesWhereItsBackButtonLeads) {
    struct Case {
        const char* screen;
        const char* scene;
        int mode;           ///< the stored mode (the level selection shows its panel)
        const char* shown;  ///< a panel brought up first by its button, or null
        const char* back;   ///< the scene its back button loads
    } cases[] = {
        {"the car picker", "inapp", 0, nullptr, "mainmenu"},
        {"the sling picker", "inapp", 0, "Canvas/CarPanel/Select", "mainmenu"},
        {"the mode choice", "modes", 0, nullptr, "inapp"},
        {"the jungle levels", "levelselection", 0, nullptr, "modes"},
        {"the city levels", "levelselection", 1, nullptr, "modes"},
        {"the beach levels", "levelselection", 2, nullptr, "modes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        Prefs::SetInt(Keys::mode, c.mode);
        Open(c.scene);
        if (c.shown) {
            ASSERT_TRUE(Tap(c.shown));
        }
        EXPECT_TRUE(Escape());
        EXPECT_EQ(SceneName(), c.back);
    }
}

TEST_F(BackKeyTest, OverAPopupItPressesThePopupsOwnButton) {
    struct Case {
        const char* popup;
        const char* scene;
        std::function<void()> open;
        const char* closed;     ///< hidden by the back key
        const char* stays;      ///< still up after it, or null
        const char* pressable;  ///< a button of the screen below that takes taps again, or null
    };
    const std::vector<Case> cases = {
        {"the coin shop", "mainmenu", [this] { ASSERT_TRUE(Tap("Canvas/MainPanel/Shop")); },
         "Canvas/Shop/Panel", nullptr, "Canvas/MainPanel/RateUs"},
        {"rate us", "mainmenu", [this] { ASSERT_TRUE(Tap("Canvas/MainPanel/RateUs")); }, "Canvas/RateUs",
         nullptr, nullptr},
        {"the reset confirmation", "mainmenu", [this] { ASSERT_TRUE(Tap("Canvas/MainPanel/Reset")); },
         "Canvas/ResetConfirm", nullptr, nullptr},
        {"the time reward's frame", "mainmenu", [this] { ASSERT_TRUE(Tap("Canvas/MainPanel/TimeReward")); },
         "Canvas/TimeRewardFrame", nullptr, nullptr},
        {"the congratulations over the shop", "mainmenu",
         [this] {
             ASSERT_TRUE(Tap("Canvas/MainPanel/Shop"));
             shop::ins->congratsPnlOpen();
         },
         "Canvas/Shop/Congrats", "Canvas/Shop/Panel", nullptr},
        {"the no-video notice", "mainmenu", [] { shop::ins->ntLoaded(); }, "Canvas/Shop/NotLoaded", nullptr,
         nullptr},
        {"the upgrade popup", "inapp", [this] { ASSERT_TRUE(Tap("Canvas/CarPanel/Upgrade")); },
         "Canvas/UpgradePopup", nullptr, nullptr},
        {"the upgrade's no-coins notice over it", "inapp",
         [this] {
             ASSERT_TRUE(Tap("Canvas/CarPanel/Upgrade"));
             ASSERT_TRUE(Tap("Canvas/UpgradePopup/Box/Details/Car0/Buy"));
         },
         "Canvas/UpgradePopup/ShopPanel", "Canvas/UpgradePopup", nullptr},
        {"the car's no-cash panel", "inapp",
         [this] {
             ASSERT_TRUE(Tap("Canvas/CarPanel/Next"));
             ASSERT_TRUE(Tap("Canvas/CarPanel/Unlock"));
         },
         "Canvas/NoCashPanel", nullptr, "Canvas/CarPanel/Prev"},
        {"the sling's no-cash panel", "inapp",
         [this] {
             ASSERT_TRUE(Tap("Canvas/CarPanel/Select"));
             ASSERT_TRUE(Tap("Canvas/SlingPanel/Next"));
             ASSERT_TRUE(Tap("Canvas/SlingPanel/Unlock"));
         },
         "Canvas/SlingNoCashPanel", nullptr, "Canvas/SlingPanel/Prev"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        Prefs::DeleteAll();
        if (std::string(c.scene) == "mainmenu")
            OpenMainMenu();
        else
            Open(c.scene);
        c.open();
        ASSERT_TRUE(Shown(c.closed));
        EXPECT_TRUE(Escape());
        EXPECT_EQ(SceneName(), c.scene) << "the popup closes; the screen stays";
        EXPECT_FALSE(Shown(c.closed));
        if (c.stays) {
            EXPECT_TRUE(Shown(c.stays));
        }
        if (c.pressable) {
            EXPECT_TRUE(Tap(c.pressable)) << "the screen takes input again";
        }
        if (std::string(c.scene) == "mainmenu") {
            EXPECT_EQ(Prefs::GetInt(Keys::PrivacyPolicy), 1) << "nothing was reset";
        }
    }
}

TEST_F(BackKeyTest, TheMainPanelHasNoWayBackSoItDoesNothing) {
    OpenMainMenu();
    EXPECT_FALSE(Escape()) << "the key stays the game's";
    EXPECT_EQ(SceneName(), "mainmenu");
    EXPECT_FALSE(Platform::QuitRequested());
    for (const char* popup :
         {"Canvas/Shop/Panel", "Canvas/RateUs", "Canvas/ResetConfirm", "Canvas/TimeRewardFrame"})
        EXPECT_FALSE(Shown(popup)) << popup;
    // The prompts that wait for their one answer keep it waiting.
    Prefs::DeleteAll();
    Open("mainmenu");
    ASSERT_TRUE(Shown("Canvas/Privacy"));
    EXPECT_FALSE(Escape());
    EXPECT_TRUE(Shown("Canvas/Privacy"));
    ASSERT_TRUE(Tap("Canvas/Privacy/Box/Accept"));
    h.RunSeconds(2.0f);
    ASSERT_TRUE(Shown("Canvas/MainPanel/Tutorial"));
    EXPECT_FALSE(Escape());
    EXPECT_TRUE(Shown("Canvas/MainPanel/Tutorial"));
    EXPECT_EQ(Prefs::GetInt(Keys::TutorialOverlay), 0);
}

TEST_F(BackKeyTest, TheSplashSkipsOnlyOnceSkippingIsAllowed) {
    Open("entry");
    h.RunSeconds(1.0f);
    EXPECT_FALSE(Escape()) << "the skip button has not come up";
    h.RunSeconds(1.1f);
    EXPECT_EQ(SceneName(), "entry") << "a skip would have ended the splash by now";
    ASSERT_TRUE(Shown("Canvas/Skip"));
    EXPECT_TRUE(Escape());
    h.RunSeconds(1.0f);
    EXPECT_EQ(SceneName(), "mainmenu") << "skipped: the title's own end is seconds away";
}

}  // namespace
}  // namespace menus_test
