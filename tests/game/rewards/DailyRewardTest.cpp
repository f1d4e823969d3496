// The daily reward on the main menu the game ships: the ladder of seven claims a game-clock day
// apart with its coins and messages, the locks of the tiles, the countdown's text, what the seventh
// claim leaves, and the clock: restarts during and after a countdown, a clock moved on past the
// unlock, a clock turned back, and unlock parts that are no date.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/progress/Keys.h"
#include "game/props/MovingProps.h"
#include "game/rewards/DailyRewardManage.h"
#include "support/Harness.h"

using namespace sling;

namespace {

const std::string kDays = "DailyReward/Panel/Box/Days/Day";

class DailyRewardTest : public test::HarnessTest {
protected:
    DailyRewardTest() : HarnessTest(test::InMemoryPrefs()) {
        RegisterGameTypes();
        DateTime::SetClockOverride([this] { return now; });
        std::string error;
        boot_ = Prefab::LoadFile("scenes/boot.prefab.json", error);
        EXPECT_TRUE(boot_) << error;
        if (boot_) DontDestroyOnLoad(Instantiate(boot_->root()));
        Prefs::SetInt(Keys::PrivacyPolicy, 1);
        Prefs::SetInt(Keys::TutorialOverlay, 1);
    }
    ~DailyRewardTest() override { DateTime::SetClockOverride({}); }

    /// A start of the main menu (a run of the game, as far as the ladder knows), its intro run out.
    void Open() {
        ASSERT_TRUE(h.OpenScene("mainmenu")) << h.lastError();
        h.RunSeconds(2.0f);
    }
    GameObject& At(const std::string& path) {
        for (auto& root : h.rt().activeScene()->roots())
            if (root->name == "Canvas")
                if (Transform* t = root->transform()->Find(path)) return *t->gameObject();
        throw std::runtime_error("no object Canvas/" + path);
    }
    DailyRewardManage& daily() { return *At("DailyReward").GetComponent<DailyRewardManage>(); }
    Button& Tile(int day) { return *At(kDays + std::to_string(day)).GetComponent<Button>(); }
    /// The days whose tiles can be pressed, as "1", "3", ... joined; "" when none.
    std::string Pressable() {
        std::string out;
        for (int day = 1; day <= 7; ++day)
            if (Tile(day).interactable) out += (out.empty() ? "" : ",") + std::to_string(day);
        return out;
    }
    bool ShowsClaimed(int day) {
        GameObject& tile = At(kDays + std::to_string(day));
        return tile.GetComponent<Image>()->sprite == daily().claimed &&
               !tile.transform()->GetChild(0)->gameObject()->activeSelf();
    }
    bool Turning(int day) {
        return At(kDays + std::to_string(day)).GetComponentInChildren<RotateObjectC>(true)->enabled();
    }
    std::string Timer() { return At("DailyReward/Panel/Box/Next/Timer").GetComponent<Text>()->text; }
    float Fill() { return At("DailyReward/Panel/Box/Next/Ring").GetComponent<Image>()->fillAmount(); }
    /// Opens the panel with the menu's button, as a player does.
    void OpenPanel() {
        At("MainPanel/DailyButton").GetComponent<Button>()->Press();
        ASSERT_TRUE(At("DailyReward/Panel").activeInHierarchy());
        ASSERT_FALSE(At("MainPanel/DailyButton").activeSelf());
    }

