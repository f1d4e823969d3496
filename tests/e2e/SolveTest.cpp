// The level solver and the store of a player reaching a level, run as the real executable: `solve` on
// the first level (on a small grid: the full one is the command's own), `play --reach` with good and
// broken witnesses, the warning of a store without launch tuning, the late release, `chain` naming the
// level whose witness fails, and the options they refuse.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/AppRunner.h"

namespace {

using nlohmann::json;
using Result = sling::test::AppResult;

/// A witness file for mode 0: levels 0..count-1 won by (pull, aim) = witness(level), both first and replay.
std::string WitnessFile(int count, const std::vector<std::pair<int, int>>& shots) {
    std::string out = "{\"levels\": [";
    for (int level = 0; level < count; ++level) {
        // Levels beyond the given shots get pull 150 and aim 0. With a count of 20 and shots {150,
        // 0}, {40, -30}, level 1 gets the weak shot and levels 2 to 19 the default.
        auto [pull, aim] = level < static_cast<int>(shots.size()) ? shots[level] : std::make_pair(150, 0);
        const std::string shot =
            "{\"pull\": " + std::to_string(pull) + ", \"aim\": " + std::to_string(aim) + "}";
        // The comma goes before each level but the first, so the list has none at its end.
        out += (level ? ", " : "") + std::string("{\"mode\": 0, \"level\": ") + std::to_string(level) +
               ", \"first\": " + shot + ", \"replay\": " + shot + "}";
    }
    // The text ends in exactly these two characters; the partial witness file below cuts them off
    // to add more levels.
    return out + "]}";
}

class SolveTest : public sling::test::AppTest {
protected:
    // Without a data directory each call gets a new one (d0, d1, ...), so no run sees the store of
    // another. A test that needs several commands on one store passes its directory.
    Result App(const std::string& args, const std::string& data = {}) {
        std::vector<std::string> all = {"--data-dir",
                                        data.empty() ? DataDir("d" + std::to_string(runs_++)) : data};
        for (std::string& w : sling::test::Words(args)) all.push_back(std::move(w));
        return Run(all);
    }

    // Counts lines that contain the part, so a line holding it twice still counts once.
    int CountLines(const std::string& text, const std::string& part) {
        int n = 0;
        for (const std::string& line : sling::test::Lines(text)) n += line.find(part) != std::string::npos;
        return n;
    }

