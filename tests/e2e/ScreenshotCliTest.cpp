// `slingstunt screenshot`, run as the real executable: a PNG of the asked size and the one-line
// report, and the refusals (bad scene, unwritable file, bad options).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/render/Texture2D.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out, err;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScreenshotCliTest : public ::testing::Test {
protected:
    ScreenshotCliTest() {
        std::string pattern = (fs::temp_directory_path() / "slingstunt-shot-XXXXXX").string();
        dir_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
        fs::create_directories(dir_ / "data");
    }
    ~ScreenshotCliTest() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    Result Run(const std::string& args) {
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        std::string cmd = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LP_NUM_THREADS=1 '" +
                          std::string(SLING_APP_PATH) + "' --data-dir '" + (dir_ / "data").string() + "' " +
                          args + " >'" + out.string() + "' 2>'" + err.string() + "'";
        int raw = std::system(cmd.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadAll(out);
        r.err = ReadAll(err);
        return r;
    }
    fs::path dir_;
};

TEST_F(ScreenshotCliTest, WritesThePictureAtTheGlobalSize) {
    fs::path png = dir_ / "shot.png";
    Result r =
        Run("screenshot scenes/showcase.scene.json --frames 2 --size 640x360 --out '" + png.string() + "'");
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
        std::string args;
        int status;
        std::string error;  ///< part of stderr
    };
    const std::string png = (dir_ / "x.png").string();
    const Case cases[] = {
        {"screenshot nosuchscene --out '" + png + "'", 2, "nosuchscene"},
        {"screenshot scenes/missing.scene.json --out '" + png + "'", 2, "scenes/missing.scene.json"},
        {"screenshot showcase.scene.json", 2, "--out"},
        {"screenshot scenes/showcase.scene.json --frames -3 --out '" + png + "'", 2, "--frames"},
        {"screenshot scenes/showcase.scene.json --frames 0 --out '" + (dir_ / "no/such/dir/x.png").string() +
             "'",
         2, "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_FALSE(fs::exists(png));
}

}  // namespace
