// `slingstunt script`, run as the real executable: scripts refused before they run (status 2,
// nothing written), commands that fail while the game plays (status 1, one line naming the script
// line), the small test scene of tests/data/script, the game's own scenes from the entry scene to a
// won first level, the same frames in a window, standard input, and the game clock moved by
// --clock-offset and by `clock`.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "support/AppRunner.h"

namespace {

namespace fs = std::filesystem;
using Result = sling::test::AppResult;

const std::string kButtons = std::string(SLING_CONTENT_ROOT) + "/tests/data/script/buttons.scene.json";

/// The first level as a new player plays it: every screen from the entry scene to the level, the
/// level won, and Continue back to the level grid.
const std::string kFirstLevel = std::string(SLING_CONTENT_ROOT) + "/tests/data/script/menus/first-level.txt";

class ScriptCliTest : public sling::test::AppTest {
protected:
    /// Runs `script FILE` with `lines` as FILE (s.txt) on a fresh data directory, `extra` after it.
    Result Script(const std::string& lines, std::vector<std::string> extra = {},
                  const std::string& data = "d") {
        Write("s.txt", lines);
        std::vector<std::string> args = {"--data-dir", DataDir(data), "script", "s.txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args, Here());
    }
    /// Runs in the test's folder, so messages name the script "s.txt".
    sling::test::AppRunOptions Here() const {
        sling::test::AppRunOptions o;
        o.workDir = dir_;
        return o;
    }
    std::string LastErrLine(const Result& r) const {
        std::vector<std::string> lines = sling::test::Lines(r.err);
        return lines.empty() ? "" : lines.back();
    }
    /// Whether the store of data directory `data` holds `key`.
    bool Stored(const std::string& data, const std::string& key) const {
        return Run({"--data-dir", DataDir(data), "prefs", "get", key}).status == 0;
    }
};

TEST_F(ScriptCliTest, BadScriptsAreRefusedWithStatusTwoBeforeAnythingRuns) {
    struct Case {
        const char* label;
        std::string text;
        std::vector<std::string> extra;
        std::string line;  ///< the last line on stderr
    };
    const Case cases[] = {
        {"malformed line",
         "prefs set a int 1\n# fine\nwait x\n",
         {},
         "error: s.txt:3: wait: \"x\" is not a number of seconds from 0 to 3600"},
        {"unknown command",
         "prefs set a int 1\nclick Canvas/Go\n",
         {},
         "error: s.txt:2: \"click\" is not a command (tap, drag, key, wait, until, expect, screenshot, "
         "prefs, "
         "clock, ad)"},
        {"malformed line in a window",
         "prefs set a int 1\nexpect visible Canvas\n",
         {"--window"},
         "error: s.txt:2: expect: \"visible\" is not scene, active, inactive, text or pref"},
        {"a scene not in the build list",
         "prefs set a int 1\nuntil scene mainmneu\n",
         {},
         "error: s.txt:2: until scene mainmneu: no scene \"mainmneu\" in the build list"},
        {"a picture that cannot be written",
         "prefs set a int 1\nscreenshot no/such/folder/x.png\n",
         {},
         "error: s.txt:2: screenshot no/such/folder/x.png: cannot write \"no/such/folder/x.png\": No such "
         "file "
         "or directory"},
        {"an unknown start scene",
         "prefs set a int 1\n",
         {"--scene", "nosuch"},
         "error: no scene \"nosuch\" in the build list (scenes/project.json)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string data = std::string("data-") + c.label;
        Result r = Script(c.text, c.extra, data);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(LastErrLine(r), c.line) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(Stored(data, "a")) << "the line before the bad one never ran";
    }
    // A malformed script is refused before the game starts: its line is all there is.
    Result r = Script("wait 1\nwait 1 s\n");
    EXPECT_EQ(r.err, "error: s.txt:2: expected \"wait SECONDS\"\n");

    r = Run({"--data-dir", DataDir("d"), "script", (dir_ / "none.txt").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "error: script: cannot read " + (dir_ / "none.txt").string() + ": No such file or directory\n");
    r = Run({"--data-dir", DataDir("d"), "script", dir_.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "error: script: cannot read " + dir_.string() + ": Is a directory\n");
}

TEST_F(ScriptCliTest, CommandsThatFailStopWithStatusOneAndTheLine) {
    struct Case {
        const char* line;
        std::string found;
    };
    const Case cases[] = {
        {"tap Canvas/Nope",
         "no such object: Canvas has no child \"Nope\" (its children: Title, Open, Covered, Cover, "
         "Locked, Group, Leave, Panel)"},
        {"tap Canvas/Covered", "is covered by Canvas/Cover at its centre (640, 440)"},
        {"tap Canvas/Locked", "is not interactable"},
        {"tap Canvas/Panel/Close", "is inactive (Canvas/Panel is switched off)"},
        {"expect text Canvas/Title Two buttons", "reads \"Two buttons, one covered\""},
        {"expect scene entry", "the active scene is \"buttons\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Result r = Script(std::string("expect scene buttons\n") + c.line + "\nprefs set after int 1\n",
                          {"--scene", kButtons});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(LastErrLine(r), std::string("error: s.txt:2: ") + c.line + ": " + c.found);
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(Stored("d", "after"));
    }
}

TEST_F(ScriptCliTest, PlaysTheTestSceneThroughItsButtons) {
    Result r = Script(
        "# the open button shows the panel, its close button hides it, the leave button loads the entry "
        "scene\n"
        "expect inactive Canvas/Panel\n"
        "tap Canvas/Open\n"
        "expect text Canvas/Panel/Message The panel is open\n"
        "tap Canvas/Panel/Close\n"
        "expect inactive Canvas/Panel\n"
        "prefs set TotalModeSCore int 999\n"
        "tap Canvas/Leave\n"
        "until scene entry 1\n"
        "expect pref TotalModeSCore 999\n",
        {"--scene", kButtons});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = r.LastJson();
    EXPECT_EQ(j["script"], "s.txt");
    EXPECT_EQ(j["commands"], 9);
    EXPECT_EQ(j["frames"], 7);  // three taps of two frames, and the frame the load switches in
    EXPECT_EQ(j["scene"], "entry");
    EXPECT_EQ(j["clockOffset"], "+0s");
}

TEST_F(ScriptCliTest, ReadsTheScriptFromStandardInput) {
    sling::test::AppRunOptions o = Here();
    o.input = Write("in.txt", "expect scene buttons\ntap Canvas/Open\nexpect active Canvas/Panel\n");
    Result r = Run({"--data-dir", DataDir("d"), "script", "-", "--scene", kButtons}, o);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.LastJson()["script"], "<stdin>");
    EXPECT_EQ(r.LastJson()["frames"], 2);
    o.input = Write("bad.txt", "tap Canvas/Covered\n");
    r = Run({"--data-dir", DataDir("d"), "script", "-", "--scene", kButtons}, o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(LastErrLine(r),
              "error: <stdin>:1: tap Canvas/Covered: is covered by Canvas/Cover at its centre (640, 440)");
}

TEST_F(ScriptCliTest, PlaysTheFirstLevelFromTheEntrySceneHeadlessAndInAWindow) {
    Result headless = Script(sling::test::ReadAll(kFirstLevel), {"--size", "320x180"}, "headless");
    ASSERT_EQ(headless.status, 0) << headless.err;
    EXPECT_EQ(headless.LastJson()["scene"], "levelselection");
    // The same frames, drawn and shown in a window at the pace of real time.
    Result window = Script(sling::test::ReadAll(kFirstLevel), {"--window", "--size", "320x180"}, "window");
    ASSERT_EQ(window.status, 0) << window.err;
    EXPECT_EQ(window.LastJson()["frames"], headless.LastJson()["frames"]);
}

TEST_F(ScriptCliTest, TheClockMovesByTheOptionAndByTheScript) {
    // The time reward's first wait is five minutes from the start: moving the clock past it makes the
    // reward claimable on the next frame.
    Result r = Script(
        "expect text Services/TimeReward/Panel/ClaimButton/Caption Available after\n"
        "wait 0.1\n"
        "expect text Services/TimeReward/Panel/ClaimButton/Caption Available after\n"
        "clock +24h\n"
        "wait 0.1\n"
        "expect text Services/TimeReward/Panel/ClaimButton/Caption\n"
        "expect text Services/TimeReward/Panel/Countdown\n",
        {"--scene", kButtons}, "reward");
    ASSERT_EQ(r.status, 0) << r.err;

    const sling::DateTime before = sling::DateTime::Now();
    r = Script("clock +24h\n", {"--clock-offset", "+1d2h", "--scene", kButtons});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = r.LastJson();
    EXPECT_EQ(j["clockOffset"], "+2d2h");
    sling::DateTime clock;
    ASSERT_TRUE(sling::DateTime::TryParseRoundTrip(j["clock"].get<std::string>(), clock)) << j;
    const double ahead = (clock - before).TotalHours();
    EXPECT_GT(ahead, 50.0);
    EXPECT_LT(ahead, 50.1);

    // A negative offset, written either way CLI11 takes a value.
    for (const std::vector<std::string>& option : {std::vector<std::string>{"--clock-offset", "-90m"},
                                                   std::vector<std::string>{"--clock-offset=-90m"}}) {
        std::vector<std::string> extra = option;
        extra.insert(extra.end(), {"--scene", kButtons});
        r = Script("", extra);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.LastJson()["clockOffset"], "-1h30m");
    }
}

}  // namespace
