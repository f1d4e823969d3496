// The garage's sling picker after the car, and the chosen sling's texture on the gameplay scene's
// sling: paging with the locks and prices, buying (too few coins, exactly the price, all at once),
// the reset of "selectedsling" at every garage start, and Play towards the modes.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "engine/core/Prefs.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "game/menus/sling_selection.h"
#include "game/menus/slintgtextures.h"
#include "game/progress/Keys.h"
#include "support/RecordedEvents.h"

using namespace sling;

namespace menus_test {
namespace {

// The constant ends in a slash so that a child's name can be appended to it. The panel itself has
// to be written out as "Canvas/SlingPanel".
const std::string kPanel = "Canvas/SlingPanel/";

// Each test works the picker through taps or direct calls, then compares the stored preferences
// with what the screen shows. Open has to come before picker(), which dereferences the static
// instance without a check.
class SlingPickerTest : public MenuTest {
protected:
    /// The garage, confirmed on car 0: the sling picker is up.
    void Open() {
        ASSERT_TRUE(h.OpenScene("inapp")) << h.lastError();
        h.Frame();
        ASSERT_TRUE(Tap("Canvas/CarPanel/Select"));
        ASSERT_TRUE(Shown("Canvas/SlingPanel"));
        ASSERT_TRUE(sling_selection::instance);
    }
    sling_selection& picker() { return *sling_selection::instance; }
    // Pages one tap at a time: from 0, PageTo(3) taps Next three times, and at the target neither
    // loop runs. The assertion returns from the helper on a failed tap, so a missing button ends
    // the loop instead of repeating it forever.
    void PageTo(int s) {
        while (picker().currentsling < s) ASSERT_TRUE(Tap(kPanel + "Next"));
        while (picker().currentsling > s) ASSERT_TRUE(Tap(kPanel + "Prev"));
    }
    // Reads the coins from the store rather than from the label, so the tests check what was
    // really saved.
    int Balance() { return Prefs::GetInt(Keys::TotalModeSCore); }
};

TEST_F(SlingPickerTest, AFreshStoreOwnsSlingZeroAndPricesTheOthers) {
    Open();
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
    EXPECT_EQ(Prefs::GetInt(Keys::selectedsling), 0);
    EXPECT_TRUE(Shown(kPanel + "Play"));
    EXPECT_FALSE(Shown(kPanel + "Unlock"));
    EXPECT_FALSE(Shown(kPanel + "PriceBox"));
    EXPECT_FALSE(Shown(kPanel + "Prev"));
    // Sling 0 has no price, hence the null entry; the loop that reads this array starts at 1.
    const char* prices[] = {nullptr, "Price: 500", "Price: 1000", "Price: 1500"};
    const char* models[] = {"WoodSling", "SteelSling", "CamoSling", "GoldSling"};
    const float bars[] = {0.4f, 0.6f, 0.75f, 0.95f};
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(s);
        PageTo(s);
        // Paging alone stores the choice, even for a sling that is still locked.
        EXPECT_EQ(Prefs::GetInt(Keys::selectedsling), s);
        EXPECT_TRUE(Shown(kPanel + "Unlock"));
        EXPECT_FALSE(Shown(kPanel + "Play"));
        EXPECT_EQ(TextAt(kPanel + "PriceBox/Price").text, prices[s]);
        EXPECT_NEAR(ImageAt(kPanel + "Stats/Speed/Fill").fillAmount(), bars[s], 1e-5f);
        // Exactly one model may stand in the showroom: the four are compared with s in turn, so a
        // model left over from the last page fails too.
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(Shown(std::string("Showroom/Stand/Slings/") + models[m]), m == s) << models[m];
        EXPECT_EQ(Shown(kPanel + "Next"), s < 3);
    }
    PageTo(0);
    EXPECT_FALSE(Shown(kPanel + "Prev"));
    EXPECT_FALSE(Shown(kPanel + "PriceBox"));
}

TEST_F(SlingPickerTest, BuyingTakesExactlyThePrice) {
    struct Case {
        int sling, balance;
        bool bought;
        int left;
    };
    // The first two cases sit on either side of sling 1's price of 500: 499 is refused and stays
    // whole, 500 is taken down to 0. Sling 3 costs 1500, so 2000 coins leave 500.
    const Case cases[] = {
        {1, 499, false, 499}, {1, 500, true, 0}, {2, 999, false, 999}, {3, 2000, true, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sling " << c.sling << " with " << c.balance);
        // Clears the ownership and coins of the previous case. The balance must be set after this,
        // or it would be wiped as well.
        Prefs::DeleteAll();
        Prefs::SetInt(Keys::TotalModeSCore, c.balance);
        Open();
        PageTo(c.sling);
        // The tap succeeds even with too few coins: the button stays live, and the refusal shows
        // in the panel that follows.
        ASSERT_TRUE(Tap(kPanel + "Unlock"));
        EXPECT_EQ(Balance(), c.left);
        EXPECT_EQ(Prefs::GetInt(Keys::slingOwned(c.sling)), c.bought ? 1 : 0);
        EXPECT_EQ(Shown("Canvas/SlingNoCashPanel"), !c.bought);
        // A refusal switches off the whole picker through its CanvasGroup, which is why the Prev
        // tap below fails until Ok is pressed.
        EXPECT_EQ(At("Canvas/SlingPanel").GetComponent<CanvasGroup>()->interactable, c.bought);
        EXPECT_EQ(Shown(kPanel + "Play"), c.bought);
        EXPECT_EQ(Shown(kPanel + "PriceBox"), !c.bought);
        EXPECT_EQ(TextAt("Canvas/Coins/Value").text, std::to_string(c.left));
        if (c.bought) continue;
        EXPECT_FALSE(Tap(kPanel + "Prev")) << "the panel covers the picker";
        ASSERT_TRUE(Tap("Canvas/SlingNoCashPanel/Box/Ok"));
        EXPECT_FALSE(Shown("Canvas/SlingNoCashPanel"));
        // Both refused cases stand on sling 1 or 2, where Prev is shown, so this tap proves that
        // the picker takes input again.
        EXPECT_TRUE(Tap(kPanel + "Prev"));
    }
}

// The bundle has its own price, apart from the single ones, which add up to 500 + 1000 + 1500 =
// 3000. One coin short, at 3499, nothing is taken and no sling is unlocked.
TEST_F(SlingPickerTest, UnlockAllTakes3500) {
    for (int balance : {3499, 3500}) {
        SCOPED_TRACE(balance);
        Prefs::DeleteAll();
        Prefs::SetInt(Keys::TotalModeSCore, balance);
        Open();
        PageTo(2);
        picker().UnLockAll();
        bool bought = balance >= 3500;
        EXPECT_EQ(Balance(), bought ? 0 : 3499);
        for (int s = 1; s <= 3; ++s) EXPECT_EQ(Prefs::GetInt(Keys::slingOwned(s)), bought ? 1 : 0) << s;
        // Sling 2 is on show during the purchase, so its Play button must appear without any
        // paging.
        EXPECT_EQ(Shown(kPanel + "Play"), bought);
        EXPECT_EQ(Shown(kPanel + "PriceBox"), !bought);
    }
}

TEST_F(SlingPickerTest, EveryGarageStartResetsTheSlingToZero) {
    // Starts from 3, so a 0 read afterwards can only have been written while the garage started.
    Prefs::SetInt(Keys::selectedsling, 3);
    ASSERT_TRUE(h.OpenScene("inapp")) << h.lastError();
    h.Frame();
    EXPECT_EQ(Prefs::GetInt(Keys::selectedsling), 0) << "before the sling picker is even shown";
}

TEST_F(SlingPickerTest, PlayConfirmsTheSlingAndGoesToTheModes) {
    // Play is hidden on a locked sling, so all three are marked as owned before the garage opens.
    for (int s = 1; s <= 3; ++s) Prefs::SetInt(Keys::slingOwned(s), 1);
    Open();
    PageTo(3);
    // Drops the lines logged so far, so the scene message looked for at the end must come from
    // Play.
    h.ClearLog();
    ASSERT_TRUE(Tap(kPanel + "Play"));
    EXPECT_EQ(Prefs::GetInt(Keys::selectedsling), 3);
    EXPECT_EQ(
        sling::test::LastRecordedEventTexts(h.dataDir(), 2),
        (std::vector<std::string>{"custom Selected_Sling SlingNumber=3", "logger Selected_SlingNumber: 3"}));
    h.Frame();
    // The mode choice: loaded where the build list has it, asked for by name where it has not yet.
    EXPECT_TRUE(SceneName() == "modes" || h.Logged("Scene \"modes\" cannot be loaded")) << h.LogText();
}

TEST_F(SlingPickerTest, BackLeadsToTheMainMenu) {
    Open();
    ASSERT_TRUE(Tap(kPanel + "Back"));
    h.Frame();
    EXPECT_EQ(SceneName(), "mainmenu");
}

// ---- The gameplay scene's sling ---------------------------------------------------------------------

std::string TextureName(const Material& m) {
    return m.mainTexture ? m.mainTexture->name : "(none)";
}

TEST_F(SlingPickerTest, TheGameplaySlingWearsTheChosenTexture) {
    // 0 comes after 2 on purpose: a texture merely left over from the previous round would then
    // fail.
    for (int s : {2, 0, 3}) {
        SCOPED_TRACE(s);
        Prefs::SetInt(Keys::selectedsling, s);
        ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
        h.Frame();
        auto* textures = At("Sling").GetComponent<slintgtextures>();
        ASSERT_NE(textures, nullptr);
        ASSERT_EQ(textures->slingtext.size(), 4u);
        ASSERT_TRUE(textures->slingmat);
        // The first check ties the material to entry s of the list, the second ties that entry to
        // its own name, so a list in the wrong order fails as well.
        EXPECT_EQ(textures->slingmat->mainTexture, textures->slingtext[s]);
        EXPECT_NE(TextureName(*textures->slingmat).find("sling" + std::to_string(s)), std::string::npos)
            << TextureName(*textures->slingmat);
    }
}

TEST_F(SlingPickerTest, AStoredSlingWithoutATextureLeavesTheSlingAsItIs) {
    Prefs::SetInt(Keys::selectedsling, 1);
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    auto* textures = At("Sling").GetComponent<slintgtextures>();
    ASSERT_NE(textures, nullptr);
    auto before = textures->slingmat->mainTexture;
    // The list has four entries, 0 to 3, so 4 is the first index past its end and -1 the last one
    // before its start.
    for (int bad : {4, -1}) {
        SCOPED_TRACE(bad);
        Prefs::SetInt(Keys::selectedsling, bad);
        h.ClearLog();
        // Start is called by hand to read the changed preference again without reopening the
        // level.
        textures->Start();
        EXPECT_EQ(textures->slingmat->mainTexture, before);
        EXPECT_TRUE(h.Logged("slingtext has no entry for selectedsling " + std::to_string(bad)))
            << h.LogText();
    }
}

}  // namespace
}  // namespace menus_test
