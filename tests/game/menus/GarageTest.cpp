// The garage's car picker as a player meets it in "inapp": paging through the cars with their locks
// and prices, unlocking with coins (one car, exactly the price, too few coins, all at once), the bars
// after garage upgrades, each car's upgrade panel with its price list guarded at the top, and the way
// on to the sling picker and back to the main menu.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "engine/ads/AdsService.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Canvas.h"
#include "game/ads/MediationManager.h"
#include "game/menus/InApp.h"
#include "game/menus/carupgrades.h"
#include "game/menus/shop.h"
#include "game/menus/sling_selection.h"
#include "game/progress/Keys.h"
#include "support/RecordedEvents.h"

using namespace sling;

namespace menus_test {
namespace {

// Drives the garage scene the way a player would: each test seeds the stored progress, opens
// "inapp", taps buttons by their path, then checks both the store and what is on screen. Paging,
// buying and upgrading meet in the store: the coin balance, the owned flags, the upgrade levels
// and each car's own coins are read back from Prefs, while labels, bars and panels are checked
// separately. Progress a scene should start from has to be written before Open. Where a button is
// covered or does not exist, the component's method is called directly instead.
const std::string kCarPanel = "Canvas/CarPanel/";

// Open has to run before any other helper here: they reach through InApp::instance or look objects
// up in the opened scene.
class GarageTest : public MenuTest {
protected:
    // An ASSERT in a helper returns from the helper alone, so the calling test carries on with the
    // failure recorded.
    void Open() {
        ASSERT_TRUE(h.OpenScene("inapp")) << h.lastError();
        h.Frame();
        ASSERT_TRUE(InApp::instance);
    }
    InApp& garage() { return *InApp::instance; }
    /// Pages with the arrows to car `car` from the one on screen.
    void PageTo(int car) {
        while (garage().currentCar < car) ASSERT_TRUE(Tap(kCarPanel + "Next"));
        while (garage().currentCar > car) ASSERT_TRUE(Tap(kCarPanel + "Prev"));
    }
    // Reads the store and not the coin label, so the tests can compare the two. These are the
    // shared coins that buy cars; garage upgrades are paid from TotalScore(car).
    int Balance() { return Prefs::GetInt(Keys::TotalModeSCore); }
    float PowerBar() { return ImageAt(kCarPanel + "Stats/Power/Fill").fillAmount(); }
    float SpeedBar() { return ImageAt(kCarPanel + "Stats/Speed/Fill").fillAmount(); }
};

// Nothing is written before Open, so this covers the defaults: car 0 counts as owned without any
// stored flag, and the other three are locked.
TEST_F(GarageTest, AFreshStoreOwnsCarZeroAndPricesTheOthers) {
    Open();
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
    EXPECT_EQ(Prefs::GetInt(Keys::selectedCar), 0);
    EXPECT_TRUE(Shown(kCarPanel + "Select"));
    EXPECT_FALSE(Shown(kCarPanel + "Unlock"));
    EXPECT_FALSE(Shown(kCarPanel + "PriceBox"));
    EXPECT_FALSE(Shown(kCarPanel + "Prev"));
    EXPECT_TRUE(Shown(kCarPanel + "UnlockAll"));
    EXPECT_TRUE(ButtonAt(kCarPanel + "Upgrade").IsInteractable());

    struct Page {
        int car;
        const char* price;
        const char* name;
        bool prev, next;
    };
    // Car 3 is the last one, so its row is the one without a Next arrow.
    const Page pages[] = {{1, "Price: 1000", "MUSCLE CAR", true, true},
                          {2, "Price: 3000", "PICKUP", true, true},
                          {3, "Price: 4000", "SPORTS CAR", true, false}};
    for (const Page& p : pages) {
        SCOPED_TRACE(p.car);
        PageTo(p.car);
        // Paging alone stores the selection, even for a car that is still locked.
        EXPECT_EQ(Prefs::GetInt(Keys::selectedCar), p.car);
        EXPECT_TRUE(Shown(kCarPanel + "Unlock"));
        EXPECT_FALSE(Shown(kCarPanel + "Select"));
        EXPECT_TRUE(Shown(kCarPanel + "PriceBox"));
        EXPECT_EQ(TextAt(kCarPanel + "PriceBox/Price").text, p.price);
        EXPECT_EQ(TextAt(kCarPanel + "Stats/Name").text, p.name);
        EXPECT_EQ(Shown(kCarPanel + "Prev"), p.prev);
        EXPECT_EQ(Shown(kCarPanel + "Next"), p.next);
        EXPECT_FALSE(ButtonAt(kCarPanel + "Upgrade").IsInteractable()) << "a locked car has no upgrades";
        // Exactly one of the four models may be active, which catches a page that forgets to hide
        // the car before it.
        for (int c = 0; c < 4; ++c) EXPECT_EQ(garage().cars[c]->activeSelf(), c == p.car) << "car " << c;
    }
    // Goes back from car 3 over 2 and 1, so the Prev direction is exercised as well.
    PageTo(0);
    EXPECT_FALSE(Shown(kCarPanel + "Prev"));
    EXPECT_TRUE(Shown(kCarPanel + "Next"));
    EXPECT_FALSE(Shown(kCarPanel + "PriceBox"));
    EXPECT_TRUE(garage().cars[0]->activeSelf());
}

// Car 1 costs 1000. The three balances are one coin short, the exact price, and more than enough,
// where 1600 - 1000 leaves 600.
TEST_F(GarageTest, UnlockingTakesExactlyThePrice) {
    struct Case {
        int balance;
        bool bought;
        int left;
    };
    for (const Case c : {Case{999, false, 999}, Case{1000, true, 0}, Case{1600, true, 600}}) {
        SCOPED_TRACE(c.balance);
        // The case before may have bought car 1, and an owned car shows no Unlock button to tap.
        // The wipe has to come before the balance is set and the scene is opened.
        Prefs::DeleteAll();
        Prefs::SetInt(Keys::TotalModeSCore, c.balance);
        Open();
        PageTo(1);
        // The tap itself succeeds in every case; whether the car is sold is decided behind the
        // button.
        ASSERT_TRUE(Tap(kCarPanel + "Unlock"));
        EXPECT_EQ(Balance(), c.left);
        EXPECT_EQ(Prefs::GetInt(Keys::carOwned(1)), c.bought ? 1 : 0);
        EXPECT_EQ(TextAt("Canvas/Coins/Value").text, std::to_string(c.left));
        EXPECT_EQ(Shown("Canvas/NoCashPanel"), !c.bought);
        // A refused purchase switches off input for the whole car panel through its CanvasGroup,
        // not button by button.
        EXPECT_EQ(At("Canvas/CarPanel").GetComponent<CanvasGroup>()->interactable, c.bought);
        EXPECT_EQ(Shown(kCarPanel + "Select"), c.bought);
        EXPECT_EQ(Shown(kCarPanel + "PriceBox"), !c.bought);
        EXPECT_EQ(ButtonAt(kCarPanel + "Upgrade").IsInteractable(), c.bought);
        if (c.bought) continue;
        // The panel shows what the player has and covers the garage until it is closed.
        EXPECT_EQ(TextAt("Canvas/NoCashPanel/Box/Coins/Value").text, "999");
        // Next is still on screen, but its group takes no input, so the tap has to be refused.
        EXPECT_FALSE(Tap(kCarPanel + "Next"));
        ASSERT_TRUE(Tap("Canvas/NoCashPanel/Box/Ok"));
        EXPECT_FALSE(Shown("Canvas/NoCashPanel"));
        EXPECT_TRUE(Tap(kCarPanel + "Next")) << "the garage takes input again";
        EXPECT_EQ(Balance(), 999);
    }
}

// The bundle costs 3500, against 8000 for the three cars one by one. One coin less must leave the
// balance and the button as they were.
TEST_F(GarageTest, UnlockAllTakes3500AndHidesItself) {
    Prefs::SetInt(Keys::TotalModeSCore, 3499);
    Open();
    // Stands on a locked car, so that the purchase has to swap Unlock and the price for Select on
    // the page already shown.
    PageTo(2);
    ASSERT_TRUE(Tap(kCarPanel + "UnlockAll"));
    EXPECT_EQ(Balance(), 3499) << "too few coins change nothing";
    EXPECT_TRUE(Shown(kCarPanel + "UnlockAll"));
    // Unlike a single unlock, a refused bundle opens no panel.
    EXPECT_FALSE(Shown("Canvas/NoCashPanel"));

    // Written while the scene is open: the balance is read from the store at the press, so no
    // reopening is needed.
    Prefs::SetInt(Keys::TotalModeSCore, 3500);
    ASSERT_TRUE(Tap(kCarPanel + "UnlockAll"));
    EXPECT_EQ(Balance(), 0);
    for (int car = 1; car <= 3; ++car) EXPECT_EQ(Prefs::GetInt(Keys::carOwned(car)), 1) << car;
    EXPECT_FALSE(Shown(kCarPanel + "UnlockAll"));
    EXPECT_TRUE(Shown(kCarPanel + "Select"));
    EXPECT_FALSE(Shown(kCarPanel + "Unlock"));
    EXPECT_FALSE(Shown(kCarPanel + "PriceBox"));
    EXPECT_EQ(TextAt("Canvas/Coins/Value").text, "0");

    // Owning all three, the next visit starts without it.
    Open();
    EXPECT_FALSE(Shown(kCarPanel + "UnlockAll"));
}

TEST_F(GarageTest, UnlockingTheLastLockedCarOneByOneHidesUnlockAll) {
    // Exactly the sum of the three prices: 1000 + 3000 + 4000.
    Prefs::SetInt(Keys::TotalModeSCore, 8000);
    Open();
    for (int car = 1; car <= 3; ++car) {
        SCOPED_TRACE(car);
        // Checked before each purchase, so the button must still be there with two of the three
        // cars bought.
        EXPECT_TRUE(Shown(kCarPanel + "UnlockAll"));
        PageTo(car);
        ASSERT_TRUE(Tap(kCarPanel + "Unlock"));
    }
    EXPECT_EQ(Balance(), 0);
    EXPECT_FALSE(Shown(kCarPanel + "UnlockAll"));
}

// Bars have to be worked out afresh from base and level. Adding to the current fill would drift
// with each visit, which the repeated paging would show.
TEST_F(GarageTest, BarsShowTheGarageUpgradesWhateverThePaging) {
    struct Case {
        int car, level;
        float power;  // base + 0.1 per level, 0.2 for car 3
    };
    // The bases follow from the rows: 0.3, 0.45, 0.55 and 0.35 for cars 0 to 3. Car 1 at level 2
    // gives 0.45 + 2 * 0.1 = 0.65, and car 3 at level 3 gives 0.35 + 3 * 0.2 = 0.95.
    const Case cases[] = {{0, 0, 0.3f},  {0, 3, 0.6f},  {1, 2, 0.65f},
                          {2, 1, 0.65f}, {3, 1, 0.55f}, {3, 3, 0.95f}};
    // Indexed by car; the speed stays the same at each level tested.
    const float speeds[] = {0.4f, 0.6f, 0.45f, 0.85f};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "car " << c.car << " level " << c.level);
        Prefs::DeleteAll();
        for (int car = 1; car <= 3; ++car) Prefs::SetInt(Keys::carOwned(car), 1);
        Prefs::SetInt(Keys::carlvls(c.car), c.level);
        Open();
        for (int round = 0; round < 3; ++round) {
            PageTo(c.car);
            EXPECT_NEAR(PowerBar(), c.power, 1e-5f);
            EXPECT_NEAR(SpeedBar(), speeds[c.car], 1e-5f);
            // Leaves for the far end of the list, so every round passes over other cars before it
            // comes back.
            PageTo(c.car == 3 ? 0 : 3);
        }
    }
}

