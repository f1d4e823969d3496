// The run's random generator: reproducible from a seed, with the original engine's range rules.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "engine/core/Random.h"

using sling::Random;

namespace {

// Reseeds the shared static generator at the start of each test, then checks that draws repeat,
// that the raw sequence is fixed, and where the int and float ranges end. The state is static, so
// a test that did not call InitState first would depend on whatever ran before it. With fixed
// seeds the statistical checks give the same result on each run.
TEST(Random, TheSameSeedGivesTheSameDraws) {
    auto draw = [](int seed) {
        Random::InitState(seed);
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(Random::Range(30, 1000)));
            out.push_back(Random::Range(-0.1f, 0.1f));
            out.push_back(Random::value());
        }
        return out;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
    // Ties the default seed to 12345, the seed whose raw draws are pinned in the next test.
    EXPECT_EQ(draw(Random::kDefaultSeed), draw(12345));
}

TEST(Random, TheSequenceIsFixedAcrossBuilds) {
    // Headless runs are compared byte for byte between machines; these draws must never change.
    Random::InitState(12345);
    std::array<std::uint32_t, 4> raw{};
    for (auto& r : raw) r = Random::NextUInt();
    // Raw words are compared rather than ranged values, so a change in seeding or stepping shows
    // up apart from the mapping to a range.
    const std::array<std::uint32_t, 4> expected = {2314518269u, 2498321016u, 2055377852u, 4042509560u};
    EXPECT_EQ(raw, expected);
}

TEST(Random, IntRangeExcludesItsMaximumAndCoversTheRest) {
    Random::InitState(1);
    std::array<int, 12> seen{};
    for (int i = 0; i < 12000; ++i) {
        const int v = Random::Range(0, 12);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 12);
        ++seen[static_cast<std::size_t>(v)];
    }
    for (int count : seen) {
        EXPECT_GT(count, 850);  // expected 1000 each
        EXPECT_LT(count, 1150);
    }
    for (int i = 0; i < 2000; ++i) {
        // The excluded maximum is 3, so 2 is the largest legal draw.
        const int v = Random::Range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 2);
    }
    // The span here is 4294967295, which does not fit in an int; computing it as a signed
    // difference would overflow.
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    for (int i = 0; i < 1000; ++i) ASSERT_LT(Random::Range(lo, hi), hi);
}

TEST(Random, AnEmptyIntRangeGivesItsMinimum) {
    Random::InitState(3);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // With the ends reversed the first argument comes back, not the smaller one: 5, not 3.
    EXPECT_EQ(Random::Range(5, 3), 5);
    EXPECT_EQ(Random::Range(-1, -10), -1);
}

TEST(Random, FloatRangesStayWithinBothEnds) {
    Random::InitState(2);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        const float x = Random::Range(-0.1f, 0.1f);
        ASSERT_GE(x, -0.1f);
        ASSERT_LE(x, 0.1f);
        // Unlike the int overload, reversed float ends still give a draw between the two.
        const float back = Random::Range(1.0f, 0.0f);
        ASSERT_GE(back, 0.0f);
        ASSERT_LE(back, 1.0f);
    }
    // The mean of 20000 uniform draws has a standard error near 0.002, so 0.01 leaves about five
    // of them.
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

}  // namespace