    DateTime now{2026, 5, 10, 18, 30, 0};
    std::shared_ptr<Prefab> boot_;
};

TEST_F(DailyRewardTest, SevenClaimsADayApartPayTheLadder) {
    const struct {
        int coins;
        const char* message;
    } ladder[] = {{100, "You Got 100 Coins"},  {200, "You Got 200 Coins"}, {300, "You Got 300 Coins"},
                  {400, "You Got 400 Coins"},  {500, "You Got 500 Coins"}, {600, "You Got 600 Coins"},
                  {1000, "You Got 1000 Coins"}};
    Open();
    // A first run: day 1 at once, while the countdown shows a whole day.
    EXPECT_EQ(Pressable(), "1");
    EXPECT_EQ(Timer(), "23 : 59 : 59");
    EXPECT_NEAR(Fill(), 1.0f, 1e-4) << "a whole day, less the intro's two seconds";
    int balance = 0;
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        ASSERT_EQ(Pressable(), std::to_string(day));
        if (day > 1) {
            EXPECT_TRUE(Turning(day)) << "the tile that can be claimed turns";
        }
        OpenPanel();
        Tile(day).Press();
        balance += ladder[day - 1].coins;
        EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), balance);
        EXPECT_EQ(At("DailyReward/Claimed/Box/Text").GetComponent<Text>()->text, ladder[day - 1].message);
        EXPECT_TRUE(At("DailyReward/Claimed").activeSelf());
        EXPECT_FALSE(At("DailyReward/Panel").activeSelf());
        EXPECT_TRUE(At("MainPanel/DailyButton").activeSelf());
        EXPECT_EQ(Pressable(), "");
        for (int claimed = 1; claimed <= day; ++claimed) EXPECT_TRUE(ShowsClaimed(claimed)) << claimed;
        EXPECT_EQ(Prefs::HasKey(Keys::Days), day < 7);
        if (day < 7) {
            EXPECT_FALSE(ShowsClaimed(day + 1));
            EXPECT_EQ(Prefs::GetInt(Keys::Days), day);
        }
        At("DailyReward/Claimed/Box/Ok").GetComponent<Button>()->Press();

        // The next tile stays shut for the whole day: a second before it, still shut.
        now = now + TimeSpan::FromDays(1) - TimeSpan::FromSeconds(1);
        h.Frames(2);
        EXPECT_EQ(Timer(), "0 : 0 : 1");
        EXPECT_EQ(Pressable(), "");
        now = now + TimeSpan::FromSeconds(1);
        h.Frames(2);
    }
    EXPECT_EQ(balance, 3100);
    // The ladder is over for this run: there is no eighth tile, and nothing opens a day later.
    now = now + TimeSpan::FromDays(3);
    h.Frames(3);
    EXPECT_EQ(Pressable(), "");
    EXPECT_EQ(daily().Days, 7);
    // The next run starts again at day 1, claimable at once whatever the countdown says.
    Open();
    EXPECT_EQ(daily().Days, 0);
    EXPECT_EQ(Pressable(), "1");
    for (int day = 2; day <= 7; ++day) EXPECT_FALSE(ShowsClaimed(day));
}

TEST_F(DailyRewardTest, TheCountdownShowsHoursMinutesAndSecondsWithoutLeadingZeros) {
    const struct {
        TimeSpan left;
        const char* text;
    } cases[] = {
        {TimeSpan::FromParts(5, 3, 9), "5 : 3 : 9"},   {TimeSpan::FromParts(23, 59, 59), "23 : 59 : 59"},
        {TimeSpan::FromParts(0, 10, 0), "0 : 10 : 0"}, {TimeSpan::FromMilliseconds(999), "0 : 0 : 0"},
        {TimeSpan::FromDays(1), "23 : 59 : 59"},   // a whole day never reads 0 : 0 : 0
        {-TimeSpan::FromMinutes(3), "0 : 0 : 0"},  // past: no negative parts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DailyRewardManage::CountdownText(c.left), c.text);
    }
    // On screen, a claim 5 h 3 min 9 s away.
    Prefs::SetInt(Keys::Days, 2);
    const DateTime unlock = now + TimeSpan::FromParts(5, 3, 9);
    const std::pair<std::string_view, int> parts[] = {
        {Keys::year, unlock.Year()}, {Keys::month, unlock.Month()},   {Keys::day, unlock.Day()},
        {Keys::hour, unlock.Hour()}, {Keys::minute, unlock.Minute()}, {Keys::second, unlock.Second()}};
    for (const auto& [key, value] : parts) Prefs::SetInt(key, value);
    Open();
    EXPECT_EQ(Timer(), "5 : 3 : 9");
    EXPECT_EQ(Pressable(), "");
    EXPECT_NEAR(Fill(), (5 * 3600 + 3 * 60 + 9) / 86400.0, 1e-4);
}

