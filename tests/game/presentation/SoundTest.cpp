// Sound: sources built on their own objects and gathered under "All Audio Sources", and the one-shot
// effects at their volume scales.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Runtime.h"
#include "game/GameTypes.h"
#include "game/presentation/C_AudioSource.h"
#include "game/presentation/audio_Manager.h"
#include "support/Harness.h"

using namespace sling;

namespace {

// The clips are made in memory, so the tests need no sound files.
class SoundTest : public test::HarnessTest {
protected:
    SoundTest() { RegisterGameTypes(); }
    // At 1000 samples a second, the sample count is the length in milliseconds: 0.5 seconds gives
    // 500. The samples are all zero, since only the length matters here.
    std::shared_ptr<AudioClip> Clip(float seconds) {
        WavData wav;
        wav.channels = 1;
        wav.sampleRate = 1000;
        wav.samples.assign(static_cast<size_t>(seconds * 1000), 0);
        return AudioClip::Create("tone", wav);
    }
};

TEST_F(SoundTest, SourcesGatherUnderOneChild) {
    h.NewScene();
    GameObject* owner = GameObject::Create("Car");
    // Placed away from the origin, so the position check below proves that the source sits at its
    // owner.
    owner->transform()->SetPosition({3, 1, -2});
    AudioSource* a = C_AudioSource::NewAudioSource(owner, "Engine", 5, 50, 0, Clip(1), true, true, false);
    AudioSource* b = C_AudioSource::NewAudioSource(owner, "Wind", 5, 50, 0, Clip(1), true, true, false);
    ASSERT_TRUE(a && b);
    Transform* all = owner->transform()->Find("All Audio Sources");
    ASSERT_TRUE(all);
    // The second source must reuse the gathering child that the first one made; a second child
    // would make this 2.
    EXPECT_EQ(owner->transform()->childCount(), 1);
    EXPECT_EQ(all->childCount(), 2);
    EXPECT_EQ(a->transform()->parent(), all);
    EXPECT_EQ(b->transform()->parent(), all);
    EXPECT_EQ(a->gameObject()->name, "Engine");
    EXPECT_EQ(a->transform()->position(), Vector3(3, 1, -2));
    EXPECT_EQ(a->spatialBlend, 1.0f);
    EXPECT_EQ(a->dopplerLevel, 0.5f);
    EXPECT_TRUE(a->loop);
    EXPECT_TRUE(a->isPlaying());
}

TEST_F(SoundTest, FlatOneShotRemovesItself) {
    h.NewScene();
    // With no owner the source's object stands at the root of the scene, without a gathering
    // parent.
    AudioSource* s = C_AudioSource::NewAudioSource(nullptr, "Click", 0, 0, 1, Clip(0.5f), false, true, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->spatialBlend, 0.0f);  // both distances 0: not placed in the world
    EXPECT_EQ(s->transform()->parent(), nullptr);
    // The Ref turns false once the object is destroyed, so it can be tested after the source has
    // gone, which a plain pointer could not.
    Ref<GameObject> object = s->gameObject();
    // The clip lasts 0.5 seconds: after 0.3 the object must still be there, and after 0.7 in all
    // it must be gone.
    h.RunSeconds(0.3f);
    EXPECT_TRUE(object);
    h.RunSeconds(0.4f);
    EXPECT_FALSE(object);
}

TEST_F(SoundTest, NotPlayingUntilAsked) {
    h.NewScene();
    AudioSource* s = C_AudioSource::NewAudioSource(nullptr, "Later", 1, 10, 1, Clip(1), false, false, false);
    EXPECT_FALSE(s->playOnAwake);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SoundTest, EffectsPlayAtTheirScales) {
    h.NewScene();
    GameObject* g = GameObject::Create("AudioManager");
    AudioSource* source = g->AddComponent<AudioSource>();
    // The source is kept from starting by itself, which leaves the one-shots as the sounds under
    // test.
    source->playOnAwake = false;
    audio_Manager* m = g->AddComponent<audio_Manager>();
    m->mainsource = source;
    m->winClip = Clip(1);
    m->coin = Clip(1);
    m->failAudio = Clip(1);
    h.Frame();
    ASSERT_EQ(audio_Manager::instance.Get(), m);
    m->WinSound();
    m->coinsoundnew();
    m->FailSound();
    // All three effects share one source and sit side by side in call order, so a later one does
    // not replace an earlier one. No frame runs between the calls and this look.
    auto& shots = source->voices().oneShots();
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0].volumeScale, 0.5f);
    EXPECT_EQ(shots[1].volumeScale, 0.8f);
    EXPECT_EQ(shots[2].volumeScale, 1.0f);
}

}  // namespace
