// The reward dispatch of a completed rewarded video, on the committed scenes: every set selector
// granted in its order by one video, the upgrade values by the stored level (and a mode without
// keys), the coin shop's congratulations in the main menu only, a selector left set while no video
// was ready granted by the next one, and selectors that outlive their scene (skipped where their
// component is gone, cleared, their store writes kept).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/MediationManager.h"
#include "game/ads/RewardDispatch.h"
#include "game/level/GameManager.h"
#include "game/menus/car_upgrade_new.h"
#include "game/menus/shop.h"
#include "game/progress/Keys.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

class RewardDispatchTest : public test::GameSceneTest {
protected:
    RewardDispatchTest() : GameSceneTest(test::InMemoryPrefs()) {}

    /// The ad manager of the boot services, which outlives every scene.
    MediationManager& Ads() {
        if (!MediationManager::Instance) {
            GameObject* holder = GameObject::Create("Ads");
            holder->AddComponent<MediationManager>();
            DontDestroyOnLoad(holder);
        }
        return *MediationManager::Instance;
    }
    /// The gameplay scene of mode 0, level 3, car 1, with coins on the menus' balance.
    void Level() {
        Prefs::SetInt(Keys::TotalModeSCore, 1000);
        ASSERT_TRUE(OpenLevel(0, 3, 1)) << h.lastError();
        h.Frame();
        ASSERT_TRUE(GameManager::instance);
        ASSERT_TRUE(car_upgrade_new::instance);
        ASSERT_TRUE(car_Boost_upgrade_new1::instance);
    }
    void Scene(const std::string& name, const std::string& objects = "[]") {
        ASSERT_TRUE(h.OpenSceneText(R"({"objects": )" + objects + "}", name)) << h.lastError();
    }
    static Button& ButtonOf(const Ref<GameObject>& o) { return *o->GetComponent<Button>(); }
    /// The lines the dispatch writes, in order.
    std::vector<std::string> DispatchLines() const {
        std::vector<std::string> out;
        for (const auto& l : h.logLines())
            if (l.text == "completedvideo" || l.text.rfind("HandleUserEarnedReward", 0) == 0)
                out.push_back(l.text);
        return out;
    }
    static std::string Skip(const char* selector, const char* what) {
        return std::string("HandleUserEarnedReward: ") + selector + " granted without " + what +
               " (not in this scene); that part is skipped";
    }
};

TEST_F(RewardDispatchTest, OneVideoGrantsEverySetSelectorInOrder) {
    Level();
    MediationManager& ads = Ads();
    GameManager& level = gm();
    // The doubled coins come before the coin video's: the level's label shows the balance after
    // the first hundred only.
    ads.doubleCoins = true;
    shop::v = true;
    ads.HandleUserEarnedReward();
    EXPECT_EQ(level.scoretextt->text, "1100");
    EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 1200);
    EXPECT_EQ(Prefs::GetInt(Keys::WatchYes), 1);

    const int savedQuest = Prefs::GetInt(Keys::SavedQuest(0));
    ads.doubleCoins = ads.EngineCar = ads.BoostCar = ads.Wheel = true;
    shop::v = true;
    GameManager::s = true;
    level.spinwheel = true;
    car_Boost_upgrade_new1::instance->score = 77;
    h.ClearLog();

    ads.HandleUserEarnedReward();

    EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 1400);
    // The boost comes after the doubled coins: it puts its balance copy on the same label.
    EXPECT_EQ(level.scoretextt->text, "77");
    // 3: the level is passed, and the level selection loads after the handler.
    EXPECT_EQ(Prefs::GetInt(Keys::SavedQuest(0)), savedQuest + 1);
    // 5, 6: one level each for car 1 in mode 0, from 0.
    EXPECT_EQ(Prefs::GetInt("engine1"), 1);
    EXPECT_EQ(Prefs::GetFloat(Keys::newmotor), 50.0f);
    EXPECT_EQ(Prefs::GetInt("boost1"), 1);
    EXPECT_EQ(Prefs::GetFloat(Keys::newBost), 50.0f);
    EXPECT_EQ(car_upgrade_new::instance->levl_text->text, "1");
    EXPECT_EQ(car_Boost_upgrade_new1::instance->levl_text->text, "1");
    // 7: the wheel's flag.
    EXPECT_FALSE(level.spinwheel);
    // Every selector is cleared; nothing was missing, so the first line is the step-4 one.
    EXPECT_FALSE(ads.doubleCoins || ads.EngineCar || ads.BoostCar || ads.Wheel || shop::v || GameManager::s);
    std::vector<std::string> lines = DispatchLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "completedvideo") << h.LogText();
    h.Frame();
    EXPECT_EQ(h.rt().activeScene()->name(), "levelselection");
}

