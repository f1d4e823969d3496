// `slingstunt play --tutorial`, run as the real executable on fresh data directories: the tutorial's
// tuning at the launch, the four hints in order with a swipe through the input layer for each, the
// skip button in place of the pause button, and the end in the level selection with the tutorial
// marked finished.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/AppRunner.h"

namespace {

using nlohmann::json;
using Result = sling::test::AppResult;

class TutorialPlayTest : public sling::test::AppTest {
protected:
    Result Play(const std::string& args, const std::string& data = {}) {
        std::vector<std::string> all = {"--data-dir",
                                        data.empty() ? DataDir("data" + std::to_string(runs_++)) : data,
                                        "play", "--tutorial"};
        for (std::string& word : sling::test::Words(args)) all.push_back(std::move(word));
        return Run(all);
    }

    int runs_ = 0;
};

const json kInOrder = json::array({"left", "right", "up", "down"});

TEST_F(TutorialPlayTest, EachHintIsAnsweredInOrderAndTheSkipOpensTheLevelSelection) {
    struct Case {
        const char* args;
        double pull;
    };
    // A full pull, a slightly weaker one and one a little to the side: the course gives each of them
    // the time in the air for all four swipes.
    for (const Case& c :
         {Case{"--json", 150}, Case{"--pull 135 --json", 135}, Case{"--aim 20 --json", 150}}) {
        SCOPED_TRACE(c.args);
        Result r = Play(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_TRUE(r.LastJson().is_object()) << r.out;
        const json& j = r.LastJson();
        // The tutorial's own tuning: the boost 40 x the pull, the motor the pull itself.
        EXPECT_EQ(j["svalue"], c.pull);
        EXPECT_EQ(j["boostTorque"], 40 * c.pull);
        EXPECT_EQ(j["motorTorque"], c.pull);
        EXPECT_EQ(j["hints"], kInOrder) << "each hint replaces the previous one";
        EXPECT_EQ(j["swipes"], kInOrder);
        EXPECT_EQ(j["scored"], kInOrder) << "every swipe advanced the tutorial";
        EXPECT_GT(j["airtime"].get<double>(), 0.5);
        EXPECT_EQ(j["pauseShown"], false);
        EXPECT_EQ(j["skipShown"], true);
        EXPECT_EQ(j["tutorial"], 2);
        EXPECT_EQ(j["scene"], "levelselection");
    }
}

TEST_F(TutorialPlayTest, TheStoreKeepsTheTutorialFinished) {
    const std::string data = DataDir("kept");
    ASSERT_EQ(Play("--json", data).status, 0);
    Result r = Run({"--data-dir", data, "prefs", "get", "tutorial"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");
}

TEST_F(TutorialPlayTest, SummaryWithoutJson) {
    Result r = Play("");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.LastJson().is_null()) << r.out;
    EXPECT_NE(r.out.find("hints left right up down"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("in levelselection"), std::string::npos) << r.out;
}

TEST_F(TutorialPlayTest, OptionsOfALevelPlayAreRefusedInOneLine) {
    for (const char* args :
         {"--mode 1", "--level 3", "--attempts 2", "--then home", "--seconds 5", "--pull 151"}) {
        SCOPED_TRACE(args);
        Result r = Play(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty()) << r.out;
        std::string err = r.err;
        while (!err.empty() && err.back() == '\n') err.pop_back();
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    }
}

}  // namespace
