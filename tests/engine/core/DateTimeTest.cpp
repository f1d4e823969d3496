// Local date-time: calendar parts, arithmetic, spans, the two text forms and their parsers, the game
// clock's offset.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "engine/core/DateTime.h"

using sling::DateTime;
using sling::TimeSpan;

namespace {

// Checks DateTime and TimeSpan by sending values through one route and reading them back through
// another: parts to text, text to parts, ticks to text, differences to spans. ExpectParts does the
// part-by-part comparison for the calendar tests, while the table tests put input and expected
// literals side by side. The two clock tests at the end change state that belongs to DateTime as a
// whole, the clock override and the clock offset, so they put both back before they finish;
// otherwise later tests in the same run would read a shifted clock.
struct Parts {
    int y, mo, d, h, mi, s, ms;
};

// The checks are non-fatal, so one wrong date shows all its wrong parts at once. Failures point at
// lines in here, which is why the looping caller adds a SCOPED_TRACE.
void ExpectParts(const DateTime& t, const Parts& p) {
    EXPECT_EQ(t.Year(), p.y);
    EXPECT_EQ(t.Month(), p.mo);
    EXPECT_EQ(t.Day(), p.d);
    EXPECT_EQ(t.Hour(), p.h);
    EXPECT_EQ(t.Minute(), p.mi);
    EXPECT_EQ(t.Second(), p.s);
    EXPECT_EQ(t.Millisecond(), p.ms);
}

TEST(DateTime, PartsReadBackAndTextRoundTrips) {
    struct Case {
        Parts parts;
        const char* text;
    };
    // The rows sit at the edges: both ends of the calendar, leap days, and a date before 1970,
    // where a count from the Unix epoch would be negative. Year 1 and 5 ms also need zero padding,
    // to 0001 and .005.
    const Case cases[] = {
        {{2026, 12, 22, 19, 50, 7, 123}, "2026-12-22 19:50:07.123"},
        {{2024, 2, 29, 23, 59, 59, 999}, "2024-02-29 23:59:59.999"},  // leap day
        {{2000, 2, 29, 0, 0, 0, 0}, "2000-02-29 00:00:00.000"},       // a leap century
        {{1, 1, 1, 0, 0, 0, 0}, "0001-01-01 00:00:00.000"},
        {{9999, 12, 31, 23, 59, 59, 999}, "9999-12-31 23:59:59.999"},
        {{1969, 12, 31, 12, 0, 0, 5}, "1969-12-31 12:00:00.005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parts& p = c.parts;
        const DateTime t(p.y, p.mo, p.d, p.h, p.mi, p.s, p.ms);
        ExpectParts(t, p);
        EXPECT_EQ(t.ToText(), c.text);
        auto back = DateTime::Parse(c.text);
        // Fatal on purpose: dereferencing an empty optional on the next line would be undefined
        // behaviour.
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, t);
    }
    EXPECT_EQ(DateTime::MinValue.ToText(), "0001-01-01 00:00:00.000");
    EXPECT_EQ(DateTime().Ticks(), 0);
}

// The fraction may be left out as a whole and then reads as 0 ms. When present it needs exactly
// three digits, as the two- and four-digit rows of the next test show.
TEST(DateTime, ParseWithoutFractionReadsWholeSeconds) {
    auto t = DateTime::Parse("2026-01-05 08:09:10");
    ASSERT_TRUE(t.has_value());
    ExpectParts(*t, {2026, 1, 5, 8, 9, 10, 0});
}

TEST(DateTime, ParseRefusesAnythingButTheOneForm) {
    // Most rows break one rule of an otherwise good text: a range, a separator, a field width or
    // stray space. The last two keep the right length but hide a sign in a digit position, which a
    // general integer reader such as strtol would accept.
    const char* bad[] = {
        "",
        "garbage",
        "2026-13-01 00:00:00.000",  // month 13
        "2026-00-01 00:00:00.000",
        "2026-02-30 00:00:00.000",
        "2023-02-29 00:00:00.000",  // not a leap year
        "1900-02-29 00:00:00.000",  // centuries are not leap years unless divisible by 400
        "2026-04-31 00:00:00.000",
        "0000-01-01 00:00:00.000",
        "2026-12-22 24:00:00.000",
        "2026-12-22 19:60:00.000",
        "2026-12-22 19:50:60.000",
        "2026-12-22T19:50:07.123",
        "2026-12-22 19:50:07,123",
        "2026-12-22 19:50:07.12",
        "2026-12-22 19:50:07.1234",
        " 2026-12-22 19:50:07.123",
        "2026-12-22 19:50:07.123 ",
        "2026-1-22 19:50:07.123",
        "12/22/2026 7:50:07 PM",
        "+026-12-22 19:50:07.123",
        "2026-12-22 19:50:-7.123",
    };
    for (const char* text : bad) EXPECT_FALSE(DateTime::Parse(text).has_value()) << '"' << text << '"';
}

TEST(DateTime, RoundTripFormReadsBackEveryValueExactly) {
    struct Case {
        DateTime value;
        const char* text;
    };
    const Case cases[] = {
        {DateTime(2026, 12, 24, 17, 5, 9), "2026-12-24T17:05:09"},
        {DateTime(2026, 12, 24, 17, 5, 9, 40),
         "2026-12-24T17:05:09.040"},  // the fraction only when there is one
        {DateTime(2024, 2, 29, 23, 59, 59, 999), "2024-02-29T23:59:59.999"},  // a leap day
        {DateTime(2000, 2, 29), "2000-02-29T00:00:00"},                       // a leap century
        {DateTime::MinValue, "0001-01-01T00:00:00"},
        {DateTime::MaxValue, "9999-12-31T23:59:59.999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.ToRoundTrip(), c.text);
        // Starts at a date that is in none of the rows, so a match can only come from the parser
        // having written the result.
        DateTime back(1999, 1, 1);
        ASSERT_TRUE(DateTime::TryParseRoundTrip(c.text, back));
        EXPECT_EQ(back, c.value);
    }
    // Any millisecond of the calendar comes back as it was written.
    for (std::int64_t ticks : {std::int64_t{1}, std::int64_t{86'399'999}, std::int64_t{63'900'000'000'123}}) {
        const DateTime t = DateTime::FromTicks(ticks);
        DateTime back;
        // Tick 1 survives a text with three fraction digits only if a tick is no finer than a
        // millisecond. 86'399'999 is one short of the 86'400'000 milliseconds in a day, so it sits
        // on the edge of midnight.
        ASSERT_TRUE(DateTime::TryParseRoundTrip(t.ToRoundTrip(), back)) << t.ToRoundTrip();
        EXPECT_EQ(back, t);
    }
}

TEST(DateTime, RoundTripParseRefusesGarbageAndGivesALongPastMoment) {
    const char* bad[] = {
        "",
        "garbage",
        "2026-12-24",            // a date alone
        "17:05:09",              // a time alone
        "2026-12-24 17:05:09",   // the log form's space
        "2026-12-24t17:05:09",   // lower-case separator
        "2026-12-24T17:05:09Z",  // no time zones
        "2026-12-24T17:05:09+01:00",
        "2026-12-24T17:05",  // seconds are required
        "2026-12-24T17:05:09.",
        "2026-12-24T17:05:09.12",
        "2026-12-24T17:05:09.1234",
        "2026-12-24T17:05:09,123",
        " 2026-12-24T17:05:09",
        "2026-12-24T17:05:09 ",
        "2026-13-01T00:00:00",  // month 13
        "2026-00-10T00:00:00",
        "2026-04-31T00:00:00",
        "2026-02-29T00:00:00",  // not a leap year
        "1900-02-29T00:00:00",  // a century that is not a leap year
        "0000-01-01T00:00:00",
        "2026-12-24T24:00:00",
        "2026-12-24T23:60:00",
        "2026-12-24T23:59:60",  // no leap seconds
        "+026-12-24T17:05:09",
        "2026-12-24T17:05:-9",
        "12/24/2026 5:05:09 PM",  // what a locale's default form looks like
        "24.12.2026 17:05:09",
    };
    for (const char* text : bad) {
        // Starts in the future so the check below proves that a failed parse overwrites the output
        // with MinValue instead of leaving it alone.
        DateTime out(2030, 1, 1);
        EXPECT_FALSE(DateTime::TryParseRoundTrip(text, out)) << '"' << text << '"';
        // A lock whose end does not parse has ended: the value is before any clock reading.
        EXPECT_EQ(out, DateTime::MinValue) << '"' << text << '"';
    }
    DateTime out;
    // The text has 19 characters; the explicit length of 20 keeps the NUL after them. A parser
    // that stopped at the NUL would see a valid date and accept it.
    const std::string withNul("2026-12-24T17:05:09\0", 20);
    EXPECT_FALSE(DateTime::TryParseRoundTrip(withNul, out));
}

TEST(DateTime, ArithmeticCrossesMonthsYearsAndLeapDays) {
    const DateTime newYearsEve(2026, 12, 31, 23, 0, 0);
    ExpectParts(newYearsEve.AddHours(1), {2027, 1, 1, 0, 0, 0, 0});
    ExpectParts(newYearsEve.AddDays(1), {2027, 1, 1, 23, 0, 0, 0});
    ExpectParts(DateTime(2027, 1, 1).AddSeconds(-1), {2026, 12, 31, 23, 59, 59, 0});
    ExpectParts(DateTime(2024, 2, 28, 12, 0, 0).AddDays(1), {2024, 2, 29, 12, 0, 0, 0});
    ExpectParts(DateTime(2023, 2, 28, 12, 0, 0).AddDays(1), {2023, 3, 1, 12, 0, 0, 0});
    // Fractions carry down into smaller parts: 90.5 minutes is 1 h 30 min 30 s.
    ExpectParts(DateTime(2026, 3, 1).AddMinutes(90.5), {2026, 3, 1, 1, 30, 30, 0});
    // 1.2345 s is 1234.5 ms and must read back as 1 s 235 ms, so the leftover is rounded, not cut
    // to 234.
    ExpectParts(DateTime(2026, 3, 1).AddSeconds(1.2345), {2026, 3, 1, 0, 0, 1, 235});
    ExpectParts(DateTime(2026, 3, 1) + TimeSpan::FromParts(0, 30, 0), {2026, 3, 1, 0, 30, 0, 0});
    EXPECT_EQ((DateTime(2024, 3, 1) - DateTime(2024, 2, 1)).Days(), 29);
    EXPECT_EQ((DateTime(2023, 3, 1) - DateTime(2023, 2, 1)).Days(), 28);
    // 400 years of 365 days make 146000, plus 97 leap days. A double holds the whole number
    // exactly, so plain equality is enough.
    EXPECT_EQ((DateTime(2001, 1, 1) - DateTime(1601, 1, 1)).TotalDays(), 146097.0);  // one 400-year cycle
}

TEST(DateTime, ArithmeticStopsAtTheEndsOfTheCalendar) {
    EXPECT_EQ(DateTime::MinValue.AddSeconds(-1), DateTime::MinValue);
    EXPECT_EQ(DateTime::MaxValue.AddDays(1), DateTime::MaxValue);
    // 1e12 days is about 8.6e19 ms, more than a signed 64-bit integer holds, so the limit has to
    // apply before the amount becomes an integer.
    EXPECT_EQ(DateTime(2026, 1, 1).AddDays(1e12), DateTime::MaxValue);
}

TEST(DateTime, OutOfRangePartsAreClampedAndReportedInvalid) {
    EXPECT_FALSE(DateTime::IsValid(2026, 13, 40, 25, 61, 61));
    // Each part stops at its own limit and nothing carries over: month 13 becomes 12, not January
    // of the next year. The limit of the day depends on the month, hence 31 here and 28 for
    // February 2026 below.
    ExpectParts(DateTime(2026, 13, 40, 25, 61, 61), {2026, 12, 31, 23, 59, 59, 0});
    EXPECT_FALSE(DateTime::IsValid(2026, 2, 29));
    ExpectParts(DateTime(2026, 2, 31), {2026, 2, 28, 0, 0, 0, 0});
    EXPECT_TRUE(DateTime::IsValid(2028, 2, 29, 23, 59, 59, 999));
}

TEST(TimeSpan, PartsAndTotals) {
    struct Case {
        TimeSpan span;
        int days, hours, minutes, seconds;
        double totalHours, totalMinutes, totalSeconds;
    };
    const DateTime t0(2026, 12, 22, 19, 0, 0);
    // Parts are what remains after the larger units, totals are the whole span in one unit: 25.5 h
    // is 1 day, 1 hour, 30 minutes, but 1530 minutes in total. Parts cut toward zero, so -0.5 s
    // has all parts 0 and its sign shows only in the totals.
    const Case cases[] = {
        {t0.AddHours(25.5) - t0, 1, 1, 30, 0, 25.5, 1530, 91800},
        {t0 - t0.AddHours(25.5), -1, -1, -30, 0, -25.5, -1530,
         -91800},  // parts of a negative span are negative
        {TimeSpan::FromParts(0, 30, 0) - TimeSpan::FromParts(0, 10, 5), 0, 0, 19, 55, 1195.0 / 3600,
         1195.0 / 60, 1195},
        {TimeSpan::FromSeconds(-0.5), 0, 0, 0, 0, -0.5 / 3600, -0.5 / 60, -0.5},
        {TimeSpan::FromDays(2) + TimeSpan::FromMinutes(1), 2, 0, 1, 0, 48 + 1.0 / 60, 2881, 172860},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(c.span.Days(), c.days);
        EXPECT_EQ(c.span.Hours(), c.hours);
        EXPECT_EQ(c.span.Minutes(), c.minutes);
        EXPECT_EQ(c.span.Seconds(), c.seconds);
        // Values such as 1195/3600 have no exact binary form, so the totals are compared with a
        // few units of rounding allowed.
        EXPECT_DOUBLE_EQ(c.span.TotalHours(), c.totalHours);
        EXPECT_DOUBLE_EQ(c.span.TotalMinutes(), c.totalMinutes);
        EXPECT_DOUBLE_EQ(c.span.TotalSeconds(), c.totalSeconds);
    }
    EXPECT_LT(TimeSpan::FromSeconds(-1), TimeSpan());
}

TEST(DateTime, NowIsLocalTimeUnlessOverridden) {
    // Read before Now so that the difference cannot be negative while the system clock runs
    // forward.
    const std::time_t before = std::time(nullptr);
    const DateTime now = DateTime::Now();
    std::tm local{};
    localtime_r(&before, &local);
    // std::tm counts years from 1900 and months from 0. It has no milliseconds, so up to a second
    // of the difference below is just the dropped fraction.
    const DateTime expected(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                            local.tm_min, local.tm_sec);
    const double apart = (now - expected).TotalSeconds();
    EXPECT_GE(apart, 0.0);
    EXPECT_LT(apart, 5.0);

    const DateTime fixed(2026, 12, 22, 19, 30, 0);
    // The lambda refers to a local, so the override must be cleared before this test returns. An
    // empty function brings the real clock back.
    DateTime::SetClockOverride([&] { return fixed; });
    EXPECT_EQ(DateTime::Now(), fixed);
    DateTime::SetClockOverride({});
    EXPECT_NE(DateTime::Now(), fixed);
}

TEST(DateTime, TheClockOffsetMovesNowAndNothingElse) {
    const DateTime fixed(2026, 12, 24, 17, 5, 9);
    // The checks in this test are all non-fatal, so a failed one still lets the resets further
    // down run.
    DateTime::SetClockOverride([&] { return fixed; });
    EXPECT_EQ(DateTime::ClockOffset(), TimeSpan());
    DateTime::SetClockOffset(TimeSpan::FromHours(26));
    EXPECT_EQ(DateTime::ClockOffset(), TimeSpan::FromHours(26));
    // 26 hours on from the 24th at 17:05:09 is the 25th at 19:05:09.
    EXPECT_EQ(DateTime::Now(), DateTime(2026, 12, 25, 19, 5, 9));
    // The setter replaces the offset, so a relative move adds to the current one: 26 h less 90 min
    // leaves 24.5 h.
    DateTime::SetClockOffset(DateTime::ClockOffset() + TimeSpan::FromMinutes(-90));
    EXPECT_EQ(DateTime::Now(), DateTime(2026, 12, 25, 17, 35, 9));
    // A lock set now for a day ends when the clock has been moved a day on.
    const DateTime lockEnd = DateTime::Now().AddDays(1);
    EXPECT_LT(DateTime::Now(), lockEnd);
    DateTime::SetClockOffset(DateTime::ClockOffset() + TimeSpan::FromDays(1));
    // The clock has moved by exactly the length of the lock, so Now equals lockEnd; the end moment
    // itself already counts as over.
    EXPECT_GE(DateTime::Now(), lockEnd);
    // Far past either end of the calendar, Now stops at the end.
    DateTime::SetClockOffset(TimeSpan::FromDays(-1e7));
    EXPECT_EQ(DateTime::Now(), DateTime::MinValue);
    DateTime::SetClockOffset(TimeSpan::FromDays(1e7));
    EXPECT_EQ(DateTime::Now(), DateTime::MaxValue);
    DateTime::SetClockOffset(TimeSpan());
    EXPECT_EQ(DateTime::Now(), fixed);
    DateTime::SetClockOverride({});

    // On the real clock too.
    DateTime::SetClockOffset(TimeSpan::FromDays(7));
    const DateTime moved = DateTime::Now();
    DateTime::SetClockOffset(TimeSpan());
    // The second reading is taken a little later and without the offset, so the gap is just under
    // 7 days. The margin of 0.01 day is about 14 minutes.
    const double apart = (moved - DateTime::Now()).TotalDays();
    EXPECT_GT(apart, 6.99);
    EXPECT_LT(apart, 7.01);
}

}  // namespace