TEST_F(GarageTest, AGarageUpgradeShowsInTheBarFromTheNextRefresh) {
    for (int car = 1; car <= 3; ++car) Prefs::SetInt(Keys::carOwned(car), 1);
    // Car 3's first upgrade costs 250 of its own coins, so this is exactly enough.
    Prefs::SetInt(Keys::TotalScore(3), 250);
    Open();
    PageTo(3);
    EXPECT_NEAR(PowerBar(), 0.35f, 1e-5f);
    ASSERT_TRUE(Tap(kCarPanel + "Upgrade"));
    ASSERT_TRUE(Shown("Canvas/UpgradePopup/Box/Details/Car3"));
    // The popup holds one details block per car, and just the one for the car on screen may show.
    for (int car = 0; car < 3; ++car)
        EXPECT_FALSE(Shown("Canvas/UpgradePopup/Box/Details/Car" + std::to_string(car)));
    EXPECT_EQ(TextAt("Canvas/UpgradePopup/Box/Name").text, "SPORTS CAR");
    EXPECT_EQ(TextAt("Canvas/UpgradePopup/Box/CarCoins/Value").text, "250");
    ASSERT_TRUE(Tap("Canvas/UpgradePopup/Box/Details/Car3/Buy"));
    EXPECT_EQ(Prefs::GetInt(Keys::carlvls(3)), 1);
    EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(3)), 0) << "exactly the price leaves nothing";
    EXPECT_NEAR(PowerBar(), 0.35f, 1e-5f) << "the bars were refreshed before the purchase";
    ASSERT_TRUE(Tap("Canvas/UpgradePopup/Box/Close"));
    EXPECT_NEAR(PowerBar(), 0.55f, 1e-5f) << "closing the panel refreshes them";
}

