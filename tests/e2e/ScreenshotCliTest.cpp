// `slingstunt screenshot`, run as the real executable: a PNG of the asked size and the one-line
// report, and the refusals (bad scene, unwritable file, bad options).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "support/AppRunner.h"

namespace {

namespace fs = std::filesystem;
using sling::test::ReadAll;
using sling::test::Words;
using Result = sling::test::AppResult;

class ScreenshotCliTest : public sling::test::AppTest {
protected:
    /// Runs the app on the test's data directory.
    Result Shoot(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", DataDir("data")});
        return Run(args);
    }
};

TEST_F(ScreenshotCliTest, WritesThePictureAtTheGlobalSize) {
    fs::path png = dir_ / "shot.png";
    Result r = Shoot({"screenshot", "scenes/showcase.scene.json", "--frames", "2", "--size", "640x360",
                      "--out", png.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    auto report = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << r.out;
    EXPECT_EQ(report["scene"], "showcase");
    EXPECT_EQ(report["width"], 640);
    EXPECT_EQ(report["height"], 360);
    EXPECT_EQ(report["frames"], 2);
    EXPECT_GT(report["drawCalls"].get<int>(), 5);

    std::string bytes = ReadAll(png);
    std::string error;
    auto tex = sling::Texture2D::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
    ASSERT_TRUE(tex) << error;
    EXPECT_EQ(tex->width(), 640);
    EXPECT_EQ(tex->height(), 360);
    // Not a blank picture: the sky at the top is blue, the ground at the bottom is not.
    sling::Color top = tex->GetPixel(320, 355), bottom = tex->GetPixel(320, 5);
    EXPECT_GT(top.b, top.r);
    EXPECT_NE(sling::Color32::From(top), sling::Color32::From(bottom));
}

TEST_F(ScreenshotCliTest, RefusesWhatItCannotDo) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;  ///< part of stderr
    };
    const std::string png = (dir_ / "x.png").string();
    const Case cases[] = {
        {{"screenshot", "nosuchscene", "--out", png}, 2, "nosuchscene"},
        {{"screenshot", "scenes/missing.scene.json", "--out", png}, 2, "scenes/missing.scene.json"},
        {{"screenshot", "showcase.scene.json"}, 2, "--out"},
        {{"screenshot", "scenes/showcase.scene.json", "--frames", "-3", "--out", png}, 2, "--frames"},
        {{"screenshot", "scenes/showcase.scene.json", "--frames", "0", "--out",
          (dir_ / "no/such/dir/x.png").string()},
         2,
         "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        Result r = Shoot(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_FALSE(fs::exists(png));
}

}  // namespace
