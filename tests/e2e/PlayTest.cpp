// `slingstunt play`, run as the real executable on fresh data directories: the three pulls of the
// first level, a press beside the knob, reproducibility and option errors. The level loop's outcomes
// and exits are in PlayLoopTest.cpp.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/AppRunner.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The test course's finish area and gap, in world x (the course runs towards -x).
constexpr double kFinishNear = -108;
constexpr double kDeckStart = -104;

using Result = sling::test::AppResult;

class PlayTest : public sling::test::AppTest {
protected:
    /// Runs `play` with `args` on a fresh data directory of its own (or on `data`).
    Result Play(const std::string& args, const std::string& data = {},
                const sling::test::AppRunOptions& options = {}) {
        std::vector<std::string> all = {
            "--data-dir", data.empty() ? DataDir("data" + std::to_string(runs_++)) : data, "play"};
        for (std::string& word : sling::test::Words(args)) all.push_back(std::move(word));
        return Run(all, options);
    }

    int runs_ = 0;
};

TEST_F(PlayTest, FullPullFliesIntoTheFinishArea) {
    Result r = Play("--mode 0 --level 0 --car 0 --pull 150 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.LastJson().is_object()) << r.out;
    const json& j = r.LastJson();
    EXPECT_EQ(j["svalue"], 150);
    EXPECT_EQ(j["boostTorque"], 6000);  // the first level's tuning 40 x the pull
    EXPECT_EQ(j["motorTorque"], 6000);
    EXPECT_EQ(j["launchSpeed"], 60);
    EXPECT_EQ(j["shotcounts"], 1);
    // The car reaches the finish volume over the finish area, still in the air from the gap: the
    // outcome is decided there, a few seconds after the release.
    EXPECT_EQ(j["result"], "won");
    EXPECT_GT(j["seconds"].get<double>(), 2.0);
    EXPECT_LT(j["seconds"].get<double>(), 6.0);
    EXPECT_TRUE(j["landing"].is_null()) << "decided before it came down";
    EXPECT_GT(j["travel"].get<double>(), -kFinishNear - 5);
    EXPECT_GT(j["maxHeight"].get<double>(), 2.0);
    EXPECT_GT(j["airtime"].get<double>(), 0.5);  // the gap's air zone
}

TEST_F(PlayTest, WeakPullFallsShort) {
    Result r = Play("--pull 60 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    const json& j = r.LastJson();
    EXPECT_EQ(j["svalue"], 60);
    EXPECT_EQ(j["boostTorque"], 2400);  // a weak pull: 40 x the pull, whatever the tuning
    EXPECT_EQ(j["motorTorque"], 60);
    EXPECT_EQ(j["launchSpeed"], 24);
    EXPECT_EQ(j["shotcounts"], 1);
    EXPECT_EQ(j["result"], "failed");
    // Short of the landing deck: still on the lane, or down in the gap.
    if (!j["landing"].is_null()) {
        EXPECT_GT(j["landing"][0].get<double>(), kDeckStart) << r.out;
    }
}

TEST_F(PlayTest, AStoppedCarIsGivenUpWhenAsked) {
    // A weak pull rolls to a stop on the lane; the game's end-of-shot timer fails it 7 s after the
    // launch. Asked to give up a car at rest, the play ends before that and leaves it undecided.
    Result waited = Play("--pull 20 --json");
    Result given = Play("--pull 20 --stop-at-rest 0.5 --json");
    ASSERT_EQ(waited.status, 0) << waited.err;
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(waited.LastJson()["result"], "failed");
    EXPECT_EQ(given.LastJson()["result"], "undecided");
    EXPECT_LT(given.LastJson()["seconds"].get<double>(), waited.LastJson()["seconds"].get<double>());
}

TEST_F(PlayTest, NoPullCancelsTheShot) {
    Result r = Play("--pull 0 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    const json& j = r.LastJson();
    EXPECT_EQ(j["svalue"], 0);
    EXPECT_EQ(j["shotcounts"], 0);
    EXPECT_EQ(j["launchSpeed"], 0);
    EXPECT_EQ(j["travel"], 0);
    EXPECT_TRUE(j["landing"].is_null());
    // The car started with the level's tuning and never launched; nothing is decided in the time.
    EXPECT_EQ(j["boostTorque"], 40);
    EXPECT_EQ(j["result"], "undecided");
    EXPECT_EQ(j["seconds"], 20);
}

TEST_F(PlayTest, PressBesideTheKnobLaunchesNothing) {
    Result r = Play("--press-offset 200 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.LastJson()["shotcounts"], 0);
    EXPECT_EQ(r.LastJson()["svalue"], 0);
    EXPECT_EQ(r.LastJson()["travel"], 0);
}

TEST_F(PlayTest, SameCommandSameLine) {
    Result a = Play("--pull 120 --aim -40 --seconds 6 --json");
    Result b = Play("--pull 120 --aim -40 --seconds 6 --json");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_TRUE(a.LastJson().is_object());
    EXPECT_EQ(a.LastJson().dump(), b.LastJson().dump());
    EXPECT_LE(a.LastJson()["seconds"].get<double>(), 6.0);
}

TEST_F(PlayTest, SummaryWithoutJson) {
    Result r = Play("--pull 0 --seconds 1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.LastJson().is_null()) << r.out;
    EXPECT_NE(r.out.find("shots 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("undecided"), std::string::npos) << r.out;
}

TEST_F(PlayTest, BadOptionsAreOneLineAndStatusTwo) {
    for (const char* args : {"--mode 3", "--level 20", "--car -1", "--pull 151", "--aim 200", "--pull x",
                             "--attempts 0", "--attempts two", "--then onwards", "--then"}) {
        Result r = Play(args);
        SCOPED_TRACE(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty()) << r.out;
        std::string err = r.err;
        while (!err.empty() && err.back() == '\n') err.pop_back();
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    }
}

TEST_F(PlayTest, AReadOnlyStorePlaysTheLevelInMemoryAndIsLeftAsItWas) {
    const std::string data = DataDir("readonly");
    ASSERT_EQ(Run({"--data-dir", data, "prefs", "set", "Coins", "int", "5"}).status, 0);
    const fs::path db = fs::path(data) / "prefs.db";
    fs::permissions(db, fs::perms(0444));
    bool handed = false;
    const sling::test::AppRunOptions options = sling::test::HandToOtherUser(data, handed);
    ASSERT_TRUE(handed);
    const std::string before = sling::test::ReadAll(db);
    ASSERT_FALSE(before.empty());

    Result r = Play("--mode 0 --level 0 --car 0 --pull 150 --json", data, options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.LastJson()["launchSpeed"], 60) << r.out;
    // One line says the store cannot be written; nothing else about it.
    int storeLines = 0;
    for (const std::string& line : sling::test::Lines(r.err))
        storeLines += line.find("prefs") != std::string::npos;
    EXPECT_EQ(storeLines, 1) << r.err;
    EXPECT_NE(r.err.find("cannot write " + db.string()), std::string::npos) << r.err;
    EXPECT_TRUE(sling::test::ReadAll(db) == before) << "the store's file changed";
    EXPECT_FALSE(fs::exists(db.string() + "-wal"));
    EXPECT_FALSE(fs::exists(db.string() + "-shm"));
}

TEST_F(PlayTest, HelpSaysLocksAreIgnored) {
    Result r = Play("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("ignores locks"), std::string::npos) << r.out;
}

}  // namespace
