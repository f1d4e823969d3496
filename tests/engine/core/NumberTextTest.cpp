// Number text: the shortest float form, F0, n0, D1/D2, and the parsers the command line uses.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/NumberText.h"

namespace nt = sling::NumberText;

namespace {

// Copies the bits instead of casting a pointer, which would break the aliasing rules. Any pattern
// is accepted, including those for NaN and infinity, so callers filter them out.
float FromBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(NumberText, ShortestForms) {
    struct Case {
        float value;
        const char* text;
    };
    // The table pins where plain digits give way to an exponent: 0.0001 stays plain and 0.00001
    // does not, 1e14 stays plain and 1e15 does not. Negative zero keeps its sign. 123456789 is
    // stored as 123456792, and eight digits are enough to identify it, so the last place is filled
    // with a zero.
    const Case cases[] = {
        {27.6f, "27.6"},
        {120.0f, "120"},
        {0.1f, "0.1"},
        {-3.0f, "-3"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.0f / 3.0f, "0.33333334"},
        {0.0001f, "0.0001"},
        {0.00015f, "0.00015"},
        {0.00001f, "1e-05"},
        {100000.0f, "100000"},
        {16777216.0f, "16777216"},
        {123456789.0f, "123456790"},
        {1e14f, "100000000000000"},
        {1e15f, "1e+15"},
        {1e20f, "1e+20"},
        {-1.5e20f, "-1.5e+20"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(nt::Shortest(c.value), c.text);
}

TEST(NumberText, ShortestReadsBackAndNoFewerDigitsWould) {
    // A fixed nonzero seed makes every run test the same bit patterns. Zero would not work,
    // because the shifts and xors below would keep it at zero.
    std::uint32_t x = 0x9E3779B9u;
    for (int i = 0; i < 200000; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const float f = FromBits(x);
        if (!std::isfinite(f)) continue;
        const std::string text = nt::Shortest(f);
        auto back = nt::ParseFloat(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Compares bits rather than values, since == would let -0 pass for 0.
        ASSERT_EQ(std::memcmp(&*back, &f, sizeof f), 0) << text;
        // Count significant digits; one fewer must not reach the same float.
        std::string mantissa = text.substr(0, text.find('e'));
        std::string digits;
        for (char c : mantissa)
            if (c >= '0' && c <= '9') digits += c;
        // Zeros at either end only place the decimal point, so they don't count as significant.
        // "0.00015" gives the digits 000015, with lead 4 and trail 5, hence two significant
        // digits.
        const std::size_t lead = digits.find_first_not_of('0');
        const std::size_t trail = digits.find_last_not_of('0');
        // Text for zero has no nonzero digit and nothing to shorten.
        if (lead == std::string::npos) continue;
        const int significant = static_cast<int>(trail - lead + 1);
        if (significant > 1) {
            // The e format prints one digit before the point, so a precision of significant - 2
            // yields significant - 1 digits. 0.33333334 has eight, so this prints seven,
            // 3.333333e-01, which must read back as another float. The guard above keeps the
            // precision from going negative.
            const float shorter = std::strtof(fmt::format("{:.{}e}", f, significant - 2).c_str(), nullptr);
            ASSERT_NE(std::memcmp(&shorter, &f, sizeof f), 0) << text << " is not the shortest";
        }
    }
}

TEST(NumberText, F0RoundsHalvesAwayFromZero) {
    struct Case {
        double value;
        const char* text;
    };
    // 2.5 gives 3 where rounding to even would give 2. Values that round to zero lose their minus
    // sign. 0.49999997f and the float just below 2.5 catch rounding done by adding 0.5 in single
    // precision, which would carry the first up to 1.
    const Case cases[] = {
        {2.5, "3"},
        {3.5, "4"},
        {-2.5, "-3"},
        {0.5, "1"},
        {1.49, "1"},
        {0.4, "0"},
        {-0.4, "0"},
        {59.5f, "60"},
        {0.49999997f, "0"},
        {1e10, "10000000000"},
        {-0.0, "0"},
        {7.0, "7"},
        {std::nextafter(2.5f, 0.0f), "2"},
    };
    for (const Case& c : cases) EXPECT_EQ(nt::F0(c.value), c.text) << c.value;
}

TEST(NumberText, N0GroupsThousandsWithCommas) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    // The sign must not count as a digit, or -100 would gain a comma. The smallest int64 has no
    // positive counterpart in its type, so its magnitude cannot be had by plain negation.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {-100, "-100"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(nt::N0(c.value), c.text);
    // Fractions are rounded before grouping: -999.5 becomes -1000, gaining both a digit and a
    // comma.
    EXPECT_EQ(nt::N0(1234.5), "1,235");
    EXPECT_EQ(nt::N0(-999.5), "-1,000");
    EXPECT_EQ(nt::N0(2500), "2,500");
}

TEST(NumberText, DPadsWithZeros) {
    EXPECT_EQ(nt::D1(0), "0");
    EXPECT_EQ(nt::D1(12), "12");
    EXPECT_EQ(nt::D2(5), "05");
    EXPECT_EQ(nt::D2(59), "59");
    // The width is a minimum: longer numbers are not cut, and in the next check the minus sign is
    // not counted towards it.
    EXPECT_EQ(nt::D2(123), "123");
    EXPECT_EQ(nt::D2(-5), "-05");
    EXPECT_EQ(nt::D(std::numeric_limits<std::int64_t>::min(), 2), "-9223372036854775808");
    EXPECT_EQ(fmt::format("{}:{}:{}", nt::D1(0), nt::D2(29), nt::D2(7)), "0:29:07");
}

TEST(NumberText, ParseFloatTakesWholeNumbersOnly) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // The refused texts include several that strtof would accept in whole or in part: a leading
    // space, a plus sign, hex, and trailing characters. 1e50 is past the largest float and is
    // refused rather than turned into infinity, though the word Infinity itself parses.
    const Case cases[] = {
        {"1.5", true, 1.5f},    {"-2e3", true, -2000.0f},
        {".5", true, 0.5f},     {"27.6", true, 27.6f},
        {"1e-05", true, 1e-5f}, {"Infinity", true, std::numeric_limits<float>::infinity()},
        {"", false, 0},         {" 1", false, 0},
        {"1 ", false, 0},       {"+1", false, 0},
        {"1e50", false, 0},     {"abc", false, 0},
        {"1.5x", false, 0},     {"0x10", false, 0},
        {"1,5", false, 0},
    };
    for (const Case& c : cases) {
        auto v = nt::ParseFloat(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
        if (v && c.ok) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
    // NaN does not equal itself, so it can't sit in the table. The fallback of 0 makes a refused
    // parse fail this check.
    EXPECT_TRUE(std::isnan(nt::ParseFloat("NaN").value_or(0.0f)));
}

TEST(NumberText, ParseIntTakes32BitDecimalsOnly) {
    // An empty optional is unequal to any number, so these checks also fail if the text is
    // refused. Both ends of the 32-bit range must parse, and the list below starts with the values
    // one step beyond them.
    EXPECT_EQ(nt::ParseInt("2147483647"), 2147483647);
    EXPECT_EQ(nt::ParseInt("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(nt::ParseInt("0"), 0);
    for (const char* bad :
         {"2147483648", "-2147483649", "99999999999", "1.0", "", "+1", " 1", "1 ", "0x1", "-"})
        EXPECT_FALSE(nt::ParseInt(bad).has_value()) << '"' << bad << '"';
}

}  // namespace
