// The one random generator of the run, in the original engine's vocabulary. It is xoshiro128** (fixed
// integer arithmetic, so every compiler and library draws the same numbers from the same seed), seeded
// through splitmix64. The run starts from seed 12345 until InitState says otherwise, so headless runs
// repeat exactly.
#pragma once

#include <cstdint>

namespace sling {

class Random {
public:
    static constexpr int kDefaultSeed = 12345;

    /// Restarts the sequence from `seed`; the same seed gives the same draws.
    static void InitState(int seed);

    /// A whole number in [min, maxExclusive); min itself when maxExclusive <= min.
    static int Range(int min, int maxExclusive);
    /// A float in [min, maxInclusive], both ends reachable. With min > max the range runs backwards.
    static float Range(float min, float maxInclusive);
    /// A float in [0, 1], both ends reachable, in steps of 1/(2^24 - 1).
    static float value();

    /// The next raw 32 bits of the sequence.
    static std::uint32_t NextUInt();
};

}  // namespace sling