// The prices are 100, 200 and 300. From 450 coins the first two presses leave 350 and then 150;
// the third asks for 300, so it opens the shop panel and changes nothing.
TEST_F(GarageTest, TheUpgradePanelSellsThreeLevelsForTheCarsOwnCoins) {
    Prefs::SetInt(Keys::TotalScore(0), 450);
    Open();
    ASSERT_TRUE(Tap(kCarPanel + "Upgrade"));
    h.Frame();
    const std::string d = "Canvas/UpgradePopup/Box/Details/Car0/";
    struct Step {
        int level;          // after the press
        int left;           // the car's coins after it
        const char* price;  // the label of the next price
        bool shop;          // the not-enough-coins panel
    };
    EXPECT_EQ(TextAt(d + "LevelNo").text, "Level No 0");
    EXPECT_EQ(TextAt(d + "Buy/Price").text, "100");
    const Step steps[] = {{1, 350, "200", false}, {2, 150, "300", false}, {2, 150, "300", true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.level);
        ASSERT_TRUE(Tap(d + "Buy"));
        EXPECT_EQ(Prefs::GetInt(Keys::carlvls(0)), s.level);
        EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(0)), s.left);
        EXPECT_EQ(TextAt(d + "LevelNo").text, "Level No " + std::to_string(s.level));
        EXPECT_EQ(TextAt(d + "Buy/Price").text, s.price);
        EXPECT_EQ(Shown("Canvas/UpgradePopup/ShopPanel"), s.shop);
        // While levels are being bought, the picture whose number equals the level is the single
        // one shown.
        for (int picture = 0; picture <= 3; ++picture)
            EXPECT_EQ(Shown(d + "Level" + std::to_string(picture)), picture == s.level) << picture;
    }
    ASSERT_TRUE(Tap("Canvas/UpgradePopup/ShopPanel/Box/Ok"));
    EXPECT_FALSE(Shown("Canvas/UpgradePopup/ShopPanel"));

    // The top level: its picture covers the buy button, and the price past the list reads MAX.
    Prefs::SetInt(Keys::TotalScore(0), 300);
    ASSERT_TRUE(Tap(d + "Buy"));
    EXPECT_EQ(Prefs::GetInt(Keys::carlvls(0)), 3);
    EXPECT_EQ(TextAt(d + "Buy/Price").text, "MAX");
    EXPECT_TRUE(Shown(d + "Level3"));
    EXPECT_TRUE(Shown(d + "Level2")) << "at the top the earlier picture is left as it was";
    // A tap at the button's place would now land on the level 3 picture, so further buying is
    // blocked on screen.
    EXPECT_FALSE(OnTop(d + "Buy"));
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
}

