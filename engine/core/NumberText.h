// Numbers as the game shows and stores them as text. Every form is locale-free: '.' is the decimal
// point and ',' the group separator, whatever the machine's locale says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sling::NumberText {

/// The default text of a float: the fewest significant digits that read back to the same 32-bit float,
/// in plain notation while the decimal exponent is within -5 < e < 15 ("27.6", "120", "0.0001",
/// "100000"), in exponent notation beyond ("1e-05", "1e+15", "1.5e+20"). "-0" keeps its sign;
/// "NaN", "Infinity", "-Infinity" for the rest.
std::string Shortest(float value);

/// "F0": rounded to a whole number, halves away from zero (2.5 -> "3", -2.5 -> "-3"); a value that
/// rounds to zero prints "0" without a sign.
std::string F0(double value);

/// "n0": rounded as F0, with ',' between groups of three digits ("1,234,567", "-1,000").
std::string N0(double value);
std::string N0(std::int64_t value);
inline std::string N0(int value) {
    return N0(static_cast<std::int64_t>(value));
}

/// "D<digits>": decimal, zero-padded to at least `digits` digits; the sign goes in front ("-05").
std::string D(std::int64_t value, int digits);
inline std::string D1(std::int64_t value) {
    return D(value, 1);
}
inline std::string D2(std::int64_t value) {
    return D(value, 2);
}

/// Reads a float written by Shortest, or any decimal or exponent form ("1.5", "-2e3", ".5", "NaN",
/// "inf"). The whole text must be the number: no spaces, no leading '+'. Values beyond the float range
/// give nullopt, as does anything else that is not a number.
std::optional<float> ParseFloat(std::string_view text);

/// Reads a decimal 32-bit int ("-12"); nothing else may surround it. Out of range gives nullopt.
std::optional<std::int32_t> ParseInt(std::string_view text);

}  // namespace sling::NumberText
