// Local date-time and time spans, in the original engine's vocabulary, counted in whole milliseconds.
// A DateTime is a wall-clock reading with no time zone attached: arithmetic is plain calendar arithmetic
// (a day is always 24 hours). The calendar is the proleptic Gregorian one, years 1 to 9999.
//
// The game clock: Now is the local wall clock (or a test's override) plus one offset, which the
// command line (--clock-offset) and scripts (`clock +24h`) move. Every date-time the game reads comes
// from Now, so locks, countdowns and daily rewards all see the same moved clock.
//
// Text forms, both invariant and locale-free: ToText/Parse, "2026-12-22 19:50:07.123", for log lines
// and tools; ToRoundTrip/TryParseRoundTrip, "2026-12-22T19:50:07", for date-times written to the
// preference store.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sling {

/// A signed duration in milliseconds. Component reads (Hours, Minutes...) truncate toward zero, so a
/// negative span has negative components.
class TimeSpan {
public:
    constexpr TimeSpan() = default;
    static constexpr TimeSpan FromMilliseconds(std::int64_t ms) { return TimeSpan(ms); }
    static TimeSpan FromSeconds(double s);
    static TimeSpan FromMinutes(double m);
    static TimeSpan FromHours(double h);
    static TimeSpan FromDays(double d);
    /// h:m:s, as a span from the three parts (each may be negative or beyond its usual range).
    static constexpr TimeSpan FromParts(int hours, int minutes, int seconds) {
        return TimeSpan(((std::int64_t{hours} * 60 + minutes) * 60 + seconds) * 1000);
    }

    constexpr std::int64_t Ticks() const { return ms_; }  ///< milliseconds
    int Days() const { return static_cast<int>(ms_ / 86'400'000); }
    int Hours() const { return static_cast<int>(ms_ / 3'600'000 % 24); }  ///< -23..23
    int Minutes() const { return static_cast<int>(ms_ / 60'000 % 60); }   ///< -59..59
    int Seconds() const { return static_cast<int>(ms_ / 1000 % 60); }     ///< -59..59
    int Milliseconds() const { return static_cast<int>(ms_ % 1000); }     ///< -999..999
    double TotalDays() const { return static_cast<double>(ms_) / 86'400'000.0; }
    double TotalHours() const { return static_cast<double>(ms_) / 3'600'000.0; }
    double TotalMinutes() const { return static_cast<double>(ms_) / 60'000.0; }
    double TotalSeconds() const { return static_cast<double>(ms_) / 1000.0; }
    double TotalMilliseconds() const { return static_cast<double>(ms_); }

    constexpr TimeSpan operator-() const { return TimeSpan(-ms_); }
    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ms_ + o.ms_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ms_ - o.ms_); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    constexpr explicit TimeSpan(std::int64_t ms) : ms_(ms) {}
    std::int64_t ms_ = 0;
};

class DateTime {
public:
    /// 0001-01-01 00:00:00.000, the value a failed parse falls back on.
    static const DateTime MinValue;
    /// 9999-12-31 23:59:59.999.
    static const DateTime MaxValue;

    constexpr DateTime() = default;  ///< MinValue
    /// From calendar parts. Out-of-range parts are clamped into range (month 13 -> 12, 31 February ->
    /// the last day of February), so a value read from damaged data still makes a usable date; use
    /// IsValid first where the difference matters.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
    static bool IsValid(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0);
    static int DaysInMonth(int year, int month);

    /// The game clock: the local wall-clock time now, to the millisecond (or the override's answer
    /// when one is set), plus the clock offset; clamped to MinValue..MaxValue.
    static DateTime Now();
    /// Replaces the clock that Now reads (tests, reproducible runs); an empty function restores it.
    /// The offset still applies on top of it.
    static void SetClockOverride(std::function<DateTime()> clock);
    /// Moves the game clock: Now reads this much later (earlier when negative) than the clock.
    static void SetClockOffset(TimeSpan offset);
    /// What Now adds to the clock it reads; zero until set.
    static TimeSpan ClockOffset();

    int Year() const;
    int Month() const;  ///< 1..12
    int Day() const;    ///< 1..31
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    /// Fractions are rounded to the nearest millisecond; results are clamped to MinValue..MaxValue.
    DateTime AddDays(double days) const;
    DateTime AddHours(double hours) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddSeconds(double seconds) const;
    DateTime Add(TimeSpan span) const;

    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Add(-span); }
    TimeSpan operator-(DateTime other) const { return TimeSpan::FromMilliseconds(ms_ - other.ms_); }
    constexpr auto operator<=>(const DateTime&) const = default;

    /// "yyyy-MM-dd HH:mm:ss.fff", e.g. "2026-12-22 19:50:07.123".
    std::string ToText() const;
    /// Reads the ToText form back; the ".fff" part may be left out. Anything else, including a date
    /// that does not exist (month 13, 30 February), gives nullopt and the caller decides.
    static std::optional<DateTime> Parse(std::string_view text);

    /// The store's form: "yyyy-MM-ddTHH:mm:ss", e.g. "2026-12-24T17:05:09", followed by ".fff" only
    /// when the millisecond is not 0, so every value reads back exactly.
    std::string ToRoundTrip() const;
    /// Reads the ToRoundTrip form (with or without ".fff") and nothing else: no spaces, no other
    /// separator, no time zone, no date or time that does not exist. True with the value in `out`;
    /// false with `out` = MinValue, a moment long past, so a lock whose end does not parse has
    /// ended.
    static bool TryParseRoundTrip(std::string_view text, DateTime& out);

    /// Milliseconds since MinValue.
    constexpr std::int64_t Ticks() const { return ms_; }
    static DateTime FromTicks(std::int64_t ms);

private:
    /// The clock Now reads before its offset: the override, else the local wall clock.
    static DateTime WallClock();

    std::int64_t ms_ = 0;
};

}  // namespace sling