// The top level is stored before the scene opens, with plenty of coins left, so a refusal cannot
// come from a lack of them.
TEST_F(GarageTest, TheTopGarageLevelOnlyRefreshesTheBars) {
    for (int car = 1; car <= 3; ++car) Prefs::SetInt(Keys::carOwned(car), 1);
    Prefs::SetInt(Keys::carlvls(3), 3);
    Prefs::SetInt(Keys::TotalScore(3), 5000);
    Open();
    PageTo(3);
    ASSERT_TRUE(Tap(kCarPanel + "Upgrade"));
    h.Frame();
    EXPECT_FALSE(OnTop("Canvas/UpgradePopup/Box/Details/Car3/Buy")) << "the top level's plate covers it";
    // Car 3's block carries its own component type, carupgrades2, where car 0's carries
    // carupgrades.
    auto& upgrade = *At("Canvas/UpgradePopup/Box/Details/Car3").GetComponent<carupgrades2>();
    // Called directly because the covered button cannot be tapped; the method itself has to hold
    // the limit.
    upgrade.buylvl1();  // a press that still got through
    EXPECT_EQ(Prefs::GetInt(Keys::carlvls(3)), 3);
    EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(3)), 5000);
    EXPECT_NEAR(PowerBar(), 0.95f, 1e-5f);
}

