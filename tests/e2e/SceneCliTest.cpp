// `slingstunt scene` and the global options, run as the real executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/AppRunner.h"

namespace {

namespace fs = std::filesystem;
using sling::test::ReadAll;
using sling::test::Words;
using Result = sling::test::AppResult;

// Adds nothing to the base fixture; it gives these tests their own suite name.
class SceneCliTest : public sling::test::AppTest {};

// Each comparison adds 0 or 1, so this counts terminated lines and leaves out an unfinished last
// one.
int Lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

TEST_F(SceneCliTest, AMalformedSceneFileIsOneLineAndStatusTwo) {
    // The file is valid JSON with one misspelt field, so the refusal comes from checking the
    // component's fields. The message names the object and component as Car#MeshFilter.
    const fs::path file =
        Write("broken.scene.json",
              R"({"objects": [{"name": "Car", "components": [{"type": "MeshFilter", "mesj": 1}]}]})");
    Result r = Run({"scene", file.string(), "--data-dir", DataDir("d")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "error: " + file.string() + ": Car#MeshFilter: MeshFilter has no field \"mesj\"\n");
    EXPECT_EQ(r.out, "");

    // A repeated key is an error here, although many JSON parsers quietly keep one of the two
    // values.
    const fs::path dup = Write("dup.scene.json", R"({"objects": [{"name": "A", "name": "B"}]})");
    r = Run({"scene", dup.string(), "--data-dir", DataDir("d")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("duplicate key \"name\""), std::string::npos) << r.err;

    const fs::path bad = Write("bad.scene.json", "{\"objects\": [\n  {\"name\": }\n]}");
    r = Run({"scene", bad.string(), "--data-dir", DataDir("d")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    // Both numbers count from 1: the second line is two spaces, {"name": in columns 3 to 10, a
    // space, and the brace in column 12.
    EXPECT_NE(r.err.find("bad JSON at line 2, column 12: expected a value, got '}'"), std::string::npos)
        << r.err;
}

TEST_F(SceneCliTest, ScenesByNameRunTheirFramesAndSayWhatRan) {
    Result r = Run({"--data-dir", DataDir("d"), "scene", "entry", "--frames", "5"});
    EXPECT_EQ(r.status, 0) << r.err;
    // One JSON line: what ran, for how long, and what is alive (the boot services persist).
    ASSERT_EQ(Lines(r.out), 1) << r.out;
    // A parse failure throws and so fails the test, which also checks that the line is JSON.
    const auto result = nlohmann::json::parse(r.out);
    EXPECT_EQ(result["scene"], "entry");
    EXPECT_EQ(result["buildIndex"], 0);
    EXPECT_EQ(result["frames"], 5);
    EXPECT_GE(result["objects"].get<int>(), 1);
    EXPECT_GE(result["persistentObjects"].get<int>(), 1);
    // The entry scene plays its splash for about five seconds, then hands over to the main menu.
    r = Run({"--data-dir", DataDir("d"), "scene", "entry", "--frames", "240"});
    EXPECT_EQ(r.status, 0) << r.err;
    // 240 and 360 frames lie on either side of the splash's end: at 60 frames a second they are 4
    // and 6 seconds.
    EXPECT_EQ(nlohmann::json::parse(r.out)["scene"], "entry");
    r = Run({"--data-dir", DataDir("d"), "scene", "entry", "--frames", "360"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto later = nlohmann::json::parse(r.out);
    EXPECT_EQ(later["scene"], "mainmenu");
    // The count covers the whole run and does not start again when the scene changes.
    EXPECT_EQ(later["frames"], 360);
    // Global options after the subcommand, and a build index for a name.
    r = Run({"scene", "0", "--seed", "9", "--headless", "--size", "640x480", "--data-dir", DataDir("d")});
    EXPECT_EQ(r.status, 0) << r.err;
    // Index 0 has to give the same scene that reported buildIndex 0 above. The search text has no
    // blank after the colon, so it relies on compact JSON.
    EXPECT_NE(r.out.find("\"scene\":\"entry\""), std::string::npos);

    r = Run({"scene", "nowhere", "--data-dir", DataDir("d")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "error: no scene \"nowhere\" in the build list (scenes/project.json)\n");
}

TEST_F(SceneCliTest, BadOptionsAreOneLineAndStatusTwoHelpAndVersionAreZero) {
    // Bad values, a missing scene, an unknown option and one argument too many all have to end the
    // same way.
    for (const char* args : {"--seed abc scene entry", "--size 0x5 scene entry", "--size 12 scene entry",
                             "scene entry --frames -1", "scene", "--bogus", "scene entry extra"}) {
        Result r = Run(Words(args));
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(Lines(r.err), 1) << args << ": " << r.err;
        // rfind with position 0 can match only at the start, so this is a "starts with" test.
        // These messages open with the program's name, where a bad scene opens with "error: ".
        EXPECT_EQ(r.err.rfind("slingstunt: ", 0), 0u) << args << ": " << r.err;
    }
    Result v = Run({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "slingstunt " SLING_VERSION "\n");
    Result h = Run({"scene", "--help"});
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("--frames"), std::string::npos);
}

TEST_F(SceneCliTest, TheSameHeadlessRunTwiceGivesTheSameBytes) {
    // Two copies of one starting data directory (holding a store written by a first run).
    const std::string start = DataDir("start");
    // Gives both copies a store with a value in it, so the runs start from existing data.
    ASSERT_EQ(Run({"--data-dir", start, "prefs", "set", "Coins", "int", "5"}).status, 0);
    // Each run gets its own copy, because a second run on the same directory would start from
    // whatever the first one left there.
    fs::copy(start, dir_ / "a", fs::copy_options::recursive);
    fs::copy(start, dir_ / "b", fs::copy_options::recursive);
    const std::vector<std::string> args = Words("scene entry --frames 120 --seed 4");
    // Only the directory differs between the two command lines; the frame count and the seed are
    // shared.
    auto in = [&](const char* data) {
        std::vector<std::string> all = {"--data-dir", (dir_ / data).string()};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    };
    Result a = Run(in("a"));
    Result b = Run(in("b"));
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);
    // The logs must match too, so a wall-clock time or the name of the data directory written
    // there would fail the test.
    EXPECT_EQ(ReadAll(dir_ / "a" / "log.txt"), ReadAll(dir_ / "b" / "log.txt"));
}

TEST_F(SceneCliTest, AScenePathIsAFileOfTheWorkingDirectoryElseOfTheContentRoot) {
    const std::string data = DataDir("d");
    fs::create_directories(dir_ / "here");
    Write("here/local.scene.json", R"({"objects": [{"name": "Local"}]})");
    Write("here/plain", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
    struct Case {
        std::string arg;
        int status;
        std::string scene;  ///< the scene that ran, or a part of the error line
    };
    const Case cases[] = {
        {"local.scene.json", 0, "local"},               // ends .json: a file here
        {"./plain", 0, "plain"},                        // has "/": a file here
        {(dir_ / "here/plain").string(), 0, "plain"},   // an absolute path
        {"scenes/showcase.scene.json", 0, "showcase"},  // not here: the content root's
        {"scenes/nothing.scene.json", 2, "scenes/nothing.scene.json: cannot read the scene file"},
        {"/dev/null", 2, "/dev/null: cannot read the scene file"},   // not a file
        {"showcase", 2, "no scene \"showcase\" in the build list"},  // a name: the build list only
    };
    sling::test::AppRunOptions here;
    // Relative paths are looked up from here first, which is what separates the local files from
    // those of the content root.
    here.workDir = dir_ / "here";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        Result r = Run({"--data-dir", data, "scene", c.arg}, here);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status == 0) {
            // A scene run from a file is reported by its file name without the ending:
            // local.scene.json gives "local".
            EXPECT_EQ(r.LastJson()["scene"], c.scene) << r.out;
        } else {
            // For a refused case the field holds a piece of the message, so it is searched for and
            // not compared whole.
            EXPECT_EQ(Lines(r.err), 1) << r.err;
            EXPECT_NE(r.err.find(c.scene), std::string::npos) << r.err;
        }
    }
}

}  // namespace
