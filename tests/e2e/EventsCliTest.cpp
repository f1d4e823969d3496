// `slingstunt events` run as a real process: both files read back oldest first, --tail, --name with
// its glob, --json, no events at all, damaged lines (one stderr line each, the rest printed); and the
// events a scripted first won level leaves in events.jsonl, in order, stamped with the game clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/AnalyticsEvent.h"
#include "support/AppRunner.h"

namespace fs = std::filesystem;

namespace {

using sling::test::AppResult;
using sling::test::Lines;

// Five events over the two files: the older file first.
const char* const kOlder =
    R"({"t":"2026-12-24T17:00:00.000Z","backend":"logger","name":"GamePlayButton","params":[]})"
    "\n"
    R"({"t":"2026-12-24T17:00:01.500Z","backend":"custom","name":"Selected_Car","params":{"CarNumber":2}})"
    "\n";
const char* const kNewer =
    R"({"t":"2026-12-24T17:00:02.000Z","backend":"logger","name":"CarSelectedNumber: 2","params":[]})"
    "\n"
    R"({"t":"2026-12-24T17:00:03.000Z","backend":"builtin","name":"City Level Fail 0"})"
    "\n"
    R"({"t":"2026-12-24T17:00:04.250Z","backend":"logger","name":"ad_impression","params":[["ad_platform","local"],["currency","USD"],["value",9007199254740993]]})"
    "\n";

class EventsCliTest : public sling::test::AppTest {
protected:
    AppResult Events(const std::string& data, const std::vector<std::string>& options) const {
        std::vector<std::string> args = {"--data-dir", data, "events"};
        args.insert(args.end(), options.begin(), options.end());
        return Run(args);
    }
    std::string Filled() const {
        std::string data = DataDir("d");
        Write("d/events.jsonl.1", kOlder);
        Write("d/events.jsonl", kNewer);
        return data;
    }
};

TEST_F(EventsCliTest, PrintsBothFilesOldestFirstFilteredAndCut) {
    const std::string all[] = {
        R"(2026-12-24T17:00:00.000Z logger "GamePlayButton")",
        R"(2026-12-24T17:00:01.500Z custom "Selected_Car" CarNumber=2)",
        R"(2026-12-24T17:00:02.000Z logger "CarSelectedNumber: 2")",
        R"(2026-12-24T17:00:03.000Z builtin "City Level Fail 0")",
        R"(2026-12-24T17:00:04.250Z logger "ad_impression" ad_platform="local" currency="USD" value=9007199254740993)",
    };
    struct Case {
        std::vector<std::string> options;
        std::vector<int> shown;  ///< indices into `all`
    } cases[] = {
        {{}, {0, 1, 2, 3, 4}},
        {{"--tail", "2"}, {3, 4}},
        {{"--tail", "0"}, {}},
        {{"--tail", "50"}, {0, 1, 2, 3, 4}},
        {{"--name", "Car*"}, {2}},
        {{"--name", "*Car*"}, {1, 2}},
        {{"--name", "*: ?"}, {2}},
        {{"--name", "City Level Fail [0-9]"}, {3}},
        {{"--name", "ad_impression"}, {4}},
        {{"--name", "nothing*"}, {}},
        {{"--name", "*Car*", "--tail", "1"}, {2}},  // the tail of what the name keeps
    };
    const std::string data = Filled();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        AppResult r = Events(data, c.options);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::vector<std::string> expected;
        for (int i : c.shown) expected.push_back(all[i]);
        EXPECT_EQ(Lines(r.out), expected);
    }
}