// The price of the next level sits at the index of the current one. At level 1 that is entry 1,
// which a list of one entry does not have.
TEST_F(GarageTest, APriceListShorterThanTheLevelsIsGuarded) {
    // A scene whose price list stops early: the level past it has no price and sells nothing.
    Prefs::SetInt(Keys::carlvls(0), 1);
    Prefs::SetInt(Keys::TotalScore(0), 5000);
    Open();
    auto& upgrade = *At("Canvas/UpgradePopup/Box/Details/Car0").GetComponent<carupgrades>();
    // Shortened before the panel is opened, so the label is first checked against the short list.
    upgrade.lvlsprice = {100};
    ASSERT_TRUE(Tap(kCarPanel + "Upgrade"));
    h.Frame();
    EXPECT_EQ(upgrade.price->text, "MAX");
    // At level 1 nothing covers the button, so this press does reach the purchase code.
    ASSERT_TRUE(Tap("Canvas/UpgradePopup/Box/Details/Car0/Buy"));
    EXPECT_EQ(Prefs::GetInt(Keys::carlvls(0)), 1);
    EXPECT_EQ(Prefs::GetInt(Keys::TotalScore(0)), 5000);
    EXPECT_EQ(upgrade.price->text, "MAX");
    EXPECT_EQ(upgrade.levelno->text, "Level No 1");
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
}

