// The committed sound assets: in step with their generator, and shaped as the game needs them
// (loops join without a click, one-shots start and end on silence, music long enough).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "tools/sfx/Catalogue.h"

namespace sling {
namespace {

std::string SoundPath(const char* name) {
    return std::string(SLING_CONTENT_ROOT) + "/assets/sounds/" + name + ".wav";
}

std::vector<double> ToUnit(const WavData& wav) {
    std::vector<double> out;
    out.reserve(wav.samples.size());
    for (int16_t s : wav.samples) out.push_back(s / 32768.0);
    return out;
}

double Rms(const std::vector<double>& x, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += x[i] * x[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

/// How a loop's wrap from its last sample to its first compares with the same measures inside it:
/// the step (a jump in value) and the change of slope (a kink, heard as a click too).
struct Seam {
    double jump, kink;            ///< at the wrap
    double jumpLimit, kinkLimit;  ///< the largest found inside the clip, ignoring the top 0.1 %
};

double Percentile999(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[size_t(double(v.size() - 1) * 0.999)];
}

Seam MeasureSeam(const std::vector<double>& x) {
    const size_t n = x.size();
    std::vector<double> jumps, kinks;
    for (size_t i = 1; i < n; ++i) jumps.push_back(std::abs(x[i] - x[i - 1]));
    for (size_t i = 2; i < n; ++i) kinks.push_back(std::abs(x[i] - 2 * x[i - 1] + x[i - 2]));
    const double kinkAtEnd = std::abs(x[0] - 2 * x[n - 1] + x[n - 2]);
    const double kinkAtStart = std::abs(x[1] - 2 * x[0] + x[n - 1]);
    return {std::abs(x[0] - x[n - 1]), std::max(kinkAtEnd, kinkAtStart), Percentile999(jumps),
            Percentile999(kinks)};
}

bool SeamIsSmooth(const Seam& s) {
    return s.jump <= s.jumpLimit && s.kink <= s.kinkLimit;
}

TEST(SoundAssets, SeamCheckTellsAWholeCycleLoopFromABrokenOne) {
    // A low tone is where a broken seam is heard most: 110 Hz over one second.
    auto tone = [](double cycles) {
        std::vector<double> x(22050);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = 0.5 * std::sin(2.0 * M_PI * cycles * double(i) / 22050.0);
        return x;
    };
    EXPECT_TRUE(SeamIsSmooth(MeasureSeam(tone(110.0))));
    EXPECT_FALSE(SeamIsSmooth(MeasureSeam(tone(110.5))));   // ends on a zero crossing: a kink
    EXPECT_FALSE(SeamIsSmooth(MeasureSeam(tone(110.25))));  // ends off the crossing: a jump
}

TEST(SoundAssets, CommittedFilesMatchTheGenerator) {
    uintmax_t total = 0;
    for (const sfx::Asset& a : sfx::kAssets) {
        const std::string path = SoundPath(a.name);
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: run sfxgen";
        total += std::filesystem::file_size(path);
        WavData committed;
        std::string error;
        ASSERT_TRUE(ReadWav(path, committed, error)) << error;
        const std::vector<uint8_t> expected = EncodeWav(sfx::ToWav(a.render()));
        EXPECT_TRUE(EncodeWav(committed) == expected)
            << a.name << ".wav differs from what sfxgen makes: run sfxgen";
    }
    EXPECT_LT(total, 8u * 1024 * 1024) << "the sound assets should stay small";
}

TEST(SoundAssets, LoopsJoinWithoutAClickAndOneShotsStartAndEndOnSilence) {
    for (const sfx::Asset& a : sfx::kAssets) {
        SCOPED_TRACE(a.name);
        WavData wav;
        std::string error;
        ASSERT_TRUE(ReadWav(SoundPath(a.name), wav, error)) << error;
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.sampleRate, 22050);
        const std::vector<double> x = ToUnit(wav);
        ASSERT_GT(x.size(), 100u);
        double peak = 0.0, mean = 0.0;
        size_t clipped = 0;
        for (double s : x) {
            peak = std::max(peak, std::abs(s));
            mean += s;
            clipped += std::abs(s) > 0.999;
        }
        mean /= double(x.size());
        EXPECT_GT(peak, 0.5) << "too quiet";
        EXPECT_EQ(clipped, 0u) << "samples at full scale";
        const double rms = Rms(x, 0, x.size());

        if (a.kind == sfx::Kind::OneShot) {
            EXPECT_LT(wav.Length(), 3.0);
            EXPECT_LT(std::abs(x.front()), 0.01 * peak) << "starts with a click";
            EXPECT_LT(std::abs(x.back()), 0.01 * peak) << "ends with a click";
            const size_t tail = size_t(0.01 * wav.sampleRate);
            EXPECT_LT(Rms(x, x.size() - tail, x.size()), 0.02 * peak) << "still sounding at the end";
        } else {
            const Seam seam = MeasureSeam(x);
            EXPECT_TRUE(SeamIsSmooth(seam)) << "seam jump " << seam.jump << " (limit " << seam.jumpLimit
                                            << "), kink " << seam.kink << " (limit " << seam.kinkLimit << ")";
            EXPECT_LT(std::abs(mean), 0.02 * rms) << "DC offset";
            // The ends must carry on at the loop's level: a fade-out into the seam would dip.
            const size_t w = size_t(0.05 * wav.sampleRate);
            EXPECT_GT(Rms(x, 0, w), 0.2 * rms);
            EXPECT_GT(Rms(x, x.size() - w, x.size()), 0.2 * rms);
            EXPECT_GE(wav.Length(), a.kind == sfx::Kind::Music ? 30.0 : 1.0);
        }
    }
}

}  // namespace
}  // namespace sling
