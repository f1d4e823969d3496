// The gameplay scene's upgrade buttons before the shot: the level-to-multiplier table, the price
// rule by mode, what a purchase writes, the last level's button, the bonus kept per mode and level,
// the boost time the stored levels add, the video offer (pressed like a sale) and the
// top-level look of a level past the price list.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "engine/ads/AdsService.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Canvas.h"
#include "game/ads/MediationManager.h"
#include "game/level/GameManager.h"
#include "game/menus/car_upgrade_new.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"

using namespace sling;

namespace menus_test {
namespace {

const std::string kPanel = "Canvas/Hud/UpgradePanel/";

TEST(UpgradeTableTest, MapsEachNewLevelToItsMultiplier) {
    struct Row {
        int level;
        float engine, boostBought, boostByVideo;
    };
    const Row rows[] = {{1, 50, 60, 50}, {2, 55, 65, 55}, {3, 60, 70, 60}, {4, 65, 75, 65}, {5, 70, 80, 70}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        auto engine = UpgradeTable::Engine(r.level);
        auto bought = UpgradeTable::BoostBought(r.level);
        auto video = UpgradeTable::BoostByVideo(r.level);
        ASSERT_TRUE(engine && bought && video);
        EXPECT_EQ(engine->value, r.engine);
        EXPECT_EQ(bought->value, r.boostBought);
        EXPECT_EQ(video->value, r.boostByVideo);
        const bool last = r.level == 5;
        EXPECT_EQ(engine->lastLevel, last);
        EXPECT_EQ(bought->lastLevel, last);
        EXPECT_EQ(video->lastLevel, last);
    }
    for (int outside : {0, 6, -1, 100}) {
        SCOPED_TRACE(outside);
        EXPECT_FALSE(UpgradeTable::Engine(outside));
        EXPECT_FALSE(UpgradeTable::BoostBought(outside));
        EXPECT_FALSE(UpgradeTable::BoostByVideo(outside));
    }
}

class GameplayUpgradeTest : public MenuTest {
protected:
    /// The car's balance for the level, through its slot (the level restores it from there).
    static void CarCoins(int mode, int car, int coins) { Prefs::SetInt(*Keys::TempCar(mode, car), coins); }
    /// The level with the intro met, so its buttons can be tapped (the intro covers them).
    bool Open(int mode, int level, int car = 0) { return OpenLevel(mode, level, car) && PassIntro(); }
    /// The level as it starts, with the intro still running.
    bool Start(int mode, int level) {
        if (!OpenLevel(mode, level, 0)) return false;
        h.Frame();
        return true;
    }
    GameplayUpgrade& Upgrade(const char* kind) { return *At(kPanel + kind).GetComponent<GameplayUpgrade>(); }
    std::string Price(const char* kind) { return TextAt(kPanel + kind + "/Price").text; }
    float BoostTime() {
        return GameManager::instance->currentCar->GetComponent<C_CarController>()->boostTime;
    }
    static MediationManager& Ads() {
        GameObject* holder = GameObject::Create("Ads");
        return *holder->AddComponent<MediationManager>();
    }
};

TEST_F(GameplayUpgradeTest, ThePriceRisesByAHundredAMode) {
    const char* kinds[] = {"Engine", "Boost", "BonusUpgrade"};
    for (int mode = 0; mode <= 2; ++mode) {
        SCOPED_TRACE(mode);
        Prefs::DeleteAll();
        CarCoins(mode, 1, 5000);
        ASSERT_TRUE(Open(mode, 2, 1)) << h.lastError();
        for (const char* kind : kinds) {
            SCOPED_TRACE(kind);
            int expected = Upgrade(kind).lvlprices[0] + 100 * mode;
            EXPECT_EQ(Upgrade(kind).priceofme, expected);
            EXPECT_EQ(Price(kind), std::to_string(expected));
            EXPECT_TRUE(ButtonAt(kPanel + kind).IsInteractable());
            EXPECT_EQ(TextAt(kPanel + kind + "/Level").text, "0");
        }
    }
    // Bought up a level, the next price follows the same rule.
    ASSERT_TRUE(Tap(kPanel + "Engine"));
    EXPECT_EQ(Price("Engine"), std::to_string(Upgrade("Engine").lvlprices[1] + 200));
}

TEST_F(GameplayUpgradeTest, AnEngineLevelBoughtInModeTwoWritesTheMotorMultiplier) {
    CarCoins(2, 0, 1000);
    ASSERT_TRUE(Open(2, 5)) << h.lastError();
    const int price = Upgrade("Engine").lvlprices[0] + 200;
    ASSERT_TRUE(Tap(kPanel + "Engine"));
    EXPECT_EQ(Prefs::GetFloat(Keys::newmotor), 50.0f);
    EXPECT_EQ(Prefs::GetInt(*Keys::engine(2, 0)), 1);
    EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(0)), 1000 - price);
    EXPECT_EQ(TextAt(kPanel + "Engine/Level").text, "1");
    EXPECT_EQ(TextAt("Canvas/Hud/Balance/Value").text, std::to_string(1000 - price));
    EXPECT_EQ(car_upgrade_new::instance->carlevel, 1);
}

