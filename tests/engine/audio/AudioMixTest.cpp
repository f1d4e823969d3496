// The mix as heard: sources rendered through the loopback device by the audio system, and the
// distance and Doppler rules that shape it.
#include "engine/audio/AudioListener.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace sling {
namespace {

using audiotest::AudioWorld;
using audiotest::Sine;

constexpr int kRate = 44100;
constexpr int kFrameSamples = kRate / 60;

class AudioMixTest : public AudioWorld {
protected:
    void UseLoopback(int maxVoices = 16) {
        std::string error;
        auto device = AudioDevice::OpenLoopback(kRate, 1, maxVoices, error);
        ASSERT_TRUE(device) << error;
        system->SetDevice(std::move(device));
    }

    /// Runs `frames` game frames, rendering each frame's share of sound; returns the RMS.
    double RunAndListen(int frames) {
        std::vector<float> buf(kFrameSamples);
        double sum = 0.0;
        for (int f = 0; f < frames; ++f) {
            runtime->RunFrames(1);
            system->device()->Render(buf.data(), kFrameSamples);
            for (float v : buf) sum += double(v) * v;
        }
        return std::sqrt(sum / (double(frames) * kFrameSamples));
    }
};

const double kSineRms = 0.5 / std::sqrt(2.0);  // the test sine's own level

TEST_F(AudioMixTest, ASineAtHalfVolumeRendersAtHalfItsLevelAndStopGivesSilence) {
    UseLoopback();
    AudioSource* s = NewSource("Tone", Sine(1.0));
    s->loop = true;
    s->volume = 0.5f;
    s->Play();
    RunAndListen(2);  // the gain settles
    EXPECT_NEAR(RunAndListen(30), 0.5 * kSineRms, 0.01 * kSineRms);
    s->volume = 1.0f;
    RunAndListen(1);
    EXPECT_NEAR(RunAndListen(30), kSineRms, 0.01 * kSineRms);
    s->Stop();
    RunAndListen(1);
    EXPECT_EQ(RunAndListen(10), 0.0);
    s->PlayOneShot(Sine(0.25), 0.5f);  // a quarter-second one-shot at half scale
    RunAndListen(1);
    EXPECT_NEAR(RunAndListen(10), 0.5 * kSineRms, 0.01 * kSineRms);
    RunAndListen(10);
    EXPECT_EQ(RunAndListen(10), 0.0) << "over after its length";
}

TEST_F(AudioMixTest, TheLoudestSoundsGetTheVoicesWhenThereAreTooFew) {
    UseLoopback(4);
    ASSERT_EQ(system->device()->voiceCount(), 4);
    // Six in-phase sines at volumes 0.1 to 0.6: only the four loudest are heard.
    std::vector<AudioSource*> sources;
    for (int i = 1; i <= 6; ++i) {
        AudioSource* s = NewSource("Tone" + std::to_string(i), Sine(2.0, 441.0, 0.1));
        s->loop = true;
        s->volume = 0.1f * i;
        s->Play();
        sources.push_back(s);
    }
    RunAndListen(2);
    EXPECT_EQ(system->voicesInUse(), 4);
    const double oneTone = 0.1 / std::sqrt(2.0);
    EXPECT_NEAR(RunAndListen(20), (0.6 + 0.5 + 0.4 + 0.3) * oneTone, 0.02 * oneTone);
    for (AudioSource* s : sources) EXPECT_TRUE(s->isPlaying()) << "unheard sounds still play on";

    sources[5]->Stop();  // the loudest leaves: the 0.2 one takes its voice
    RunAndListen(2);
    EXPECT_NEAR(RunAndListen(20), (0.5 + 0.4 + 0.3 + 0.2) * oneTone, 0.03 * oneTone);
}

TEST_F(AudioMixTest, MusicGoesOnWhileTheGameIsPaused) {
    UseLoopback();
    AudioSource* s = NewSource("Music", Sine(5.0));
    s->Play();
    RunAndListen(3);
    Time::SetTimeScale(0.0f);
    RunAndListen(1);
    EXPECT_NEAR(RunAndListen(10), kSineRms, 0.02 * kSineRms);
    EXPECT_TRUE(s->isPlaying());
    Time::SetTimeScale(1.0f);
    RunAndListen(1);
    EXPECT_NEAR(RunAndListen(10), kSineRms, 0.02 * kSineRms);
}

TEST_F(AudioMixTest, WorldSoundsFadeWithDistanceAsTheRollOffSays) {
    GameObject* ears = GameObject::Create("Camera");
    ears->AddComponent<AudioListener>();
    AudioSource* s = NewSource("Engine", Sine(1.0));
    s->spatialBlend = 1.0f;
    s->minDistance = 5.0f;
    s->maxDistance = 50.0f;
    struct Case {
        float distance, audibility;
    };
    const Case cases[] = {{0, 1}, {5, 1}, {10, 0.5f}, {20, 0.25f}, {50, 0.1f}, {400, 0.1f}};
    for (const Case& c : cases) {
        s->transform()->SetPosition({c.distance, 0, 0});
        EXPECT_NEAR(AudioSystem::Audibility(*s, ears->transform()->position()), c.audibility, 1e-5f)
            << c.distance;
    }
    s->spatialBlend = 0.0f;
    EXPECT_FLOAT_EQ(AudioSystem::Audibility(*s, Vector3::zero()), 1.0f) << "flat sources ignore distance";
    s->volume = 0.3f;
    s->mute = true;
    EXPECT_FLOAT_EQ(AudioSystem::Audibility(*s, Vector3::zero()), 0.0f);

    // And in the mix: a world sound 20 m away with the 5 m near distance is heard at a quarter.
    UseLoopback();
    s->mute = false;
    s->volume = 1.0f;
    s->spatialBlend = 1.0f;
    s->loop = true;
    s->transform()->SetPosition({0, 0, 20});
    s->Play();
    RunAndListen(2);
    EXPECT_NEAR(RunAndListen(20), 0.25 * kSineRms, 0.02 * kSineRms);
}

TEST(AudioDoppler, PitchShiftsWithMotionAlongTheLineScaledByTheLevel) {
    Runtime rt;
    rt.CreateScene("doppler");
    GameObject* go = GameObject::Create("Car");
    auto* s = go->AddComponent<AudioSource>();
    s->spatialBlend = 1.0f;
    go->transform()->SetPosition({0, 0, 100});
    const Vector3 listener = Vector3::zero();
    struct Case {
        float level;
        Vector3 sourceVelocity, listenerVelocity;
        float factor;
    };
    const float c = 343.3f;
    const Case cases[] = {
        {1.0f, {0, 0, -34.33f}, {}, c / (c - 34.33f)},   // coming closer: higher
        {1.0f, {0, 0, 34.33f}, {}, c / (c + 34.33f)},    // going away: lower
        {0.5f, {0, 0, -34.33f}, {}, c / (c - 17.165f)},  // half the level, half the speed
        {1.0f, {34.33f, 0, 0}, {}, 1.0f},                // crossing: no shift
        {1.0f, {}, {0, 0, 34.33f}, (c + 34.33f) / c},    // listener closing in
        {0.0f, {0, 0, -34.33f}, {}, 1.0f},               // level 0: none
    };
    for (const Case& k : cases) {
        s->dopplerLevel = k.level;
        EXPECT_NEAR(AudioSystem::DopplerFactor(*s, k.sourceVelocity, listener, k.listenerVelocity), k.factor,
                    1e-4f)
            << "level " << k.level << " vs " << k.sourceVelocity.z << " vl " << k.listenerVelocity.z;
    }
    s->spatialBlend = 0.0f;
    s->dopplerLevel = 1.0f;
    EXPECT_EQ(AudioSystem::DopplerFactor(*s, {0, 0, -100}, listener, {}), 1.0f)
        << "flat sources do not shift";
    rt.UnloadAllScenes();
}

}  // namespace
}  // namespace sling
