/*
 * Converts between calendar parts and a count of milliseconds since 0001-01-01, and keeps the game
 * clock. The constructor and FromTicks clamp what they store to 0..kMaxTicks, and the getters
 * split the count again through CivilFromDays and remainders, relying on it not being negative.
 * Now takes WallClock, which asks the override first, and adds the offset; both settings are
 * single values shared by the whole program. The two parsers accept fixed-width text and validate
 * it before building a date, because the constructor would silently clamp bad parts.
 */
#include "engine/core/DateTime.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace sling {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kDaysToEpoch = 719'162;                 // 0001-01-01 .. 1970-01-01
constexpr std::int64_t kMaxTicks = 3'652'059 * kMsPerDay - 1;  // the last millisecond of 9999-12-31

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // leaves the other month lengths in a regular pattern.
    y -= m <= 2;
    // Rounds down for negative years too: -1 gives era -1, where plain division would give 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of a year starting on 1 March. For 22 December the month index is 9, (153 * 9 + 2) / 5 =
    // 275 days precede the month, and the result is 296.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    int year, month, day;
};

// The inverse of DaysFromCivil. Day 0 becomes 719468: era 4, year 369 of the era, day 306 from 1
// March, month index 10, so 1 January; the final step adds the year back for January and February,
// giving 1970.
constexpr Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

// These tie the two hand-written day counts to the algorithm, so a wrong constant fails the build.
static_assert(DaysFromCivil(1, 1, 1) == -kDaysToEpoch);
static_assert(DaysFromCivil(10000, 1, 1) + kDaysToEpoch == 3'652'059);

// A static inside a function exists from its first use, so the clock can be read or set during
// static initialization elsewhere.
std::function<DateTime()>& ClockOverride() {
    static std::function<DateTime()> clock;
    return clock;
}

TimeSpan& ClockOffsetValue() {
    static TimeSpan offset;
    return offset;
}

std::int64_t ClampTicks(double ticks) {
    // The range is checked before the conversion, because rounding a double that does not fit the
    // integer has no defined result.
    if (!(ticks >= 0.0)) return 0;  // NaN too
    if (ticks >= static_cast<double>(kMaxTicks)) return kMaxTicks;
    return static_cast<std::int64_t>(std::llround(ticks));
}

