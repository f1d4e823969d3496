// `slingstunt play` through the whole level loop, as the real executable on fresh data directories:
// a win with its stars and coins, a failed shot, more launches from the fail popup, each way out of
// the success panel, and the store each leaves behind. Bad option values are in PlayTest.cpp.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/AppRunner.h"

namespace {

using nlohmann::json;

struct PlayRun {
    int status = -1;
    std::string out, err;
    json last;                                 ///< the last line of stdout, parsed (null when not JSON)
    std::map<std::string, std::string> store;  ///< key -> value after the run ("prefs dump")
};

class PlayLoopTest : public sling::test::AppTest {
protected:
    /// Runs `play` with `args` on a fresh data directory of its own, then reads its store.
    PlayRun Play(const std::string& args) {
        const std::string data = DataDir("data" + std::to_string(runs_++));
        std::vector<std::string> all = {"--data-dir", data, "play"};
        for (std::string& word : sling::test::Words(args)) all.push_back(std::move(word));
        sling::test::AppResult played = Run(all);
        PlayRun r;
        r.status = played.status;
        r.out = played.out;
        r.err = played.err;
        r.last = played.LastJson();
        for (const std::string& row : sling::test::Lines(Run({"--data-dir", data, "prefs", "dump"}).out)) {
            auto tab1 = row.find('\t'), tab2 = row.find('\t', tab1 + 1);
            if (tab2 != std::string::npos) r.store[row.substr(0, tab1)] = row.substr(tab2 + 1);
        }
        return r;
    }
    static std::string Key(const PlayRun& r, const std::string& key) {
        auto it = r.store.find(key);
        return it == r.store.end() ? "(absent)" : it->second;
    }

