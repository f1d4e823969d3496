// An analytics event's line: the three back-ends' shapes, 64-bit values kept exactly, the UTC time
// text, what reads back and what counts as a damaged line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "engine/services/AnalyticsEvent.h"

namespace {

using namespace sling;
using namespace sling::analytics;

// Checks ToJsonLine against fixed lines, reads its output back with ParseLine, then feeds
// ParseLine broken lines and looks at the reason it gives. The remaining tests take the time stamp
// alone: UtcText and ParseUtcText for its text, LocalToUtc and UtcNow for getting from local time
// to UTC. Those last two depend on process-wide state, the TZ variable and, for UtcNow, the
// DateTime clock override and offset, so their tests undo what they set. The 40 ms in this shared
// time must come out as .040.
const DateTime kAt(2026, 12, 24, 17, 5, 9, 40);

// The logger writes parameters as an array of pairs, present even when empty; the custom service
// writes an object; the built-in back-end leaves the key out. 9007199254740993 is 2^53 + 1, the
// first whole number a double cannot hold, so a value that passed through floating point would
// come out changed.
TEST(AnalyticsEvent, EachBackendHasItsShape) {
    struct Case {
        Event event;
        const char* line;
    } cases[] = {
        {{kAt, Backend::Logger, "GamePlayButton", {}},
         R"({"t":"2026-12-24T17:05:09.040Z","backend":"logger","name":"GamePlayButton","params":[]})"},
        {{kAt,
          Backend::Logger,
          "ad_impression",
          {{"ad_platform", std::string("local")},
           {"ad_format", std::string("bannerAd")},
           {"currency", std::string("USD")},
           {"value", std::int64_t{9007199254740993}}}},
         R"({"t":"2026-12-24T17:05:09.040Z","backend":"logger","name":"ad_impression","params":[["ad_platform","local"],["ad_format","bannerAd"],["currency","USD"],["value",9007199254740993]]})"},
        {{kAt, Backend::Custom, "Selected_Car", {{"CarNumber", std::int64_t{2}}}},
         R"({"t":"2026-12-24T17:05:09.040Z","backend":"custom","name":"Selected_Car","params":{"CarNumber":2}})"},
        // A dictionary: the second "b" overwrites the first in its place.
        {{kAt,
          Backend::Custom,
          "x",
          {{"b", std::string("q\"uote")}, {"a", std::int64_t{1}}, {"b", std::int64_t{3}}}},
         R"({"t":"2026-12-24T17:05:09.040Z","backend":"custom","name":"x","params":{"b":3,"a":1}})"},
        {{kAt, Backend::BuiltIn, "City Level Fail 0", {}},
         R"({"t":"2026-12-24T17:05:09.040Z","backend":"builtin","name":"City Level Fail 0"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event.name);
        EXPECT_EQ(ToJsonLine(c.event), c.line);
    }
}

TEST(AnalyticsEvent, LinesReadBackAsTheyWereWritten) {
    // No custom event here repeats a parameter name: writing merges repeats, so such an event
    // would not read back equal. The years 1 and 9999 are the ends of what four digits can show.
    const Event events[] = {
        {kAt, Backend::Logger, "CityModeFailedLevelNumber: 7", {}},
        {kAt,
         Backend::Logger,
         "ad_impression",
         {{"value", std::numeric_limits<std::int64_t>::max()},
          {"low", std::numeric_limits<std::int64_t>::min()},
          {"text", std::string("a b:c")}}},
        {kAt, Backend::Custom, "Button_Pressed", {{"buttonName", std::string("Play")}}},
        {kAt, Backend::Custom, "Jungle_Mode", {{"Start", std::int64_t{1}}, {"Other", std::int64_t{-4}}}},
        {DateTime(1, 1, 1), Backend::BuiltIn, "Beach Level Fail 21", {}},
        {DateTime(9999, 12, 31, 23, 59, 59, 999), Backend::Custom, "e", {}},
    };
    for (const Event& e : events) {
        SCOPED_TRACE(e.name);
        std::string why;
        auto back = ParseLine(ToJsonLine(e), why);
        // This has to be an ASSERT, because the next check dereferences the result.
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(*back, e);
    }
}

TEST(AnalyticsEvent, DamagedLinesSayWhy) {
    // A valid time, so that the lines built on it are refused for what follows it.
    const std::string t = R"("t":"2026-12-24T17:05:09.040Z")";
    // One bad parameter refuses the whole line. 9223372036854775808 is one more than the largest
    // int64 and is refused, not wrapped or rounded. The built-in back-end has no parameters, so
    // even an empty object is damage there.
    struct Case {
        std::string line;
        const char* why;
    } cases[] = {
        {"", "not JSON"},
        {R"({"t":"2026-12-24T17:05:09.040Z","backend":"log)", "not JSON"},  // cut short
        {"[1,2]", "not a JSON object"},
        {R"({"backend":"logger","name":"a","params":[]})", "no \"t\""},
        {R"({"t":"2026-12-24 17:05:09.040","backend":"logger","name":"a","params":[]})", "UTC time"},
        {R"({"t":"2026-12-24T17:05:09Z","backend":"logger","name":"a","params":[]})", "UTC time"},
        {R"({"t":"2026-02-30T17:05:09.040Z","backend":"logger","name":"a","params":[]})", "UTC time"},
        {"{" + t + R"(,"backend":"firebase","name":"a"})", "\"backend\""},
        {"{" + t + R"(,"backend":"logger","params":[]})", "no \"name\""},
        {"{" + t + R"(,"backend":"logger","name":7,"params":[]})", "no \"name\""},
        {"{" + t + R"(,"backend":"logger","name":"a"})", "not an array"},
        {"{" + t + R"(,"backend":"logger","name":"a","params":{"k":1}})", "not an array"},
        {"{" + t + R"(,"backend":"logger","name":"a","params":[["k"]]})", "logger parameter"},
        {"{" + t + R"(,"backend":"logger","name":"a","params":[["k",1.5]]})", "logger parameter"},
        {"{" + t + R"(,"backend":"logger","name":"a","params":[["k",9223372036854775808]]})",
         "logger parameter"},
        {"{" + t + R"(,"backend":"custom","name":"a","params":[["k",1]]})", "not an object"},
        {"{" + t + R"(,"backend":"custom","name":"a","params":{"k":null}})", "\"k\""},
        {"{" + t + R"(,"backend":"builtin","name":"a","params":{}})", "has \"params\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string why;
        EXPECT_FALSE(ParseLine(c.line, why));
        // Only a part of the message is compared, so its wording can grow as long as it still
        // names the cause.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(AnalyticsEvent, UtcTextHasMillisecondsAndReadsBackOnlyItsOwnForm) {
    EXPECT_EQ(UtcText(DateTime(2026, 1, 2, 3, 4, 5, 0)), "2026-01-02T03:04:05.000Z");
    EXPECT_EQ(UtcText(DateTime(1, 1, 1)), "0001-01-01T00:00:00.000Z");
    EXPECT_EQ(ParseUtcText("2026-01-02T03:04:05.006Z"), DateTime(2026, 1, 2, 3, 4, 5, 6));
    // Hour 24 is refused even with zeros after it, and "+026" because a sign is not a digit,
    // though a lenient number parser would take it.
    for (const char* bad :
         {"2026-01-02T03:04:05.006", "2026-01-02T03:04:05.06Z", "2026-01-02 03:04:05.006Z",
          "2026-13-02T03:04:05.006Z", "2026-01-02T24:00:00.000Z", "+026-01-02T03:04:05.006Z"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseUtcText(bad));
    }
}

/// Sets the process's time zone for one test and puts the old one back.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            // Copied into a string, because the setenv below may invalidate the pointer from
            // getenv.
            old_ = old;
            hadOld_ = true;
        }
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; the destructor does the same after restoring it.
        tzset();
    }
    ~ZoneGuard() {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    // Tells an unset TZ from one set to empty text, which old_ alone could not do.
    bool hadOld_ = false;
};

// In POSIX zone text the sign counts westwards, so CET-1 is an hour ahead of UTC; summer time runs
// from the last Sunday of March to the last Sunday of October. The offset must come from the date
// being converted, not from today: 12:00 on 15 January becomes 11:00 and 12:00 on 15 July becomes
// 10:00, whenever the test runs.
TEST(AnalyticsEvent, LocalTimeBecomesUtcByTheZoneOfThatMoment) {
    // Central European time written out, so no zone database is needed: +1 h, +2 h in summer.
    ZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        DateTime local, utc;
    } cases[] = {
        {DateTime(2026, 1, 15, 12, 0, 0, 250), DateTime(2026, 1, 15, 11, 0, 0, 250)},
        {DateTime(2026, 7, 15, 12, 0, 0, 999), DateTime(2026, 7, 15, 10, 0, 0, 999)},
        {DateTime(2026, 1, 1, 0, 30), DateTime(2025, 12, 31, 23, 30)},  // across the year
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.local.ToText());
        EXPECT_EQ(LocalToUtc(c.local), c.utc) << LocalToUtc(c.local).ToText();
    }
}

TEST(AnalyticsEvent, UtcNowFollowsTheGameClockAndItsOffset) {
    ZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
    DateTime::SetClockOverride([] { return DateTime(2026, 12, 24, 18, 0, 0, 123); });
    DateTime::SetClockOffset(TimeSpan::FromHours(26));
    // 18:00 on the 24th plus 26 hours is 20:00 on the 25th, and an hour less in winter gives 19:00
    // UTC.
    DateTime now = UtcNow();
    // Both settings are static and would otherwise shift the clock for later tests.
    DateTime::SetClockOffset(TimeSpan());
    DateTime::SetClockOverride({});
    EXPECT_EQ(now, DateTime(2026, 12, 25, 19, 0, 0, 123)) << now.ToText();
}

}  // namespace