// Reads exactly `n` decimal digits at `pos`.
std::optional<int> Digits(std::string_view text, std::size_t pos, std::size_t n) {
    if (pos + n > text.size()) return std::nullopt;
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[pos + i];
        // Signs and spaces are refused as well, so "-123" cannot pass as a four-digit year.
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

const DateTime DateTime::MinValue = DateTime::FromTicks(0);
const DateTime DateTime::MaxValue = DateTime::FromTicks(kMaxTicks);

// This and the three below round to the nearest millisecond, halves away from zero: 0.0625 s gives
// 63 and -0.0625 s gives -63.
TimeSpan TimeSpan::FromSeconds(double s) {
    return TimeSpan(std::llround(s * 1000.0));
}
TimeSpan TimeSpan::FromMinutes(double m) {
    return TimeSpan(std::llround(m * 60'000.0));
}
TimeSpan TimeSpan::FromHours(double h) {
    return TimeSpan(std::llround(h * 3'600'000.0));
}
TimeSpan TimeSpan::FromDays(double d) {
    return TimeSpan(std::llround(d * 86'400'000.0));
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A bad month has no days, so no day number can be valid in it.
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    // Second 60 is refused, so text carrying a leap second does not parse.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59 && millisecond >= 0 && millisecond <= 999;
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    year = std::clamp(year, 1, 9999);
    month = std::clamp(month, 1, 12);
    // Needs the year and month clamped first: they decide the limit, and a month outside 1..12
    // would make it 0, below the lower bound.
    day = std::clamp(day, 1, DaysInMonth(year, month));
    hour = std::clamp(hour, 0, 23);
    minute = std::clamp(minute, 0, 59);
    second = std::clamp(second, 0, 59);
    millisecond = std::clamp(millisecond, 0, 999);
    const std::int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysToEpoch;
    // The time of day 19:50:07.123 becomes 71,407,123 ms. Starting from a 64-bit hour keeps the
    // whole sum in 64 bits.
    ms_ = days * kMsPerDay + ((std::int64_t{hour} * 60 + minute) * 60 + second) * 1000 + millisecond;
}

DateTime DateTime::FromTicks(std::int64_t ms) {
    DateTime t;
    t.ms_ = std::clamp<std::int64_t>(ms, 0, kMaxTicks);
    return t;
}

DateTime DateTime::Now() {
    return WallClock().Add(ClockOffsetValue());
}

void DateTime::SetClockOffset(TimeSpan offset) {
    ClockOffsetValue() = offset;
}

TimeSpan DateTime::ClockOffset() {
    return ClockOffsetValue();
}

DateTime DateTime::WallClock() {
    if (const auto& clock = ClockOverride()) return clock();
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // Local time jumps when daylight saving changes or the system clock is set, so the difference
    // of two readings need not be the time elapsed.
    std::tm local{};
    localtime_r(&ts.tv_sec, &local);
    return DateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    // A leap second (tm_sec 60) reads as the last second of its minute.
                    std::min(local.tm_sec, 59), static_cast<int>(ts.tv_nsec / 1'000'000));
}

void DateTime::SetClockOverride(std::function<DateTime()> clock) {
    ClockOverride() = std::move(clock);
}

int DateTime::Year() const {
    // Whole days since 0001-01-01, shifted to count from 1970 as CivilFromDays expects; Month and
    // Day do the same.
    return CivilFromDays(ms_ / kMsPerDay - kDaysToEpoch).year;
}
int DateTime::Month() const {
    return CivilFromDays(ms_ / kMsPerDay - kDaysToEpoch).month;
}
int DateTime::Day() const {
    return CivilFromDays(ms_ / kMsPerDay - kDaysToEpoch).day;
}
int DateTime::Hour() const {
    // The remainder drops the days, the division the smaller units: 71,407,123 / 3,600,000 gives
    // 19.
    return static_cast<int>(ms_ % kMsPerDay / 3'600'000);
}
int DateTime::Minute() const {
    return static_cast<int>(ms_ % 3'600'000 / 60'000);
}
int DateTime::Second() const {
    return static_cast<int>(ms_ % 60'000 / 1000);
}
int DateTime::Millisecond() const {
    return static_cast<int>(ms_ % 1000);
}

DateTime DateTime::AddDays(double days) const {
    // Any stored count is below 2^53, so it converts to double exactly; AddDays(0.5) adds
    // 43,200,000 ms.
    return FromTicks(ClampTicks(static_cast<double>(ms_) + days * 86'400'000.0));
}
DateTime DateTime::AddHours(double hours) const {
    return FromTicks(ClampTicks(static_cast<double>(ms_) + hours * 3'600'000.0));
}
DateTime DateTime::AddMinutes(double minutes) const {
    return FromTicks(ClampTicks(static_cast<double>(ms_) + minutes * 60'000.0));
}
DateTime DateTime::AddSeconds(double seconds) const {
    return FromTicks(ClampTicks(static_cast<double>(ms_) + seconds * 1000.0));
}
DateTime DateTime::Add(TimeSpan span) const {
    // Adding as doubles keeps a huge span from overflowing the integer sum. Spans too large to be
    // exact in a double lie far outside the range and end up clamped.
    return FromTicks(ClampTicks(static_cast<double>(ms_) + static_cast<double>(span.Ticks())));
}

std::string DateTime::ToText() const {
    const Civil c = CivilFromDays(ms_ / kMsPerDay - kDaysToEpoch);
    // Zero padding keeps the width fixed, year 7 as "0007", which Parse depends on.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", c.year, c.month, c.day, Hour(), Minute(),
                       Second(), Millisecond());
}

std::string DateTime::ToRoundTrip() const {
    const Civil c = CivilFromDays(ms_ / kMsPerDay - kDaysToEpoch);
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", c.year, c.month, c.day, Hour(),
                                   Minute(), Second());
    if (Millisecond() != 0) text += fmt::format(".{:03}", Millisecond());
    return text;
}

bool DateTime::TryParseRoundTrip(std::string_view text, DateTime& out) {
    // Set first, so each failing return below leaves this value behind.
    out = MinValue;
    // yyyy-MM-ddTHH:mm:ss[.fff]
    if (text.size() != 19 && text.size() != 23) return false;
    // The length has been checked, so these fixed positions are inside the text.
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return false;
    auto y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
    auto h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
    std::optional<int> ms = 0;
    // With 23 characters a missing dot makes `ms` empty and the parse fails; with 19 it stays 0.
    if (text.size() == 23) ms = text[19] == '.' ? Digits(text, 20, 3) : std::nullopt;
    if (!y || !mo || !d || !h || !mi || !s || !ms) return false;
    if (!IsValid(*y, *mo, *d, *h, *mi, *s, *ms)) return false;
    out = DateTime(*y, *mo, *d, *h, *mi, *s, *ms);
    return true;
}

// Follows TryParseRoundTrip step for step but wants a space where that wants 'T', so neither reads
// the other's form.
std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // yyyy-MM-dd HH:mm:ss[.fff]
    if (text.size() != 19 && text.size() != 23) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    auto y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
    auto h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
    std::optional<int> ms = 0;
    if (text.size() == 23) ms = text[19] == '.' ? Digits(text, 20, 3) : std::nullopt;
    if (!y || !mo || !d || !h || !mi || !s || !ms) return std::nullopt;
    if (!IsValid(*y, *mo, *d, *h, *mi, *s, *ms)) return std::nullopt;
    return DateTime(*y, *mo, *d, *h, *mi, *s, *ms);
}

}  // namespace sling