TEST_F(DailyRewardTest, TheUnlockFollowsTheGameClock) {
    Open();
    OpenPanel();
    Tile(1).Press();  // the unlock is a day from now
    const DateTime unlock = now + TimeSpan::FromDays(1);
    EXPECT_EQ(Prefs::GetInt(Keys::year), unlock.Year());
    EXPECT_EQ(Prefs::GetInt(Keys::day), unlock.Day());
    EXPECT_EQ(Prefs::GetInt(Keys::hour), unlock.Hour());

    // A restart during the countdown resumes it from the stored moment.
    now = now + TimeSpan::FromHours(5);
    Open();
    EXPECT_EQ(Timer(), "19 : 0 : 0");
    EXPECT_EQ(Pressable(), "");

    // A clock turned back three days brings the unlock back to a day away, and stores it.
    now = now - TimeSpan::FromDays(3);
    h.Frames(2);
    EXPECT_EQ(Timer(), "23 : 59 : 59");
    const DateTime pulledIn = now + TimeSpan::FromDays(1);
    EXPECT_EQ(Prefs::GetInt(Keys::day), pulledIn.Day());
    EXPECT_EQ(Pressable(), "");

    // A clock moved on past the unlock opens the next day in this run, without a restart.
    now = now + TimeSpan::FromDays(2);
    h.Frames(2);
    EXPECT_EQ(Fill(), 0.0f);
    EXPECT_EQ(Pressable(), "2");

    // A restart after the unlock shows the next day open at once.
    Open();
    EXPECT_EQ(Pressable(), "2");
    EXPECT_EQ(Fill(), 0.0f);
    EXPECT_TRUE(ShowsClaimed(1));
}

TEST_F(DailyRewardTest, ALockedTileTakesNoPressAndThePanelClosesBackToTheMenu) {
    Open();
    OpenPanel();
    for (int day = 2; day <= 7; ++day) Tile(day).Press();
    EXPECT_EQ(Prefs::GetInt(Keys::TotalModeSCore), 0);
    EXPECT_FALSE(Prefs::HasKey(Keys::Days));
    At("DailyReward/Panel/Box/Close").GetComponent<Button>()->Press();
    EXPECT_FALSE(At("DailyReward/Panel").activeSelf());
    EXPECT_TRUE(At("MainPanel/DailyButton").activeSelf());
}

TEST_F(DailyRewardTest, StoredValuesThatMakeNoSenseAreSaidAndMended) {
    const struct {
        const char* name;
        int days;
        int month;
        const char* line;
        const char* pressable;
    } cases[] = {
        {"days outside the ladder", 12, 5, "stored \"Days\" 12 is outside 0..6", "1"},
        {"days below zero", -3, 5, "stored \"Days\" -3 is outside 0..6", "1"},
        {"an unlock that is no date", 3, 13, "is not a date; the next day is unlocked", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        Prefs::SetInt(Keys::PrivacyPolicy, 1);
        Prefs::SetInt(Keys::TutorialOverlay, 1);
        Prefs::SetInt(Keys::Days, c.days);
        const DateTime later = now + TimeSpan::FromHours(3);
        Prefs::SetInt(Keys::year, later.Year());
        Prefs::SetInt(Keys::month, c.month);
        Prefs::SetInt(Keys::day, later.Day());
        Prefs::SetInt(Keys::hour, later.Hour());
        Prefs::SetInt(Keys::minute, 0);
        Prefs::SetInt(Keys::second, 0);
        h.ClearLog();
        Open();
        EXPECT_EQ(h.CountLogged(c.line), 1) << h.LogText();
        EXPECT_EQ(Pressable(), c.pressable);
    }
}

}  // namespace