TEST_F(EventsCliTest, JsonPrintsTheRecordedObjects) {
    AppResult r = Events(Filled(), {"--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kOlder) + kNewer);
    AppResult tail = Events(Filled(), {"--json", "--tail", "1"});
    EXPECT_EQ(tail.out, Lines(kNewer).back() + "\n") << "the value stays the exact 64-bit integer";
}

TEST_F(EventsCliTest, NoEventsIsNotAnError) {
    struct Case {
        const char* what;
        std::vector<std::string> files;  ///< empty files to make
    } cases[] = {{"no files", {}},
                 {"empty files", {"events.jsonl", "events.jsonl.1"}},
                 {"only the newer", {"events.jsonl"}}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "e" + std::to_string(n++);
        std::string data = DataDir(name);
        for (const auto& f : c.files) Write(name + "/" + f, "");
        for (const auto& options : {std::vector<std::string>{}, std::vector<std::string>{"--json"}}) {
            AppResult r = Events(data, options);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "");
        }
    }
}

TEST_F(EventsCliTest, EachDamagedLineIsOneStderrLineAndTheRestIsPrinted) {
    const std::string data = DataDir("d");
    Write("d/events.jsonl.1", std::string("not json at all\n") + kOlder + "[1]\n");
    // The newest file's last line cut short, as a crash mid-write leaves it.
    Write("d/events.jsonl", std::string(kNewer) + R"({"t":"2026-12-24T17:00:05.000Z","backend":"cus)");
    AppResult r = Events(data, {"--name", "*", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kOlder) + kNewer);
    std::vector<std::string> err = Lines(r.err);
    ASSERT_EQ(err.size(), 3u) << r.err;
    EXPECT_NE(err[0].find("events.jsonl.1:1: skipped: not JSON"), std::string::npos) << err[0];
    EXPECT_NE(err[1].find("events.jsonl.1:4: skipped: not a JSON object"), std::string::npos) << err[1];
    EXPECT_NE(err[2].find("/events.jsonl:4: skipped: not JSON"), std::string::npos) << err[2];
}

TEST_F(EventsCliTest, ABadTailIsRefusedInOneLine) {
    for (const char* bad : {"-1", "two", ""}) {
        SCOPED_TRACE(bad);
        AppResult r = Events(Filled(), {"--tail", bad});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.ErrLines(), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

/// The game's events of a whole scripted run: from a fresh store through every screen to the first
/// won level and Continue. The script runs with ads off (its default), so no ad is shown and no paid
/// ad event is due; ad events are left out of the comparison all the same, so the test speaks only
/// of the events the screens and the level send.
TEST_F(EventsCliTest, AScriptedFirstWinLeavesTheEventsOfItsPathInOrder) {
    const std::string data = DataDir("d");
    const std::string script = std::string(SLING_CONTENT_ROOT) + "/tests/data/script/analytics/won-level.txt";
    const auto before = std::chrono::system_clock::now();
    AppResult run = Run({"--data-dir", data, "--clock-offset", "+3d", "script", script});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto after = std::chrono::system_clock::now();

    AppResult r = Events(data, {"--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> seen;
    std::vector<sling::DateTime> times;
    for (const std::string& line : Lines(r.out)) {
        std::string why;
        auto e = sling::analytics::ParseLine(line, why);
        ASSERT_TRUE(e) << line << ": " << why;
        times.push_back(e->t);
        if (e->name == "ad_impression") continue;
        std::string text = std::string(sling::analytics::BackendName(e->backend)) + " " + e->name;
        for (const auto& p : e->params) {
            text += " " + p.name + "=";
            text += std::holds_alternative<std::int64_t>(p.value)
                        ? std::to_string(std::get<std::int64_t>(p.value))
                        : "\"" + std::get<std::string>(p.value) + "\"";
        }
        seen.push_back(text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "custom Button_Pressed buttonName=\"Play\"",  // the main menu's Play
                        "logger GamePlayButton",
                        "custom Selected_Car CarNumber=0",  // the garage's Select
                        "logger CarSelectedNumber: 0",
                        "custom Selected_Sling SlingNumber=0",  // the sling picker's Play
                        "logger Selected_SlingNumber: 0",
                        "custom Mode_Selected Name=\"Jungle\"",  // the jungle card
                        "custom Jungle_Mode Start=1",            // the instruction panel's OK
                        "logger JungleModeStartLevelNumber: 1",
                        "custom Jungle_Mode Success=1",  // the finish
                        "logger JungleModeSuccessLevelNumber: 1",
                    }));
    // Stamped by the game clock, three days ahead of the wall clock, in UTC, never going back.
    auto utc = [](std::chrono::system_clock::time_point p, int days) {
        std::time_t s = std::chrono::system_clock::to_time_t(p) + days * 86400;
        std::tm tm{};
        gmtime_r(&s, &tm);
        return sling::DateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                               tm.tm_sec);
    };
    ASSERT_FALSE(times.empty());
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_GE(times[i], utc(before, 3)) << times[i].ToText();
        EXPECT_LE(times[i], utc(after, 3) + sling::TimeSpan::FromSeconds(1)) << times[i].ToText();
        if (i > 0) {
            EXPECT_GE(times[i], times[i - 1]) << i;
        }
    }
}

/// A data directory the game may not write: the run goes on to its end, and the events it could not
/// record cost one log line, not one per event.
TEST_F(EventsCliTest, AReadOnlyDataDirectoryCostsOneLineAndTheRunGoesOn) {
    const fs::path data = DataDir("ro");
    const fs::path script = Write("menu.txt",
                                  "until scene mainmenu 15\n"
                                  "tap Canvas/Privacy/Box/Accept\n"
                                  "wait 3\n"
                                  "tap Canvas/MainPanel/Tutorial/Box/GotIt\n"
                                  "tap Canvas/MainPanel/Play\n"
                                  "until scene inapp 5\n"
                                  "tap Canvas/CarPanel/Select\n"
                                  "tap Canvas/SlingPanel/Play\n"
                                  "until scene modes 5\n");
    bool handed = false;
    sling::test::AppRunOptions as = sling::test::HandToOtherUser(data, handed);
    ASSERT_TRUE(handed);
    ASSERT_EQ(chmod(data.c_str(), 0555), 0);
    AppResult r = Run({"--data-dir", data.string(), "script", script.string()}, as);
    chmod(data.c_str(), 0755);
    EXPECT_EQ(r.status, 0) << r.err;
    int lines = 0;
    for (const std::string& line : Lines(r.err))
        lines += line.find("events.jsonl: cannot append") != std::string::npos;
    EXPECT_EQ(lines, 1) << r.err;
    EXPECT_FALSE(fs::exists(data / "events.jsonl"));
}

}  // namespace
