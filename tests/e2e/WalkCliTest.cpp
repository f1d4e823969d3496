// `slingstunt walk`: bad option values are one line and status 2 before anything runs; headless, the
// walker stands on the ground behind the sling of the level asked for, facing the aim point, with the
// pointer locked.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/AppRunner.h"

namespace {

class WalkCliTest : public sling::test::AppTest {};

TEST_F(WalkCliTest, BadOptionValuesAreOneLineAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* option;
    };
    const Case cases[] = {
        {{"--mode", "3"}, "--mode"},   {{"--mode", "-1"}, "--mode"},    {{"--mode", "one"}, "--mode"},
        {{"--mode", "1.5"}, "--mode"}, {{"--level", "20"}, "--level"},  {{"--level", "-1"}, "--level"},
        {{"--level", ""}, "--level"},  {{"--frames", "0"}, "--frames"}, {{"--level"}, "--level"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--data-dir", DataDir("data"), "--headless", "walk"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0]);
        sling::test::AppResult r = Run(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.ErrLines(), 1) << r.err;
        EXPECT_NE(r.err.find(c.option), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST_F(WalkCliTest, TheWalkerStandsBehindTheSlingFacingDownTheCourse) {
    for (const char* level : {"0", "7"}) {
        SCOPED_TRACE(level);
        sling::test::AppResult r = Run({"--data-dir", DataDir("data"), "--headless", "walk", "--mode", "1",
                                        "--level", level, "--frames", "90"});
        ASSERT_EQ(r.status, 0) << r.err;
        const nlohmann::json j = r.LastJson();
        ASSERT_TRUE(j.is_object()) << r.out;
        EXPECT_EQ(j["mode"], 1);
        EXPECT_EQ(j["level"], std::stoi(level));
        EXPECT_EQ(j["grounded"], true);
        EXPECT_EQ(j["pointerLocked"], true);
        // Six steps behind the sling, on the ground, with the sling ahead.
        const double x = j["position"][0].get<double>(), z = j["position"][2].get<double>();
        const double sx = j["sling"][0].get<double>(), sz = j["sling"][2].get<double>();
        EXPECT_NEAR(std::hypot(sx - x, sz - z), 6.0, 0.05);
        const double heading = j["heading"].get<double>() * 3.14159265358979 / 180.0;
        EXPECT_GT((sx - x) * std::sin(heading) + (sz - z) * std::cos(heading), 3.0) << "the sling is ahead";
        EXPECT_NE(r.err.find("walk: mode 1 level " + std::string(level)), std::string::npos) << r.err;
    }
}

}  // namespace
