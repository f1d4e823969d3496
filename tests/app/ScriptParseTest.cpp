// The script text of `slingstunt script`: every command's good forms, the malformed lines a script
// is refused for before it runs (with the line's number and what is wrong), and the durations of
// `clock` and --clock-offset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Script.h"
#include "engine/input/KeyCode.h"

namespace {

using script::Command;
using script::Op;
using sling::KeyCode;
using sling::PrefType;
using sling::TimeSpan;

// Parses a line that has to be good and hands back its single command. A failed check is recorded
// without stopping, so an empty result must still return something: front() on an empty vector is
// undefined.
Command One(const std::string& line) {
    std::vector<Command> out;
    auto error = script::Parse(line, out);
    EXPECT_FALSE(error.has_value()) << line << ": " << (error ? error->message : "");
    EXPECT_EQ(out.size(), 1u) << line;
    return out.empty() ? Command{} : out.front();
}

// Goes through the commands one by one, checking the fields each fills in and how its last
// argument is cut: some commands take single words, others the rest of the line with its spaces.
TEST(ScriptParse, EveryCommandReadsItsWords) {
    Command c = One("tap Canvas/MainPanel/PlayButton");
    EXPECT_EQ(c.op, Op::Tap);
    EXPECT_EQ(c.path, "Canvas/MainPanel/PlayButton");

    c = One("drag Canvas/Hud/Joystick 0 -150 0.5");
    EXPECT_EQ(c.op, Op::Drag);
    EXPECT_EQ(c.path, "Canvas/Hud/Joystick");
    EXPECT_EQ(c.dx, 0.0f);
    EXPECT_EQ(c.dy, -150.0f);
    // Seconds are stored as frames at 60 a second, so 0.5 s becomes 30.
    EXPECT_EQ(c.frames, 30);
    EXPECT_EQ(One("drag A 1 2 0").frames, 1);  // a drag always moves at least once

    EXPECT_EQ(One("key Escape").keyCode, static_cast<int>(KeyCode::Escape));
    EXPECT_EQ(One("key Return").keyCode, static_cast<int>(KeyCode::Return));
    // The script uses SDL's name for the key, which differs from the game's own enumerator here.
    EXPECT_EQ(One("key Up").keyCode, static_cast<int>(KeyCode::UpArrow));
    EXPECT_EQ(One("key tab").keyCode, static_cast<int>(KeyCode::Tab));  // SDL reads names in any case
    EXPECT_EQ(One("key A").keyCode, static_cast<int>(KeyCode::A));
    EXPECT_EQ(One("key Left Shift").keyCode, static_cast<int>(KeyCode::LeftShift));  // a name with a space
    EXPECT_EQ(One("key Space").keyCode, static_cast<int>(KeyCode::Space));

    c = One("wait 2.5");
    EXPECT_EQ(c.op, Op::Wait);
    EXPECT_EQ(c.frames, 150);
    // Unlike a drag, a wait may last no frames at all.
    EXPECT_EQ(One("wait 0").frames, 0);
    // 0.01 s is 0.6 of a frame, which rounds up to 1; cutting off the fraction would give 0.
    EXPECT_EQ(One("wait 0.01").frames, 1);  // to the nearest frame

    c = One("until scene mainmenu");
    EXPECT_EQ(c.op, Op::UntilScene);
    EXPECT_EQ(c.name, "mainmenu");
    // With no seconds given, the limit is 30 s, or 1800 frames.
    EXPECT_EQ(c.frames, 30 * 60);
    EXPECT_EQ(One("until scene loading 2").frames, 120);

    c = One("expect scene inapp");
    EXPECT_EQ(c.op, Op::ExpectScene);
    EXPECT_EQ(c.name, "inapp");
    c = One("expect active Canvas/Panel");
    EXPECT_EQ(c.op, Op::ExpectActive);
    EXPECT_EQ(c.path, "Canvas/Panel");
    EXPECT_EQ(One("expect inactive Canvas/Panel").op, Op::ExpectInactive);

    c = One("expect text Canvas/Timer 23:59:59  left");
    EXPECT_EQ(c.op, Op::ExpectText);
    EXPECT_EQ(c.path, "Canvas/Timer");
    EXPECT_EQ(c.value, "23:59:59  left");  // the rest of the line, inner spaces kept
    // Leaving the text out is accepted and means an empty one, whereas leaving out the path is
    // refused further down.
    EXPECT_EQ(One("expect text Canvas/Timer").value, "");
    // Just one space separates the path from the text. The second belongs to the text, and so does
    // the one at the end.
    EXPECT_EQ(One("expect text Canvas/Timer  x ").value, " x ");

    c = One("expect pref TotalModeSCore 1000");
    EXPECT_EQ(c.op, Op::ExpectPref);
    EXPECT_EQ(c.name, "TotalModeSCore");
    EXPECT_EQ(c.value, "1000");
    // A missing value reads as empty here too.
    EXPECT_EQ(One("expect pref Firstdate").value, "");

    c = One("screenshot  shots/main menu.png ");
    EXPECT_EQ(c.op, Op::Screenshot);
    // The spaces around the file name are dropped, but the one inside it stays.
    EXPECT_EQ(c.name, "shots/main menu.png");

    c = One("prefs set TotalModeSCore int 999");
    EXPECT_EQ(c.op, Op::PrefsSet);
    EXPECT_EQ(c.name, "TotalModeSCore");
    EXPECT_EQ(c.prefType, PrefType::Int);
    EXPECT_EQ(c.intValue, 999);
    c = One("prefs set newBost float 1.5");
    EXPECT_EQ(c.prefType, PrefType::Float);
    // 1.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(c.floatValue, 1.5f);
    c = One("prefs set Firstdate string 2026-12-24T17:05:09 and more");
    EXPECT_EQ(c.prefType, PrefType::String);
    EXPECT_EQ(c.value, "2026-12-24T17:05:09 and more");

    c = One("clock +24h");
    EXPECT_EQ(c.op, Op::Clock);
    EXPECT_EQ(c.clock, TimeSpan::FromHours(24));
    // The sign covers the whole sum: -(24 h + 2 h), not -24 h + 2 h.
    EXPECT_EQ(One("clock -1d2h").clock, -TimeSpan::FromHours(26));

    for (const char* action : {"complete", "close", "fail"}) {
        c = One(std::string("ad ") + action);
        EXPECT_EQ(c.op, Op::Ad);
        EXPECT_EQ(c.name, action);
    }
    EXPECT_EQ(One("ad consent accept").name, "consent accept");
    // Tabs and repeated spaces separate words like one space, and the name is joined again with a
    // single space.
    EXPECT_EQ(One("ad\tconsent  decline").name, "consent decline");
}

// One script mixes both line endings, a tab as separator, indentation and a last line without a
// newline. Four of its seven lines are commands.
TEST(ScriptParse, LinesKeepTheirNumbersAndCommentsAndBlanksAreSkipped) {
    std::vector<Command> out;
    const std::string text =
        "# from the entry scene\r\n"
        "\n"
        "   until scene mainmenu 10  \r\n"
        "\t#indented comment\n"
        "tap\tCanvas/Play\n"
        "expect text Canvas/Coins 1 000\r\n"
        "wait 1";  // no newline at the end
    // These are ASSERTs because the lines below index into the list, which would be out of bounds
    // if the parse had come up short.
    ASSERT_FALSE(script::Parse(text, out).has_value());
    ASSERT_EQ(out.size(), 4u);
    // The comment and the blank line before it count, so an error message points at the line an
    // editor shows.
    EXPECT_EQ(out[0].line, 3);
    // The kept text has lost its indentation, the trailing spaces and the carriage return.
    EXPECT_EQ(out[0].text, "until scene mainmenu 10");
    EXPECT_EQ(out[1].line, 5);
    EXPECT_EQ(out[1].path, "Canvas/Play");
    EXPECT_EQ(out[2].value, "1 000");  // the carriage return is not part of the text
    EXPECT_EQ(out[3].line, 7);
    EXPECT_EQ(out[3].frames, 60);

    // The list still holds the four commands from above, so this also checks that Parse empties it
    // first.
    ASSERT_FALSE(script::Parse("", out).has_value());
    EXPECT_TRUE(out.empty());
}

// Each script must be refused with the right line number and a message that contains the given
// words. Matching only a part leaves the rest of the wording free to change.
TEST(ScriptParse, MalformedLinesAreRefusedWithTheirNumberAndWhy) {
    struct Case {
        std::string text;
        int line;
        std::string why;  ///< part of the message
    };
    const Case cases[] = {
        {"wait 1\nfly away", 2, "\"fly\" is not a command"},
        {"Tap Canvas/A", 1, "\"Tap\" is not a command"},  // commands are lower case
        {"tap", 1, "expected \"tap PATH\""},
        {"tap A B", 1, "expected \"tap PATH\""},
        {"tap /Canvas/A", 1, "is not a PATH"},
        {"tap Canvas/A/", 1, "is not a PATH"},
        {"tap Canvas//A", 1, "is not a PATH"},
        {"drag Canvas/A 1 2", 1, "expected \"drag PATH DX DY SECONDS\""},
        {"drag Canvas/A x 2 1", 1, "DX \"x\""},
        {"drag Canvas/A 1 nan 1", 1, "DY \"nan\""},
        {"drag Canvas/A 1 2 -1", 1, "drag: \"-1\" is not a number of seconds"},
        {"drag Canvas/A 1e9 2 1", 1, "DX \"1e9\""},
        {"key", 1, "expected \"key NAME\""},
        {"key Escap", 1, "\"Escap\" is not an SDL key name"},
        {"key F13", 1, "\"F13\" is not an SDL key name the game reads"},
        {"wait", 1, "expected \"wait SECONDS\""},
        {"wait x", 1, "wait: \"x\" is not a number of seconds"},
        {"wait -1", 1, "wait: \"-1\""},
        {"wait inf", 1, "wait: \"inf\""},
        {"wait 3601", 1, "to 3600"},
        {"wait +1", 1, "wait: \"+1\""},
        {"wait 1 2", 1, "expected \"wait SECONDS\""},
        {"until mainmenu", 1, "expected \"until scene NAME [SECONDS]\""},
        {"until scene", 1, "expected \"until scene NAME [SECONDS]\""},
        {"until scene a 1 2", 1, "expected \"until scene NAME [SECONDS]\""},
        {"until scene a 0", 1, "above 0"},
        {"expect", 1, "expected \"expect scene|active|inactive|text|pref ...\""},
        {"expect visible Canvas/A", 1, "\"visible\" is not scene, active, inactive, text or pref"},
        {"expect scene", 1, "expected \"expect scene NAME\""},
        {"expect scene a b", 1, "expected \"expect scene NAME\""},
        {"expect active", 1, "expected \"expect active PATH\""},
        {"expect inactive A B", 1, "expected \"expect inactive PATH\""},
        {"expect text", 1, "expected \"expect text PATH TEXT\""},
        {"expect pref", 1, "expected \"expect pref KEY VALUE\""},
        {"screenshot", 1, "expected \"screenshot FILE.png\""},
        {"screenshot shot.jpg", 1, "\"shot.jpg\" is not a file name ending .png"},
        {"screenshot .png", 1, "is not a file name ending .png"},
        {"prefs get a", 1, "expected \"prefs set KEY int|float|string VALUE\""},
        {"prefs set a int", 1, "\"\" is not a 32-bit integer"},  // only a string may be empty
        {"prefs set a", 1, "expected \"prefs set"},
        {"prefs set a bool 1", 1, "\"bool\" is not int, float or string"},
        {"prefs set a int 2147483648", 1, "\"2147483648\" is not a 32-bit integer"},
        {"prefs set a int 1.5", 1, "is not a 32-bit integer"},
        {"prefs set a float 1e50", 1, "\"1e50\" is not a 32-bit float"},
        {"clock", 1, "expected \"clock +DURATION\""},
        {"ad", 1, "expected \"ad complete|close|fail|consent accept|decline\""},
        {"ad skip", 1, "expected \"ad complete"},
        {"ad close now", 1, "expected \"ad complete"},
        {"ad consent", 1, "expected \"ad complete"},
        {"ad consent maybe", 1, "expected \"ad complete"},
        {"ad Complete", 1, "expected \"ad complete"},
        {"clock +24", 1, "\"+24\" is not a duration"},
        {"clock +24h 1m", 1, "expected \"clock +DURATION\""},
        {std::string("wait 1\n\n# fine\ntap A\0B", 22), 4, "NUL"},
    };
    for (const Case& c : cases) {
        // Names the script in any failure below, since the checks are shared by the whole table.
        SCOPED_TRACE(c.text);
        std::vector<Command> out;
        auto error = script::Parse(c.text, out);
        // The error is dereferenced next, so a script that is wrongly accepted ends the test here
        // and the later cases don't run.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->line, c.line);
        EXPECT_NE(error->message.find(c.why), std::string::npos) << error->message;
        // The message must stay on one line, even for a script of several.
        EXPECT_EQ(error->message.find('\n'), std::string::npos) << error->message;
    }
}

// Checks both directions: text to a time span, and the span back to its shortest text, which need
// not be the text that was read.
TEST(Duration, ReadsSignedSumsOfUnitsLargestFirst) {
    struct Case {
        const char* text;
        std::int64_t ms;
        const char* shortest;  ///< DurationText of the value
    };
    // The shortest form carries into larger units and leaves out zero ones: 26 h becomes 1d2h, and
    // 1d4s has no hours or minutes. A missing sign means plus, and minus zero comes back as +0s.
    const Case good[] = {
        {"+26h", 26 * 3'600'000LL, "+1d2h"},
        {"-90m", -90 * 60'000LL, "-1h30m"},
        {"+7d", 7 * 86'400'000LL, "+7d"},
        {"+30s", 30'000, "+30s"},
        {"30s", 30'000, "+30s"},
        {"+1d2h", 26 * 3'600'000LL, "+1d2h"},
        {"+1d2h3m4s", ((26 * 60 + 3) * 60 + 4) * 1000LL, "+1d2h3m4s"},
        {"+1d4s", 86'404'000LL, "+1d4s"},
        {"+0s", 0, "+0s"},
        {"-0s", 0, "+0s"},
        {"+3652059d", 3'652'059 * 86'400'000LL, "+3652059d"},  // the calendar's whole span
    };
    for (const Case& c : good) {
        SCOPED_TRACE(c.text);
        auto span = CommandLine::ParseDuration(c.text);
        ASSERT_TRUE(span.has_value());
        // One tick is a millisecond, so the two compare directly.
        EXPECT_EQ(span->Ticks(), c.ms);
        EXPECT_EQ(CommandLine::DurationText(*span), c.shortest);
    }
    // Leftover milliseconds appear as a fraction of the seconds: 60005 ms is one minute and 0.005
    // s.
    EXPECT_EQ(CommandLine::DurationText(TimeSpan::FromMilliseconds(1500)), "+1.5s");
    EXPECT_EQ(CommandLine::DurationText(TimeSpan::FromMilliseconds(-60'005)), "-1m0.005s");

    // Units must go from large to small without repeats, so +2h1d and +1h1h fail. +3652060d is one
    // day over the longest span accepted above. The number in the seconds case doesn't fit in 64
    // bits, while the last one would fit as milliseconds and has to be caught by the range.
    const char* bad[] = {
        "",
        "+",
        "-",
        "24",
        "h",
        "+h",
        "+24H",
        "+1.5h",
        "+2h1d",
        "+1h1h",
        "+1d 2h",
        " +1h",
        "+1h ",
        "++1h",
        "+-1h",
        "+1w",
        "+1ms",
        "1e3s",
        "+3652060d",
        "+99999999999999999999s",
        "+87654321000h",
    };
    // EXPECT lets the loop go on, so one run reports all the texts wrongly accepted; the quotes
    // make the empty one and stray spaces visible.
    for (const char* text : bad)
        EXPECT_FALSE(CommandLine::ParseDuration(text).has_value()) << '"' << text << '"';
}

}  // namespace