TEST_F(GameplayUpgradeTest, TheFifthLevelIsTheLastAndItsButtonStopsTakingPresses) {
    struct Case {
        const char* kind;
        const char* key;  // the motor or boost multiplier
        float value;
    };
    for (const Case& c : {Case{"Engine", "newmotor", 70}, Case{"Boost", "newBost", 80}}) {
        SCOPED_TRACE(c.kind);
        Prefs::DeleteAll();
        Prefs::SetInt(*Keys::engine(0, 0), 4);
        Prefs::SetInt(*Keys::boost(0, 0), 4);
        const int price = 500;  // lvlprices[4] in mode 0
        CarCoins(0, 0, price);
        ASSERT_TRUE(Open(0, 6)) << h.lastError();
        ASSERT_EQ(Upgrade(c.kind).priceofme, price);
        ASSERT_TRUE(Tap(kPanel + c.kind));
        EXPECT_EQ(Prefs::GetFloat(c.key), c.value);
        EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(0)), 0) << "exactly the price leaves nothing";
        EXPECT_FALSE(ButtonAt(kPanel + c.kind).interactable);
        if (std::string(c.kind) == "Boost") {
            EXPECT_EQ(Prefs::GetInt(Keys::boostLastBought), 5);
            EXPECT_EQ(Prefs::GetInt(*Keys::boost(0, 0)), 5);
        } else {
            EXPECT_EQ(Prefs::GetInt(*Keys::engine(0, 0)), 5);
        }
        // The next refresh shows the top level: the stars, no level, price or coin.
        h.Frame();
        EXPECT_EQ(ImageAt(kPanel + c.kind).sprite, Upgrade(c.kind).levelmaxsprite);
        for (const char* part : {"/Level", "/Price", "/Coin", "/Video"})
            EXPECT_FALSE(Shown(kPanel + c.kind + part)) << part;
        EXPECT_FALSE(Tap(kPanel + c.kind));
    }
}

TEST_F(GameplayUpgradeTest, TheBonusIsKeptPerModeAndPerLevel) {
    CarCoins(0, 0, 1000);
    ASSERT_TRUE(Open(0, 3)) << h.lastError();
    ASSERT_TRUE(Tap(kPanel + "BonusUpgrade"));
    const std::string car = GameManager::instance->currentCar->name;
    EXPECT_EQ(Prefs::GetInt(Keys::bonus(car, 0, 3)), 1);
    EXPECT_EQ(Upgrade("BonusUpgrade").carname, car + "03");
    struct Visit {
        int mode, level, bonus;
    };
    for (const Visit v : {Visit{0, 4, 0}, Visit{1, 3, 0}, Visit{0, 3, 1}}) {
        SCOPED_TRACE(testing::Message() << "mode " << v.mode << " level " << v.level);
        ASSERT_TRUE(Start(v.mode, v.level)) << h.lastError();
        EXPECT_EQ(car_Bonus_upgrade_new::instance->carlevel, v.bonus);
        EXPECT_EQ(TextAt(kPanel + "BonusUpgrade/Level").text, std::to_string(v.bonus));
    }
}

