// The mode selection and the mode background selector: the mode cards store their mode, name it to
// analytics and open the level selection; the screen and the selector clear "GameRestarted_" and ask
// for the top banner; the selector shows the stored mode's world and leaves the canvases as they
// are for any other value; the sibling games' buttons are greyed.
#include <string>
#include <vector>

#include "engine/core/Prefs.h"
#include "engine/ui/Canvas.h"
#include "game/ads/MediationManager.h"
#include "game/menus/modes.h"
#include "game/progress/Keys.h"
#include "support/RecordedEvents.h"
#include "tests/game/menus/MenuTest.h"

using namespace sling;

namespace {

class ModesTest : public test::MenuTest {};

TEST_F(ModesTest, EachCardStoresItsModeAndOpensTheLevelSelection) {
    struct Case {
        const char* card;
        int mode;
        const char* name;
    } cases[] = {{"Jungle", 0, "Jungle"}, {"City", 1, "City"}, {"Beach", 2, "Beach"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        Prefs::SetInt(Keys::mode, 7);
        Prefs::SetInt(Keys::GameRestarted_, 1);
        ASSERT_TRUE(h.OpenScene("modes")) << h.lastError();
        EXPECT_EQ(Prefs::GetInt(Keys::GameRestarted_), 0) << "the next level starts fresh";
        h.ClearLog();
        Press(std::string("Canvas/") + c.card);
        EXPECT_EQ(Prefs::GetInt(Keys::mode), c.mode);
        EXPECT_EQ(sling::test::LastRecordedEventTexts(h.dataDir(), 1),
                  std::vector<std::string>{std::string("custom Mode_Selected Name=\"") + c.name + "\""});
        h.Frame();
        EXPECT_EQ(sceneName(), "levelselection");
    }
}

TEST_F(ModesTest, BackLeadsToTheGarage) {
    ASSERT_TRUE(h.OpenScene("modes")) << h.lastError();
    Press("Canvas/Back");
    h.Frame();
    EXPECT_EQ(sceneName(), "inapp");
}

TEST_F(ModesTest, TheScreenAndTheSelectorAskForTheTopBanner) {
    for (const char* scene : {"modes", "levelselection"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(h.OpenSceneText(
            R"({"objects": [{"name": "Ads", "components": [{"type": "MediationManager"}]}]})", "boot"));
        // The ad manager keeps itself across scene loads.
        GameObject* ads = MediationManager::Instance->gameObject();
        h.ClearLog();
        ASSERT_TRUE(h.OpenScene(scene)) << h.lastError();
        ASSERT_NE(MediationManager::Instance->bannerView0, nullptr);  // the first ask creates it
        EXPECT_EQ(MediationManager::Instance->bannerView0->position(), sling::ads::AdPosition::Top);
        Destroy(ads);
        h.Frame();
    }
}

class ModeBackgroundTest : public test::MenuTest {
protected:
    /// A selector over three canvases authored on (true) or off.
    void Open(bool jungle, bool city, bool beach) {
        auto canvas = [](const char* name, bool on) {
            return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform"},
                {"type": "Canvas", "enabled": )" +
                   (on ? "true" : "false") + "}]}";
        };
        std::string scene = R"({"objects": [)" + canvas("Jungle", jungle) + "," + canvas("City", city) + "," +
                            canvas("Beach", beach) +
                            R"(, {"name": "Selector", "components": [{"type": "modeon",
                "citybg": "City#Canvas", "beachbg": "Beach#Canvas", "jungle": "Jungle#Canvas"}]}]})";
        ASSERT_TRUE(h.OpenSceneText(scene)) << h.lastError();
    }
    std::vector<bool> Shown() {
        return {Get<Canvas>("Jungle").enabled(), Get<Canvas>("City").enabled(),
                Get<Canvas>("Beach").enabled()};
    }
};

TEST_F(ModeBackgroundTest, ShowsTheWorldOfTheStoredModeOnly) {
    struct Case {
        int mode;  ///< -100: no key
        std::vector<bool> authored, shown;
    } cases[] = {
        {-100, {false, true, true}, {true, false, false}},  // absent reads mode 0
        {0, {false, true, false}, {true, false, false}},
        {1, {true, false, true}, {false, true, false}},
        {2, {true, true, false}, {false, false, true}},
        {3, {false, true, true}, {false, true, true}},  // not a mode: as authored
        {-1, {true, false, true}, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        Prefs::DeleteAll();
        if (c.mode != -100) Prefs::SetInt(Keys::mode, c.mode);
        Prefs::SetInt(Keys::GameRestarted_, 1);
        Open(c.authored[0], c.authored[1], c.authored[2]);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Prefs::GetInt(Keys::GameRestarted_), 0);
    }
}

TEST_F(ModeBackgroundTest, TheSiblingGamesButtonsAreGreyedAndOnlySaySo) {
    Prefs::SetInt(Keys::mode, 1);
    ASSERT_TRUE(h.OpenScene("levelselection")) << h.lastError();
    for (const char* button : {"Canvas/MoreGames/Zorbit", "Canvas/MoreGames/Mirrel"}) {
        SCOPED_TRACE(button);
        EXPECT_FALSE(Get<Button>(button).interactable);
        EXPECT_LT(Get<CanvasGroup>(button).alpha, 1.0f);
    }
    modeon& selector = Get<modeon>("ModeBackground");
    h.ClearLog();
    selector.crospromozorbit1();
    selector.crospromomirrel();
    EXPECT_EQ(h.CountLogged("no store page of a sibling game"), 2);
    EXPECT_EQ(sceneName(), "levelselection");
}

}  // namespace