    int runs_ = 0;
};

// The first level's full pull on a fresh store: one launch, the six coins of the course, 1 s of air.
constexpr int kCoins = 120, kLaunchSpeed = 60;
constexpr int kWonBalance = 1 + 100;  // the air time, rounded, and the completion bonus

TEST_F(PlayLoopTest, AFullPullWinsWithThreeStars) {
    PlayRun r = Play("--mode 0 --level 0 --car 0 --pull 150 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.last.is_object()) << r.out;
    const json& j = r.last;
    EXPECT_EQ(j["result"], "won");
    EXPECT_EQ(j["stars"], 3);
    EXPECT_EQ(j["shotcounts"], 1);
    EXPECT_EQ(j["levelcoin"], kCoins);
    EXPECT_EQ(j["bounus"], 0);
    EXPECT_EQ(j["TotalScore"], kWonBalance);
    EXPECT_EQ(j["failcount"], 0);
    EXPECT_EQ(j["scene"], "mainscene");
    // The level is marked completed by car 0; nothing more is paid or unlocked until the player
    // leaves the success panel.
    EXPECT_EQ(Key(r, "Level10"), "1");
    EXPECT_EQ(Key(r, "TotalScore0"), std::to_string(kWonBalance));
    EXPECT_EQ(Key(r, "TotalModeSCore"), "(absent)");
    EXPECT_EQ(Key(r, "SavedQuest"), "(absent)");
    EXPECT_EQ(Key(r, "CurrentLevel"), "0");
    EXPECT_NE(r.err.find("Jungle_Mode_won:1"), std::string::npos);
}

TEST_F(PlayLoopTest, AWeakPullFailsAndCounts) {
    PlayRun r = Play("--pull 20 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    const json& j = r.last;
    EXPECT_EQ(j["result"], "failed");
    EXPECT_EQ(j["stars"], 0);
    EXPECT_EQ(j["failcount"], 1);
    EXPECT_EQ(j["scene"], "mainscene");
    // Below a pull of 70 the car's own end of shot comes 7 s after the launch.
    EXPECT_GT(j["seconds"].get<double>(), 6.9);
    EXPECT_LT(j["seconds"].get<double>(), 7.2);
    EXPECT_EQ(Key(r, "failcount"), "1");
    EXPECT_EQ(Key(r, "Level10"), "(absent)");
}

TEST_F(PlayLoopTest, AFullPullThatDriftsSidewaysCrashesOnABarrier) {
    for (const char* aim : {"80", "-80"}) {
        SCOPED_TRACE(aim);
        PlayRun r = Play(std::string("--course courses/testcourse --aim ") + aim + " --json");
        ASSERT_EQ(r.status, 0) << r.err;
        const json& j = r.last;
        EXPECT_EQ(j["result"], "failed");
        EXPECT_EQ(j["stars"], 0);
        EXPECT_EQ(j["failcount"], 1);
        EXPECT_EQ(j["landing"], nullptr) << "it never left the lane";
        // The crash about 2 s after the release, the fail popup 2 s after the crash.
        EXPECT_GT(j["seconds"].get<double>(), 3.0);
        EXPECT_LT(j["seconds"].get<double>(), 5.0);
        EXPECT_NE(r.err.find("Crashed"), std::string::npos);
    }
    // A small drift stays in the corridor between the barriers.
    PlayRun near = Play("--course courses/testcourse --aim 40 --json");
    ASSERT_EQ(near.status, 0) << near.err;
    EXPECT_EQ(near.last["result"], "won");
    EXPECT_EQ(near.last["stars"], 3);
}

TEST_F(PlayLoopTest, AttemptsTakeAnotherCarFromTheFailPopup) {
    PlayRun r = Play("--pull 20 --attempts 3 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.last["result"], "failed");
    EXPECT_EQ(r.last["shotcounts"], 3);
    EXPECT_EQ(r.last["failcount"], 3);
    EXPECT_EQ(Key(r, "failcount"), "3");
    // A shot that wins needs no further attempt.
    PlayRun w = Play("--pull 150 --attempts 3 --json");
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_EQ(w.last["result"], "won");
    EXPECT_EQ(w.last["shotcounts"], 1);
}

TEST_F(PlayLoopTest, EachWayOutOfTheSuccessPanel) {
    struct Case {
        const char* then;
        const char* scene;
        int balance;            ///< "TotalScore0" at the end
        std::string slot;       ///< "TempCar1"
        const char* coins;      ///< "TotalModeSCore"
        const char* progress;   ///< "SavedQuest"
        const char* level;      ///< "CurrentLevel"
        const char* restarted;  ///< "GameRestarted_"
    };
    // Continue pays the coins, the bonus and the launch speed and saves the slot; replay the same
    // without the (here empty) bonus, and the new visit restores the slot; home pays nothing.
    const int continued = kWonBalance + kCoins + 0 + kLaunchSpeed,
              replayed = kWonBalance + kCoins + kLaunchSpeed;
    const Case cases[] = {
        {"continue", "levelselection", continued, std::to_string(continued), "100", "1", "1", "0"},
        {"replay", "mainscene", replayed, std::to_string(replayed), "40", "(absent)", "0", "1"},
        {"home", "mainmenu", kWonBalance, "(absent)", "(absent)", "1", "1", "0"},
        {"none", "mainscene", kWonBalance, "(absent)", "(absent)", "(absent)", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.then);
        PlayRun r = Play(std::string("--pull 150 --json --then ") + c.then);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.last["result"], "won");
        EXPECT_EQ(r.last["stars"], 3);
        EXPECT_EQ(r.last["scene"], c.scene);
        EXPECT_EQ(r.last["TotalScore"], c.balance);
        EXPECT_EQ(Key(r, "TotalScore0"), std::to_string(c.balance));
        EXPECT_EQ(Key(r, "TempCar1"), c.slot);
        EXPECT_EQ(Key(r, "TotalModeSCore"), c.coins);
        EXPECT_EQ(Key(r, "SavedQuest"), c.progress);
        EXPECT_EQ(Key(r, "CurrentLevel"), c.level);
        EXPECT_EQ(Key(r, "GameRestarted_"), c.restarted);
        EXPECT_EQ(Key(r, "Level10"), "1");
    }
}

TEST_F(PlayLoopTest, ThenOnlyActsOnAWin) {
    PlayRun r = Play("--pull 20 --then continue --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.last["result"], "failed");
    EXPECT_EQ(r.last["scene"], "mainscene");
    EXPECT_EQ(Key(r, "SavedQuest"), "(absent)");
}

}  // namespace
