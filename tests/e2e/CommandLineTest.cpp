// Values the command line must refuse before anything runs (one line on stderr, status 2, nothing
// written), and names that are not UTF-8, which are bytes to the app and printed escaped.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/AppRunner.h"

namespace {

namespace fs = std::filesystem;
using Result = sling::test::AppResult;

class CommandLineTest : public sling::test::AppTest {};

// Matches may overlap, since the search goes on one character after each find: "aa" is counted
// twice in "aaa". An empty `part` counts as 0; without that test it would match at every position.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); !part.empty() && at != std::string::npos;
         at = text.find(part, at + 1))
        ++n;
    return n;
}

// Whether `text` is well-formed UTF-8 (the strict dump refuses anything else).
bool IsUtf8(const std::string& text) {
    // Building the JSON value does not look at the bytes. It is dump, with its default strict
    // handling, that throws on a malformed sequence, so the text has to be dumped to be checked.
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

TEST_F(CommandLineTest, BadValuesAreOneLineAndStatusTwoBeforeTheRun) {
    struct Case {
        const char* label;
        std::vector<std::string> args;
        std::string error;   ///< part of the one line
        std::string output;  ///< a file or folder the run would have written: never made, named once
    };
    // This folder and the file below exist before any run, so for them the test checks that they
    // are unchanged instead of absent.
    const std::string shots = DataDir("shots");
    const std::string file = Write("a-file", "x").string();
    // 300 characters is more than the 255 bytes that common file systems allow for one name, so
    // the path cannot be created even though its folder exists.
    const std::string longName = (dir_ / std::string(300, 'n')).string() + ".png";
    // Neither "no" nor "such" exists, so making the path would take creating parents as well.
    const std::string missing = (dir_ / "no" / "such").string();
    const Case cases[] = {
        {"pull nan", {"play", "--pull", "nan"}, "--pull", ""},
        {"aim nan", {"play", "--aim", "nan"}, "--aim", ""},
        {"seconds nan", {"play", "--seconds", "nan", "--json"}, "--seconds", ""},
        {"press-offset nan", {"play", "--press-offset", "nan"}, "--press-offset", ""},
        {"flight-at nan", {"play", "--flight-at", "nan", "--shots", shots}, "--flight-at", ""},
        {"pull inf", {"play", "--pull", "inf"}, "--pull", ""},
        {"aim -inf", {"play", "--aim", "-inf"}, "--aim", ""},
        {"seconds inf", {"play", "--seconds", "inf"}, "--seconds", ""},
        {"press-offset inf", {"play", "--press-offset", "inf"}, "--press-offset", ""},
        {"flight-at inf", {"play", "--flight-at", "inf"}, "--flight-at", ""},
        {"pull +1", {"play", "--pull", "+1"}, "--pull", ""},
        {"data-dir empty", {"--data-dir", "", "prefs", "dump"}, "--data-dir", ""},
        {"seed empty", {"--seed", "", "scene", "mainscene"}, "--seed", ""},
        {"size with spaces", {"--size", " 1280x 720", "scene", "mainscene"}, "--size", ""},
        {"size with signs", {"--size", "+1280x+720", "scene", "mainscene"}, "--size", ""},
        {"clock-offset without a unit",
         {"--clock-offset", "+26", "scene", "mainscene"},
         "--clock-offset",
         ""},
        {"clock-offset empty", {"--clock-offset", "", "scene", "mainscene"}, "--clock-offset", ""},
        {"clock-offset a fraction", {"--clock-offset", "+1.5h", "scene", "mainscene"}, "--clock-offset", ""},
        {"clock-offset units out of order",
         {"--clock-offset", "+2h1d", "scene", "mainscene"},
         "--clock-offset",
         ""},
        {"clock-offset past the calendar",
         {"--clock-offset", "+4000000d", "scene", "mainscene"},
         "--clock-offset",
         ""},
        {"clock-offset after the subcommand",
         {"scene", "mainscene", "--clock-offset", "soon"},
         "--clock-offset",
         ""},
        {"ads fill above one", {"--ads", "fill=2", "scene", "mainscene"}, "--ads", ""},
        {"ads unknown setting", {"--ads", "volume=1", "scene", "mainscene"}, "--ads", ""},
        {"ads empty", {"--ads", "", "scene", "mainscene"}, "--ads", ""},
        {"ads after the subcommand", {"scene", "mainscene", "--ads", "consent=maybe"}, "--ads", ""},
        {"out a folder", {"screenshot", "mainscene", "--out", shots, "--frames", "1"}, "--out", shots},
        {"out in a missing folder",
         {"screenshot", "mainscene", "--out", missing + "/x.png", "--frames", "1"},
         "--out",
         missing + "/x.png"},
        {"out empty", {"screenshot", "mainscene", "--out", "", "--frames", "1"}, "--out", ""},
        {"out overlong", {"screenshot", "mainscene", "--out", longName, "--frames", "1"}, "--out", longName},
        {"shots a missing folder", {"play", "--seconds", "1", "--shots", missing}, "--shots", missing},
        {"shots a file", {"play", "--seconds", "1", "--shots", file}, "--shots", file},
        {"shots empty", {"play", "--seconds", "1", "--shots", ""}, "--shots", ""},
        {"shots overlong", {"play", "--seconds", "1", "--shots", longName}, "--shots", longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> args = c.args;
        // Each run gets a data directory of the test's own, put in front: {"play", "--pull",
        // "nan"} becomes {"--data-dir", D, "play", "--pull", "nan"}. The case that tests the
        // option itself keeps its own empty value.
        if (args.front() != "--data-dir") args.insert(args.begin(), {"--data-dir", DataDir("data")});
        Result r = Run(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.ErrLines(), 1) << r.err;
        // The line must open with the program and the option at fault, as in "slingstunt: --pull:
        // ", so an error blamed on another option fails the case.
        EXPECT_EQ(r.err.rfind("slingstunt: " + c.error + ": ", 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
        if (!c.output.empty()) {
            // A path wrapped in two layers of message would show up twice.
            EXPECT_EQ(Count(r.err, c.output), 1u) << r.err;
            std::error_code ec;  // an overlong name is an error to ask about too
            // The two paths made above exist whatever the run does; they are checked once after
            // the loop. With the error code, exists returns false for the overlong name instead of
            // throwing.
            if (c.output != shots && c.output != file) {
                EXPECT_FALSE(fs::exists(c.output, ec));
            }
        }
    }
    // Covers all the cases at once, including the one that passes this folder as a valid --shots
    // next to a bad --flight-at.
    EXPECT_TRUE(fs::is_empty(shots));
    EXPECT_EQ(sling::test::ReadAll(file), "x");
}

TEST_F(CommandLineTest, NamesThatAreNotUtf8AreUsedAsBytesAndPrintedEscaped) {
    const std::string data = DataDir("data");
    // A copy of the first scene under a name holding bytes that are not UTF-8.
    const fs::path scene = dir_ / "bad\xff\xfe.scene.json";
    // The copy is a valid scene, so the name is the only unusual thing about the run.
    fs::copy_file(fs::path(SLING_CONTENT_ROOT) / "scenes" / "entry.scene.json", scene);
    Result r = Run({"--data-dir", data, "scene", scene.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The scene is named after its file without ".scene.json". Each bad byte is printed as four
    // plain characters, a backslash, an x and two hex digits, which keeps the output valid JSON.
    EXPECT_EQ(r.LastJson()["scene"], "bad\\xff\\xfe") << r.out;

    const fs::path png = dir_ / "x\xff\xfe.png";
    r = Run({"--data-dir", data, "screenshot", "mainscene", "--out", png.string(), "--frames", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The picture must lie under the raw bytes. Only the printed name is escaped; a file created
    // under the escaped name would fail here.
    EXPECT_TRUE(fs::is_regular_file(png));
    EXPECT_EQ(r.LastJson()["out"], (dir_ / "x\\xff\\xfe.png").string()) << r.out;
    EXPECT_TRUE(IsUtf8(r.err)) << r.err;

    // The log line and the command-line error name the bytes the same way.
    r = Run({"--data-dir", data, "scene", "/nonexistent/\xff\xfe.scene.json"});
    EXPECT_EQ(r.status, 2);
    // The whole of stderr is compared, so the escaped path must appear once and nothing may follow
    // the line.
    EXPECT_EQ(r.err, "error: /nonexistent/\\xff\\xfe.scene.json: cannot read the scene file\n");
    r = Run({"--data-dir", data, "--size", "\xff\xfe", "scene", "mainscene"});
    EXPECT_EQ(r.status, 2);
    // Here the bytes are the value of an option and not a path; they pass through the argument
    // check and are escaped in the same form.
    EXPECT_EQ(r.err, "slingstunt: --size: expected WxH such as 1280x720, got \"\\xff\\xfe\"\n");
    // A data directory of such a name works like any other.
    const std::string odd = (dir_ / "data\xff\xfe").string();
    // The value is written by one process and read by the next, so both must arrive at the same
    // directory from the raw bytes.
    EXPECT_EQ(Run({"--data-dir", odd, "prefs", "set", "k", "int", "1"}).status, 0);
    EXPECT_EQ(Run({"--data-dir", odd, "prefs", "get", "k"}).out, "1\n");
}

}  // namespace
