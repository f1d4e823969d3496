// The OpenAL device rendered through the loopback device: levels, stopping, the voice pool and
// which ear a sound placed in the (left-handed) world reaches.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace sling {
namespace {

constexpr int kRate = 44100;

/// One second of a 441 Hz sine at `amplitude`, mono, 22 050 Hz.
std::shared_ptr<AudioClip> Sine(double amplitude) {
    WavData wav;
    wav.sampleRate = 22050;
    for (int i = 0; i < 22050; ++i)
        wav.samples.push_back(
            int16_t(std::lround(32767.0 * amplitude * std::sin(2.0 * M_PI * 441.0 * i / 22050.0))));
    return AudioClip::Create("sine", std::move(wav));
}

std::unique_ptr<AudioDevice> Loopback(int channels, int maxVoices = 8) {
    std::string error;
    auto device = AudioDevice::OpenLoopback(kRate, channels, maxVoices, error);
    EXPECT_TRUE(device) << error;
    return device;
}

/// RMS of each channel over `frames` rendered frames.
std::vector<double> RenderRms(AudioDevice& d, int frames) {
    std::vector<float> buf(size_t(frames * d.channels()));
    d.Render(buf.data(), frames);
    std::vector<double> sum(size_t(d.channels()), 0.0);
    for (size_t i = 0; i < buf.size(); ++i) sum[i % sum.size()] += double(buf[i]) * buf[i];
    for (double& s : sum) s = std::sqrt(s / frames);
    return sum;
}

TEST(AudioDevice, RendersAVoiceAtItsGainAndSilenceOnceStopped) {
    auto d = Loopback(1);
    ASSERT_TRUE(d);
    const double clipRms = 0.5 / std::sqrt(2.0);
    for (float gain : {1.0f, 0.5f, 0.25f}) {
        VoiceParams p;
        p.gain = gain;
        d->SetParams(0, p);
        d->Start(0, Sine(0.5), 0.0, true);
        RenderRms(*d, 441);  // let the gain settle
        EXPECT_NEAR(RenderRms(*d, 4410)[0], gain * clipRms, 0.01 * clipRms) << "gain " << gain;
        EXPECT_TRUE(d->IsSounding(0));
        d->Stop(0);
        EXPECT_FALSE(d->IsSounding(0));
        EXPECT_EQ(RenderRms(*d, 4410)[0], 0.0);
    }
}

TEST(AudioDevice, PlaysFromTheOffsetAndStopsAtTheEndOfAClip) {
    auto d = Loopback(1);
    ASSERT_TRUE(d);
    d->SetParams(0, VoiceParams{});
    d->Start(0, Sine(0.5), 0.25, false);
    EXPECT_NEAR(d->Offset(0), 0.25, 0.001);
    RenderRms(*d, kRate / 2);
    EXPECT_NEAR(d->Offset(0), 0.75, 0.002);
    RenderRms(*d, kRate / 2);
    EXPECT_FALSE(d->IsSounding(0)) << "a one-second clip from 0.25 s is over after a second";
    EXPECT_EQ(RenderRms(*d, 1000)[0], 0.0);
}

TEST(AudioDevice, PoolNeverExceedsWhatTheDeviceAllows) {
    for (int limit : {1, 4, 16}) {
        auto d = Loopback(1, limit);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->voiceCount(), limit);
    }
    auto big = Loopback(1, 1000);
    ASSERT_TRUE(big);
    EXPECT_LE(big->voiceCount(), 32);
    EXPECT_GE(big->voiceCount(), 16);
}

TEST(AudioDevice, WorldPositionsReachTheRightEarInTheLeftHandedWorld) {
    // Listener at the origin. Facing +z with y up, +x is on the right; turned round to face -z,
    // +x is on the left. A missing z mirror at the OpenAL boundary swaps the ears.
    struct Case {
        Vector3 forward;
        Vector3 source;
        bool louderRight;
    };
    const Case cases[] = {
        {{0, 0, 1}, {5, 0, 0}, true},   {{0, 0, 1}, {-5, 0, 0}, false},
        {{0, 0, -1}, {5, 0, 0}, false}, {{1, 0, 0}, {0, 0, 5}, false},  // facing +x, +z is on the left
        {{1, 0, 0}, {0, 0, -5}, true},
    };
    for (const Case& c : cases) {
        auto d = Loopback(2);
        ASSERT_TRUE(d);
        d->SetListener(Vector3::zero(), c.forward, Vector3::up());
        VoiceParams p;
        p.positioned = true;
        p.position = c.source;
        d->SetParams(0, p);
        d->Start(0, Sine(0.5), 0.0, true);
        RenderRms(*d, 441);
        const std::vector<double> rms = RenderRms(*d, 4410);
        EXPECT_EQ(rms[1] > 2.0 * rms[0], c.louderRight)
            << "facing (" << c.forward.x << "," << c.forward.z << "), source (" << c.source.x << ","
            << c.source.z << "): left " << rms[0] << " right " << rms[1];
        EXPECT_EQ(rms[0] > 2.0 * rms[1], !c.louderRight);
    }
}

}  // namespace
}  // namespace sling