TEST_F(GameplayUpgradeTest, StoredBoostAndBonusLevelsAddToTheBoostTime) {
    struct Case {
        int boost, bonus;
        float added;  // the boost's whole tenths plus the bonus level itself
    };
    const Case cases[] = {{0, 0, 0}, {5, 0, 0}, {12, 0, 1}, {0, 5, 5}, {5, 5, 5}, {25, 2, 4}};
    ASSERT_TRUE(Start(0, 3)) << h.lastError();
    const float base = BoostTime();
    const std::string car = GameManager::instance->currentCar->name;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "boost " << c.boost << " bonus " << c.bonus);
        Prefs::SetInt(*Keys::boost(0, 0), c.boost);
        Prefs::SetInt(Keys::bonus(car, 0, 3), c.bonus);
        ASSERT_TRUE(Start(0, 3)) << h.lastError();
        EXPECT_EQ(BoostTime(), base + c.added);
        EXPECT_EQ(car_Boost_upgrade_new1::instance->boosttime, static_cast<float>(c.boost / 10));
    }
}

TEST_F(GameplayUpgradeTest, ShortOfCoinsEachButtonOffersAVideo) {
    CarCoins(0, 0, 99);
    ASSERT_TRUE(Open(0, 2)) << h.lastError();
    MediationManager& ads = Ads();
    h.ClearLog();
    const int videosBefore = ads::AdsService::Current()->requests().rewardedLoads;
    for (const char* kind : {"Engine", "Boost", "BonusUpgrade"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(Price(kind), "Watch Video");
        EXPECT_EQ(ImageAt(kPanel + kind + "/Coin").sprite, Upgrade(kind).watchvieosprite);
        EXPECT_TRUE(Shown(kPanel + kind + "/Video"));
        EXPECT_TRUE(ButtonAt(kPanel + kind).IsInteractable());
        EXPECT_EQ(At(kPanel + kind).GetComponent<CanvasGroup>()->alpha, 1.0f);
        // The press asks for the video and changes nothing yet.
        EXPECT_TRUE(Tap(kPanel + kind));
    }
    EXPECT_TRUE(ads.EngineCar);
    EXPECT_TRUE(ads.BoostCar);
    EXPECT_TRUE(Upgrade("Engine").showvideo);
    EXPECT_TRUE(Upgrade("BonusUpgrade").showvideo);
    // Nothing is loaded (the ads are off), so each asks for a new video.
    EXPECT_EQ(ads::AdsService::Current()->requests().rewardedLoads - videosBefore, 3);
    EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(0)), 99);
    EXPECT_EQ(car_upgrade_new::instance->carlevel, 0);

    // Coins earned meanwhile make the buttons sell again from the next frame.
    Prefs::SetInt(Keys::TotalScore(0), 100);
    h.Frame();
    EXPECT_EQ(Price("Engine"), "100");
    EXPECT_FALSE(Shown(kPanel + "Engine/Video"));
    EXPECT_TRUE(ButtonAt(kPanel + "Engine").IsInteractable());
    EXPECT_EQ(At(kPanel + "Engine").GetComponent<CanvasGroup>()->alpha, 1.0f);
}

TEST_F(GameplayUpgradeTest, ALevelPastThePriceListShowsTheTopLevelLook) {
    // A stored level at or past the list's end (an edited store, a shorter list) has no price: the
    // button starts with its top-level look and a press buys nothing.
    Prefs::SetInt(*Keys::engine(0, 0), 7);
    CarCoins(0, 0, 5000);
    ASSERT_TRUE(Start(0, 2)) << h.lastError();
    GameplayUpgrade& engine = Upgrade("Engine");
    EXPECT_EQ(engine.carlevel, 7);
    EXPECT_EQ(ImageAt(kPanel + "Engine").sprite, engine.levelmaxsprite);
    EXPECT_FALSE(Shown(kPanel + "Engine/Price"));
    engine.UpgradeEngine();
    EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(0)), 5000);
    EXPECT_EQ(Prefs::GetInt(*Keys::engine(0, 0)), 7);
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
}

TEST_F(GameplayUpgradeTest, TheButtonsStopRefreshingOnceTheCarIsLaunched) {
    CarCoins(0, 0, 1000);
    ASSERT_TRUE(Open(0, 2)) << h.lastError();
    Shoot(0, 150);
    ASSERT_FALSE(C_CarController::instance->notShooted);
    // Shown again while the car flies (as a cancelled pull shows them), they keep what they showed.
    At("Canvas/Hud/UpgradePanel").SetActive(true);
    At(kPanel + "Engine").SetActive(true);
    Prefs::SetInt(Keys::TotalScore(0), 10);
    h.Frame();
    EXPECT_EQ(Upgrade("Engine").score, 1000);
    EXPECT_EQ(Price("Engine"), "100");
}

}  // namespace
}  // namespace menus_test
