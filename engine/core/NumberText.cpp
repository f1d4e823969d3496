/*
 * Turns numbers into text and back with std::to_chars, std::from_chars, std::to_string and fmt,
 * none of which is asked for a locale here. The double formatters build on each other: N0 groups
 * what F0 rounds, and both hand NaN and the infinities to one helper, as Shortest does. The
 * parsers return nullopt instead of throwing. Nothing is kept between calls.
 */
#include "engine/core/NumberText.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace sling::NumberText {
namespace {

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// Puts ',' between groups of three digits of a plain decimal integer text (with an optional sign).
std::string Grouped(std::string digits) {
    const std::size_t start = !digits.empty() && digits[0] == '-' ? 1 : 0;
    // Works from the right so that an insertion does not shift the positions still to come.
    // "-100000" gets a comma at 4 and stops at 1, just after the sign, giving "-100,000". The
    // signed index lets a text shorter than three characters start below zero and skip the loop.
    for (std::ptrdiff_t pos = static_cast<std::ptrdiff_t>(digits.size()) - 3;
         pos > static_cast<std::ptrdiff_t>(start); pos -= 3)
        digits.insert(static_cast<std::size_t>(pos), 1, ',');
    return digits;
}

}  // namespace

std::string Shortest(float value) {
    if (!std::isfinite(value)) return NonFinite(value);
    // The shortest round-trip digits, in "d.ddde±XX" form.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = sci.find('e');
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    if (exponent <= -5 || exponent >= 15) return std::string(sci);

    const bool negative = sci[0] == '-';
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c >= '0' && c <= '9') digits += c;

    std::string out = negative ? "-" : "";
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    // 27.6 arrives as 2.76e+01: digits "276", two of them whole, so "27.6". 120 arrives as
    // 1.2e+02: digits "12" with `whole` 3, so one zero is appended.
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        out += digits;
        out.append(whole - digits.size(), '0');
    } else {
        out += digits.substr(0, whole);
        out += '.';
        out += digits.substr(whole);
    }
    return out;
}

std::string F0(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    const double rounded = std::round(value);  // halves away from zero
    // Also catches negative zero, which -0.3 rounds to and which would print as "-0".
    if (rounded == 0.0) return "0";
    return fmt::format("{:.0f}", rounded);
}

std::string N0(double value) {
    // Checked before grouping, which would put commas among the letters of "Infinity".
    if (!std::isfinite(value)) return NonFinite(value);
    return Grouped(F0(value));
}

std::string N0(std::int64_t value) {
    return Grouped(std::to_string(value));
}

std::string D(std::int64_t value, int digits) {
    const bool negative = value < 0;
    // Through unsigned so the most negative value has a magnitude too.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string text = std::to_string(magnitude);
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return negative ? "-" + text : text;
}

std::optional<float> ParseFloat(std::string_view text) {
    if (text.empty()) return std::nullopt;
    float value = 0.0f;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end pointer is checked too:
    // "1.5x" reads 1.5 without an error code.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::int32_t> ParseInt(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int32_t value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace sling::NumberText
