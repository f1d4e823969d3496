// `slingstunt scene` and the global options, run as the real executable.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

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

class SceneCliTest : public ::testing::Test {
protected:
    SceneCliTest() {
        std::string pattern = (fs::temp_directory_path() / "slingstunt-cli-XXXXXX").string();
        dir_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~SceneCliTest() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    /// Runs the app with `args` (already quoted for the shell).
    Result Run(const std::string& args) {
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        std::string cmd = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '" + std::string(SLING_APP_PATH) +
                          "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
        int raw = std::system(cmd.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadAll(out);
        r.err = ReadAll(err);
        return r;
    }
    fs::path Write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    std::string DataDir(const std::string& name) {
        fs::create_directories(dir_ / name);
        return (dir_ / name).string();
    }

    fs::path dir_;
};

int Lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

TEST_F(SceneCliTest, AMalformedSceneFileIsOneLineAndStatusTwo) {
    const fs::path file =
        Write("broken.scene.json",
              R"({"objects": [{"name": "Car", "components": [{"type": "MeshFilter", "mesj": 1}]}]})");
    Result r = Run("scene '" + file.string() + "' --data-dir '" + DataDir("d") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "error: " + file.string() + ": Car#MeshFilter: MeshFilter has no field \"mesj\"\n");
    EXPECT_EQ(r.out, "");

    const fs::path dup = Write("dup.scene.json", R"({"objects": [{"name": "A", "name": "B"}]})");
    r = Run("scene '" + dup.string() + "' --data-dir '" + DataDir("d") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("duplicate key \"name\""), std::string::npos) << r.err;

    const fs::path bad = Write("bad.scene.json", "{\"objects\": [\n  {\"name\": }\n]}");
    r = Run("scene '" + bad.string() + "' --data-dir '" + DataDir("d") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("bad JSON at line 2, column 12: expected a value, got '}'"), std::string::npos)
        << r.err;
}

TEST_F(SceneCliTest, ScenesByNameRunTheirFramesAndSayWhatRan) {
    Result r = Run("--data-dir '" + DataDir("d") + "' scene entry --frames 5");
    EXPECT_EQ(r.status, 0) << r.err;
    // One JSON line: what ran, for how long, and what is alive (the boot services persist).
    ASSERT_EQ(Lines(r.out), 1) << r.out;
    const auto result = nlohmann::json::parse(r.out);
    EXPECT_EQ(result["scene"], "entry");
    EXPECT_EQ(result["buildIndex"], 0);
    EXPECT_EQ(result["frames"], 5);
    EXPECT_GE(result["objects"].get<int>(), 1);
    EXPECT_GE(result["persistentObjects"].get<int>(), 1);
    // After its short beat the entry scene hands over to the gameplay scene.
    r = Run("--data-dir '" + DataDir("d") + "' scene entry --frames 60");
    EXPECT_EQ(r.status, 0) << r.err;
    const auto later = nlohmann::json::parse(r.out);
    EXPECT_EQ(later["scene"], "mainscene");
    EXPECT_EQ(later["frames"], 60);
    // Global options after the subcommand, and a build index for a name.
    r = Run("scene 0 --seed 9 --headless --size 640x480 --data-dir '" + DataDir("d") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"scene\":\"entry\""), std::string::npos);

    r = Run("scene nowhere --data-dir '" + DataDir("d") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "error: no scene \"nowhere\" in the build list (scenes/project.json)\n");
}

TEST_F(SceneCliTest, BadOptionsAreOneLineAndStatusTwoHelpAndVersionAreZero) {
    for (const char* args : {"--seed abc scene entry", "--size 0x5 scene entry", "--size 12 scene entry",
                             "scene entry --frames -1", "scene", "--bogus", "scene entry extra"}) {
        Result r = Run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(Lines(r.err), 1) << args << ": " << r.err;
        EXPECT_EQ(r.err.rfind("slingstunt: ", 0), 0u) << args << ": " << r.err;
    }
    Result v = Run("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "slingstunt " SLING_VERSION "\n");
    Result h = Run("scene --help");
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("--frames"), std::string::npos);
}

TEST_F(SceneCliTest, TheSameHeadlessRunTwiceGivesTheSameBytes) {
    // Two copies of one starting data directory (holding a store written by a first run).
    const std::string start = DataDir("start");
    ASSERT_EQ(Run("--data-dir '" + start + "' prefs set Coins int 5").status, 0);
    fs::copy(start, dir_ / "a", fs::copy_options::recursive);
    fs::copy(start, dir_ / "b", fs::copy_options::recursive);
    const std::string args = " scene entry --frames 120 --seed 4";
    Result a = Run("--data-dir '" + (dir_ / "a").string() + "'" + args);
    Result b = Run("--data-dir '" + (dir_ / "b").string() + "'" + args);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);
    EXPECT_EQ(ReadAll(dir_ / "a" / "log.txt"), ReadAll(dir_ / "b" / "log.txt"));
}

}  // namespace