TEST_F(GarageTest, SelectingTheCarLeadsOnToTheSlings) {
    for (int car = 1; car <= 3; ++car) Prefs::SetInt(Keys::carOwned(car), 1);
    Open();
    PageTo(2);
    h.ClearLog();
    ASSERT_TRUE(Tap(kCarPanel + "Select"));
    EXPECT_EQ(Prefs::GetInt(Keys::selectedCar), 2);
    // Asks for the last two recorded events, so their order matters: the custom event first, then
    // the logger's line.
    EXPECT_EQ(sling::test::LastRecordedEventTexts(h.dataDir(), 2),
              (std::vector<std::string>{"custom Selected_Car CarNumber=2", "logger CarSelectedNumber: 2"}));
    EXPECT_EQ(SceneName(), "inapp") << "confirming the car loads nothing";
    // Both pickers live in the same scene; the car panel and its models are hidden and the sling
    // ones take their place.
    EXPECT_FALSE(Shown("Canvas/CarPanel"));
    EXPECT_FALSE(Shown("Showroom/Stand/Cars"));
    EXPECT_TRUE(Shown("Canvas/SlingPanel"));
    EXPECT_TRUE(Shown("Showroom/Stand/Slings/WoodSling"));
}

TEST_F(GarageTest, BackLeadsToTheMainMenu) {
    Open();
    ASSERT_TRUE(Tap("Canvas/CarPanel/Back"));
    // The scene's name is read after a frame, which carries out the load the press asked for.
    h.Frame();
    EXPECT_EQ(SceneName(), "mainmenu");
}

TEST_F(GarageTest, TheCoinVideosAskForACoinVideoWhenTapped) {
    Open();
    // Created after Open, so that it belongs to the scene under test.
    GameObject::Create("Ads")->AddComponent<MediationManager>();
    const struct {
        const char* picker;
        const char* button;
    } pickers[] = {{"car picker", "Canvas/CarPanel/FreeCoins"},
                   {"sling picker", "Canvas/SlingPanel/FreeCoins"}};
    for (const auto& p : pickers) {
        SCOPED_TRACE(p.picker);
        // Compares pointers, not text. This works because p refers to an element of the same
        // array, so it holds for the second row alone.
        if (p.button == pickers[1].button) {
            // The sling picker's button can be tapped once Select has swapped the panels.
            ASSERT_TRUE(Tap(kCarPanel + "Select"));
            ASSERT_TRUE(sling_selection::instance);
        }
        EXPECT_EQ(At(p.button).GetComponent<CanvasGroup>(), nullptr) << "nothing greys it out";
        // Cleared for each picker, otherwise the first tap's true would hide a second one that
        // sets nothing.
        shop::v = false;
        h.ClearLog();
        // The request counter keeps running, so the check below uses the difference.
        const int videosBefore = ads::AdsService::Current()->requests().rewardedLoads;
        ASSERT_TRUE(Tap(p.button));
        EXPECT_TRUE(shop::v) << "the reward dispatch grants a coin video's coins for it";
        // None is loaded (the ads are off): the call asks for a new one.
        EXPECT_EQ(ads::AdsService::Current()->requests().rewardedLoads - videosBefore, 1) << h.LogText();
    }
}

// A scene with a bare InApp and no references set. One error names the unset fields, and the
// handlers called afterwards must neither crash nor add another.
TEST_F(GarageTest, UnsetFieldsAreNamedOnceAndSkipped) {
    ASSERT_TRUE(h.OpenSceneText(R"({"objects": [{"name": "Garage", "components": [{"type": "InApp"}]}]})"))
        << h.lastError();
    h.Frame();
    EXPECT_EQ(h.Errors().size(), 1u) << h.LogText();
    EXPECT_TRUE(h.Logged("InApp on \"Garage\": power, speed"));
    InApp& g = *InApp::instance;
    g.NextPlayer();
    g.UnlockPlayer();
    g.UnLockAll();
    g.upgardeenginebtn();
    h.Frame();
    // NextPlayer still moves the selection from 0 to 1 although there are no models or labels to
    // update.
    EXPECT_EQ(Prefs::GetInt(Keys::selectedCar), 1);
    EXPECT_EQ(h.Errors().size(), 1u) << h.LogText();
}

}  // namespace
}  // namespace menus_test