    // Numbers the data directories, and goes up only when App picks one itself.
    int runs_ = 0;
};

TEST_F(SolveTest, TheFirstLevelIsWonByAStableShotAndAWeakPullWinsNothing) {
    // Four pulls by three aims make 12 cells, small enough to play in a test. Two of the pulls are
    // too weak to win, so the map has losing rows as well.
    Result r = App("solve --mode 0 --level 0 --jobs 4 --pulls 20,60,130,150 --aims -20,0,20 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = r.LastJson();
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j["mode"], 0);
    EXPECT_EQ(j["level"], 0);
    EXPECT_EQ(j["won"], true) << r.out;
    ASSERT_TRUE(j["minPull"].is_number()) << r.out;
    EXPECT_GT(j["minPull"].get<int>(), 60) << "a pull of 20 or 60 wins no level";
    ASSERT_TRUE(j["aimRange"].is_array());
    // Together with the next check, this says that the winning range includes an aim of 0.
    EXPECT_LE(j["aimRange"][0].get<int>(), 0);
    EXPECT_GE(j["aimRange"][1].get<int>(), 0);
    const double share = j["winShare"].get<double>();
    EXPECT_GT(share, 0.0);
    // Two of the four rows can win nothing, so at most 6 of 12 cells are won.
    EXPECT_LE(share, 0.5) << "the two weak rows lose";
    // 12 cells, then the checks of each candidate tried: at the top pull the neighbours above clamp to
    // it, which leaves at least seven shots not played yet.
    EXPECT_GE(j["plays"].get<int>(), 12 + 7);
    ASSERT_TRUE(j["witness"].is_object()) << r.out;
    const int pull = j["witness"]["pull"], aim = j["witness"]["aim"];
    EXPECT_GE(pull, j["minPull"].get<int>());

    // The witness stands on its own: played apart, late and beside, it still wins.
    for (const std::string& shot :
         {"--pull " + std::to_string(pull) + " --aim " + std::to_string(aim) + " --release-delay 2",
          "--pull " + std::to_string(pull - 5) + " --aim " + std::to_string(aim + 5)}) {
        SCOPED_TRACE(shot);
        // Runs in a new data directory, so the win cannot lean on anything the solver left in its
        // own.
        Result p = App("play --mode 0 --level 0 --upgrade --json " + shot);
        ASSERT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(p.LastJson()["result"], "won") << p.out;
    }
}

TEST_F(SolveTest, WithoutJsonASummaryAndTheMap) {
    Result r = App("solve --jobs 4 --pulls 20,150 --aims 0");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = sling::test::Lines(r.out);
    ASSERT_GE(lines.size(), 3u) << r.out;
    EXPECT_NE(lines[0].find("mode 0 level 0"), std::string::npos) << r.out;
    // The rows run from the strongest pull down, with the pull right-aligned in four columns. With
    // a single aim each row has one cell: # for a win, . for none.
    EXPECT_EQ(lines[1], " 150 #") << r.out;
    EXPECT_EQ(lines[2], "  20 .") << r.out;
}

TEST_F(SolveTest, BadOptionsAreOneLineAndStatusTwo) {
    // Level 20 is one past the end, as a mode has levels 0 to 19. A witness file that cannot be
    // read is refused in the same way as a bad option.
    for (const char* args :
         {"solve --mode 3", "solve --level 20", "solve --jobs 0", "solve --car 4", "solve --pulls 0,200",
          "solve --aims 10,0", "solve --pulls x", "solve --all --replay", "solve --write-doc levels.md",
          "solve --write-witnesses w.json", "solve --witnesses /nonexistent/w.json", "play --prepare-only",
          "play --release-delay 601", "play --release-delay x", "chain --mode 3",
          "play --reach --witnesses /nonexistent/w.json"}) {
        SCOPED_TRACE(args);
        Result r = App(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.ErrLines(), 1) << r.err;
    }
}

TEST_F(SolveTest, ReachNamesTheFirstEarlierLevelItsWitnessDidNotWin) {
    // The first case fails at level 0. In the second, level 0 gets a good shot and level 1 a weak
    // one, so the message has to name level 1.
    struct Case {
        std::vector<std::pair<int, int>> shots;
        std::string named;
    } cases[] = {
        {{{20, 0}}, "mode 0 level 0 was not won by its witness (pull 20, aim 0)"},
        {{{150, 0}, {40, -30}}, "mode 0 level 1 was not won by its witness (pull 40, aim -30)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // runs_ goes up with each App call, so each case writes a file of its own.
        const auto file = Write("w" + std::to_string(runs_) + ".json", WitnessFile(20, c.shots));
        Result r = App("play --reach --mode 0 --level 3 --json --witnesses " + file.string());
        // Status 1, not 2: the options were fine, but the level asked for could not be reached.
        // Nothing is printed on stdout even with --json.
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(CountLines(r.err, c.named), 1) << r.err;
        EXPECT_NE(r.err.find("a player reaching level 3 would have"), std::string::npos) << r.err;
    }
}

TEST_F(SolveTest, AGoodChainReachesLevelTwoWithTheEarlierLevelsInTheStore) {
    // No shots are given, so each level has the default witness of pull 150 and aim 0.
    const auto file = Write("good.json", WitnessFile(20, {}));
    // A named directory, because the prefs commands below must read the store this play leaves.
    const std::string data = DataDir("reach");
    Result r = App("play --reach --mode 0 --level 2 --pull 150 --json --witnesses " + file.string(), data);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "warning"), 0) << r.err;
    ASSERT_TRUE(r.LastJson().is_object()) << r.out;
    // Levels 0 and 1 were completed by car 0 and paid out; level 2 is the one asked.
    for (const char* key : {"Level10", "Level20"}) {
        // The key is the level counted from one, then the car: Level10 is level 0 with car 0, and
        // Level20 is level 1 with car 0.
        Result g = App(std::string("prefs get ") + key, data);
        EXPECT_EQ(g.status, 0) << key;
        EXPECT_EQ(g.out, "1\n") << key;
    }
    Result balance = App("prefs get TotalScore0", data);
    ASSERT_EQ(balance.status, 0);
    // The output ends in a newline, where stoi stops reading.
    EXPECT_GT(std::stoi(balance.out), 0);
    EXPECT_EQ(App("prefs get CurrentLevel", data).out, "2\n");
    // Only the key's presence is checked, not its value.
    EXPECT_TRUE(App("prefs get newBost", data).status == 0);
}