TEST_F(RewardDispatchTest, StepsRunInTheirOrderAndEachSaysWhatIsMissing) {
    // An empty scene has nothing any step shows on: the lines give the order of the steps.
    Scene("inapp");
    MediationManager& ads = Ads();
    ads.doubleCoins = ads.EngineCar = ads.BoostCar = ads.Wheel = true;
    shop::v = true;
    GameManager::s = true;
    h.ClearLog();
    ads.HandleUserEarnedReward();
    const std::vector<std::string> expected = {
        Skip("doubleCoins", "GameManager"),
        Skip("s", "GameManager"),
        "completedvideo",
        Skip("EngineCar", "car_upgrade_new"),
        Skip("BoostCar", "car_Boost_upgrade_new1"),
        Skip("Wheel", "a FortuneWheel"),
    };
    EXPECT_EQ(DispatchLines(), expected) << h.LogText();
}

TEST_F(RewardDispatchTest, TheVideoUpgradeFollowsTheStoredLevel) {
    struct Case {
        int stored;      ///< the level before the video
        float launch;    ///< the value written; 0: not written
        bool lastLevel;  ///< the button stops taking presses
    } cases[] = {
        {-1, 40, false}, {0, 50, false}, {1, 55, false}, {2, 60, false},
        {3, 65, false},  {4, 70, true},  {5, 0, false},
    };
    struct Kind {
        const char* name;
        bool MediationManager::*selector;
        const char* key;  ///< mode 0, car 1
        std::string_view launchKey;
        GameplayUpgrade* (*component)();
        Ref<GameObject> GameManager::*button;
    } kinds[] = {
        {"engine", &MediationManager::EngineCar, "engine1", Keys::newmotor,
         [] { return static_cast<GameplayUpgrade*>(car_upgrade_new::instance.Get()); },
         &GameManager::engineupdatebtn},
        {"boost", &MediationManager::BoostCar, "boost1", Keys::newBost,
         [] { return static_cast<GameplayUpgrade*>(car_Boost_upgrade_new1::instance.Get()); },
         &GameManager::boostupdatebtn},
    };
    Level();
    MediationManager& ads = Ads();
    for (const Kind& k : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(c.stored));
            GameplayUpgrade& upgrade = *k.component();
            Prefs::SetInt(k.key, c.stored);
            Prefs::SetFloat(k.launchKey, -7.0f);  // a value no level writes
            ButtonOf(gm().*k.button).interactable = true;
            upgrade.priceofme = 300 + c.stored;
            upgrade.score = 40 + c.stored;
            upgrade.pricetext->text = upgrade.scoretxt->text = "?";

            ads.*k.selector = true;
            ads.HandleUserEarnedReward();

            EXPECT_FALSE(ads.*k.selector);
            EXPECT_EQ(Prefs::GetFloat(k.launchKey), c.launch != 0 ? c.launch : -7.0f);
            EXPECT_EQ(Prefs::GetInt(k.key), c.stored + 1) << "the level rises by one, written or not";
            EXPECT_EQ(upgrade.levl_text->text, std::to_string(c.stored + 1));
            EXPECT_EQ(upgrade.pricetext->text, std::to_string(300 + c.stored));
            EXPECT_EQ(ButtonOf(gm().*k.button).interactable, !c.lastLevel);
            // Only the boost puts its balance copy on its label.
            EXPECT_EQ(upgrade.scoretxt->text,
                      k.launchKey == Keys::newBost ? std::to_string(40 + c.stored) : "?");
        }
    }
}

TEST_F(RewardDispatchTest, AModeWithoutKeysUpgradesFromLevelZeroAndStoresNothing) {
    Level();
    MediationManager& ads = Ads();
    Prefs::SetInt(Keys::mode, 3);
    std::set<std::string> before;
    for (const auto& e : Prefs::All()) before.insert(e.key);
    for (bool MediationManager::*selector : {&MediationManager::EngineCar, &MediationManager::BoostCar}) {
        ads.*selector = true;
        ads.HandleUserEarnedReward();
    }
    EXPECT_EQ(Prefs::GetFloat(Keys::newmotor), 50.0f);
    EXPECT_EQ(Prefs::GetFloat(Keys::newBost), 50.0f);
    EXPECT_EQ(car_upgrade_new::instance->levl_text->text, "1");
    EXPECT_EQ(car_Boost_upgrade_new1::instance->levl_text->text, "1");
    for (const char* key :
         {"engine1", "engine11", "engine21", "boost1", "boost11", "boost21", "engine31", "boost31"})
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
    for (const auto& e : Prefs::All()) {
        if (e.key != Keys::newmotor && e.key != Keys::newBost) {
            EXPECT_TRUE(before.count(e.key)) << e.key;
        }
    }
}

