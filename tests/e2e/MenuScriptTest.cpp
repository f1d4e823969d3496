// The menus played through their screens by the script driver, from a fresh store: the scripts are
// in tests/data/script/menus, each a run a player makes (a first level through every screen, a
// purchase in the garage, the coin-video limit, the daily reward's ladder, a reset, the way to a level with
// the keys alone); the store is checked after each run.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/AppRunner.h"

namespace {

using sling::test::AppResult;

struct StoreCheck {
    const char* key;
    const char* value;  ///< null: the key must be absent
};

struct MenuRun {
    const char* script;
    const char* scene;  ///< where the run starts ("entry" is the game's own start)
    std::vector<StoreCheck> after;
};

void PrintTo(const MenuRun& run, std::ostream* os) {
    *os << run.script;
}

class MenuScriptTest : public sling::test::AppTest, public ::testing::WithParamInterface<MenuRun> {};

TEST_P(MenuScriptTest, PlaysThroughItsScreens) {
    const MenuRun& run = GetParam();
    const std::string script =
        std::string(SLING_CONTENT_ROOT) + "/tests/data/script/menus/" + run.script + ".txt";
    std::vector<std::string> args = {"--data-dir", DataDir("d"), "script", script};
    if (std::string(run.scene) != "entry") args.insert(args.end(), {"--scene", run.scene});
    AppResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const StoreCheck& check : run.after) {
        AppResult get = Run({"--data-dir", DataDir("d"), "prefs", "get", check.key});
        if (!check.value) {
            EXPECT_EQ(get.status, 1) << check.key << " is still stored: " << get.out;
        } else {
            ASSERT_EQ(get.status, 0) << check.key << ": " << get.err;
            EXPECT_EQ(get.out, std::string(check.value) + "\n") << check.key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Menus, MenuScriptTest,
    ::testing::Values(
        MenuRun{"first-level", "entry", {{"CurrentLevel", "1"}, {"SavedQuest", "1"}, {"TotalScore0", "281"}}},
        MenuRun{
            "garage-buy", "inapp", {{"car1", "1"}, {"car2", "1"}, {"car3", "1"}, {"TotalModeSCore", "0"}}},
        MenuRun{"coin-video-limit", "entry", {{"watchv", "0"}, {"watchtime", "0"}}},
        // Seven claims a day apart by the game clock; the seventh removes "Days", and no tile opens
        // again in the same run.
        MenuRun{"daily-reward", "entry", {{"TotalModeSCore", "3100"}, {"Days", nullptr}}},
        // Everything the run stored before the reset is gone; the privacy prompt came back.
        MenuRun{"reset", "entry", {{"TotalModeSCore", nullptr}, {"Tutorial", nullptr}}},
        // The keys alone, Escape going back on every screen; the reset it cancelled wiped nothing.
        MenuRun{"keyboard", "entry", {{"Tutorial", "1"}, {"selectedCar", "0"}, {"CurrentLevel", "0"}}}),
    [](const auto& menuRun) {
        std::string name = menuRun.param.script;
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

}  // namespace