TEST_F(SolveTest, AStoreWithoutLaunchTuningIsWarnedOfOnce) {
    const auto file = Write("good.json", WitnessFile(20, {}));
    // Must match the level in the first case below, since the lines are counted by this text.
    const std::string warning = "this store has no launch tuning for mode 0 level 3";
    struct Case {
        std::string args;
        // How often the warning and its advice must each appear. Level 3 on a new store warns;
        // level 0 does not, and neither does level 3 with --reach, which plays the earlier levels
        // first.
        int lines;
    } cases[] = {
        {"play --mode 0 --level 3 --pull 0 --seconds 0", 1},
        {"play --mode 0 --level 0 --pull 0 --seconds 0", 0},
        {"play --reach --mode 0 --level 3 --pull 0 --seconds 0 --witnesses " + file.string(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Result r = App(c.args);
        // The warning does not make the command fail.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(CountLines(r.err, warning), c.lines) << r.err;
        EXPECT_EQ(CountLines(r.err, "Use --reach to play it as a player reaching it would."), c.lines)
            << r.err;
    }
}

TEST_F(SolveTest, ALateReleaseHoldsThePullLonger) {
    Result a = App("play --pull 120 --aim 20 --seconds 4 --json");
    // The delay is in frames: 30 of them are half a second at 60 frames a second.
    Result b = App("play --pull 120 --aim 20 --seconds 4 --release-delay 30 --json");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    // The same shot let go half a second later: it flies the same way, half a second later.
    EXPECT_EQ(a.LastJson()["svalue"], b.LastJson()["svalue"]);
    // Both runs end after 4 seconds, so the late shot has half a second less to travel and its
    // distance differs.
    EXPECT_NE(a.LastJson()["travel"], b.LastJson()["travel"]) << a.out << b.out;
}

TEST_F(SolveTest, TheChainGoesOnAfterAFailureAndNamesEachLevelNotWon) {
    // Levels 0 and 1 have good witnesses, level 2 a pull too weak to win, and the rest the
    // default.
    const auto file = Write("chain.json", WitnessFile(20, {{150, 0}, {150, 0}, {20, 0}}));
    Result r = App("chain --mode 0 --witnesses " + file.string());
    EXPECT_EQ(r.status, 1) << r.err;
    const auto lines = sling::test::Lines(r.out);
    EXPECT_EQ(CountLines(r.out, "chain: mode 0 level 2 not won by its first-play witness (pull 20, aim 0)"),
              1)
        << r.out;
    // Holds only if each line of the output is one of the chain's own reports.
    EXPECT_EQ(CountLines(r.out, "chain: "), static_cast<int>(lines.size())) << r.out;
}

TEST_F(SolveTest, AChainOfAModeNotSolvedToItsEndStopsAtTheFirstUnsolvedLevelOnlyWhenAllowed) {
    // Level 0 has its witnesses; level 1 on has none yet.
    std::string text = WitnessFile(1, {{150, 0}});
    // Reopens the list so the loop can add levels 1 to 19; each entry starts with a comma because
    // level 0 is already there.
    text.resize(text.size() - 2);  // the closing "]}"
    for (int level = 1; level < 20; ++level)
        text +=
            ", {\"mode\": 0, \"level\": " + std::to_string(level) + ", \"first\": null, \"replay\": null}";
    text += "]}";
    const auto file = Write("partial.json", text);
    Result strict = App("chain --mode 0 --witnesses " + file.string());
    // Without the option a level that has no witness is a failure like any other.
    EXPECT_EQ(strict.status, 1) << strict.out << strict.err;
    EXPECT_EQ(CountLines(strict.out, "chain: mode 0 level 1 has no first-play witness"), 1) << strict.out;
    // The same file with the option succeeds, and one line stands for the whole range of levels
    // left out.
    Result allowed = App("chain --mode 0 --allow-unsolved --witnesses " + file.string());
    EXPECT_EQ(allowed.status, 0) << allowed.out << allowed.err;
    EXPECT_EQ(
        CountLines(allowed.out,
                   "chain: mode 0 level 1 has no first-play witness yet (not solved); levels 1 to 19 are "
                   "not played"),
        1)
        << allowed.out;
    // A level without a witness was not played, so it must not be reported as lost.
    EXPECT_EQ(CountLines(allowed.out, "not won"), 0) << allowed.out;
}

}  // namespace