TEST_F(RewardDispatchTest, TheCongratulationsComeInTheMainMenuOnly) {
    // The same coin shop in a scene of each build index: only index 1 opens its panel, whatever
    // the video was asked for (here by nothing: the bonus upgrade sets no selector).
    const std::string shopScene = R"([
        {"name": "Shop", "components": [{"type": "shop", "congratsPnl": "Congrats"}]},
        {"name": "Congrats", "active": false}])";
    const struct {
        const char* scene;
        bool congratulates;
    } cases[] = {
        {"mainmenu", true}, {"entry", false}, {"inapp", false}, {"levelselection", false}, {"test", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Scene(c.scene, shopScene);
        const int coins = Prefs::GetInt(Keys::TotalModeSCore);
        h.ClearLog();
        Ads().HandleUserEarnedReward();
        EXPECT_EQ(DispatchLines(), std::vector<std::string>{"completedvideo"}) << h.LogText();
        EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), coins) << "no selector, no coins";
        bool shown = false;
        for (auto& root : h.rt().activeScene()->roots())
            if (root->name == "Congrats") shown = root->activeSelf();
        EXPECT_EQ(shown, c.congratulates);
    }
    // The main menu without its shop says so once and goes on.
    Scene("mainmenu");
    h.ClearLog();
    Ads().HandleUserEarnedReward();
    EXPECT_EQ(h.CountLogged("no coin shop in the main menu"), 1) << h.LogText();
}

TEST_F(RewardDispatchTest, ASelectorLeftSetByAMissingVideoIsGrantedByTheNextOne) {
    Level();
    MediationManager& ads = Ads();
    // The engine upgrade asks for a video while none is loaded: the selector stays set.
    car_upgrade_new& engine = *car_upgrade_new::instance;
    engine.score = 0;
    engine.UpgradeEngine();
    ASSERT_TRUE(ads.EngineCar);
    // The doubled coins ask for the next one, which is watched to the end.
    gm().coindublewatchvideo();
    ASSERT_TRUE(ads.doubleCoins);
    ads.HandleUserEarnedReward();
    EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 1100);
    EXPECT_EQ(Prefs::GetInt("engine1"), 1);
    EXPECT_EQ(Prefs::GetFloat(Keys::newmotor), 50.0f);
    EXPECT_FALSE(ads.EngineCar || ads.doubleCoins);
    // Each is granted once: the next video pays nothing of either.
    ads.HandleUserEarnedReward();
    EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 1100);
    EXPECT_EQ(Prefs::GetInt("engine1"), 1);
}

TEST_F(RewardDispatchTest, AStaleSelectorInAnotherSceneIsSkippedClearedAndKeepsItsStoreWrites) {
    Level();
    MediationManager& ads = Ads();
    // Asked for in the level while no video was ready; the player goes home.
    GameManager::s = true;
    ads.doubleCoins = ads.EngineCar = true;
    const int savedQuest = Prefs::GetInt(Keys::SavedQuest(0));
    const int currentLevel = Prefs::GetInt(Keys::CurrentLevel);
    Scene("mainmenu");
    ASSERT_FALSE(GameManager::instance) << "the level's components are gone with it";
    ASSERT_FALSE(car_upgrade_new::instance);
    h.ClearLog();

    // A coin video in the main menu.
    shop::v = true;
    ads.HandleUserEarnedReward();
    EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 1200) << "the doubled coins and the coin video's";
    EXPECT_EQ(Prefs::GetInt("engine1"), 1);
    EXPECT_EQ(Prefs::GetFloat(Keys::newmotor), 50.0f);
    EXPECT_EQ(Prefs::GetInt(Keys::SavedQuest(0)), savedQuest) << "no level is passed from the menu";
    EXPECT_EQ(Prefs::GetInt(Keys::CurrentLevel), currentLevel);
    EXPECT_EQ(h.CountLogged(Skip("doubleCoins", "GameManager")), 1);
    EXPECT_EQ(h.CountLogged(Skip("s", "GameManager")), 1);
    EXPECT_EQ(h.CountLogged(Skip("EngineCar", "car_upgrade_new")), 1);
    EXPECT_FALSE(GameManager::s || ads.doubleCoins || ads.EngineCar || shop::v);
    h.Frame();
    EXPECT_EQ(h.rt().activeScene()->name(), "mainmenu");

    // Back in a level later, a video asked for coins grants only the coins.
    ASSERT_TRUE(OpenLevel(0, 3, 1)) << h.lastError();
    h.Frame();
    h.ClearLog();
    shop::v = true;
    ads.HandleUserEarnedReward();
    EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 1300);
    EXPECT_EQ(Prefs::GetInt("engine1"), 1);
    EXPECT_EQ(Prefs::GetInt(Keys::SavedQuest(0)), savedQuest);
    EXPECT_EQ(DispatchLines(), std::vector<std::string>{"completedvideo"}) << h.LogText();
}

TEST(RewardDispatchTableTest, MapsTheStoredLevelToTheVideoValue) {
    const struct {
        int stored;
        float value;
        bool last;
    } rows[] = {{-1, 40, false}, {0, 50, false}, {1, 55, false},
                {2, 60, false},  {3, 65, false}, {4, 70, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stored);
        auto u = RewardDispatch::UpgradeByVideo(r.stored);
        ASSERT_TRUE(u);
        EXPECT_EQ(u->value, r.value);
        EXPECT_EQ(u->lastLevel, r.last);
    }
    for (int outside : {-2, 5, 6, 100}) EXPECT_FALSE(RewardDispatch::UpgradeByVideo(outside)) << outside;
}

}  // namespace
