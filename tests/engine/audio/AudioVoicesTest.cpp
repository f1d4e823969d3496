// The logical playing state of a source, in game time: what `isPlaying` and clip positions rest on.
// One Advance is one frame; the frame a sound is played in has already passed and does not count.
#include <gtest/gtest.h>

#include "engine/audio/AudioVoices.h"

namespace sling {
namespace {

/// A silent clip of `seconds` at 1 kHz: only its length matters here.
std::shared_ptr<AudioClip> ClipOf(double seconds) {
    WavData wav;
    wav.sampleRate = 1000;
    wav.samples.assign(size_t(seconds * 1000 + 0.5), 0);
    return AudioClip::Create("test", std::move(wav));
}

/// Ends the frame the sounds were started in (its time does not move them).
void EndPlayFrame(AudioVoices& v) {
    v.Advance(1.0, 1.0);
}

TEST(AudioVoices, TheFrameASoundStartsInDoesNotCount) {
    AudioVoices v;
    v.Play(ClipOf(1.0), false);
    v.PlayOneShot(ClipOf(0.5), 1.0f);
    v.Advance(0.9, 1.0);
    EXPECT_EQ(v.main().position, 0.0);
    ASSERT_EQ(v.oneShots().size(), 1u);
    EXPECT_EQ(v.oneShots()[0].position, 0.0);
    v.Advance(0.3, 1.0);
    EXPECT_NEAR(v.main().position, 0.3, 1e-9);
    EXPECT_NEAR(v.oneShots()[0].position, 0.3, 1e-9);
    v.Advance(0.0, 1.0);  // time scale 0: nothing moves
    EXPECT_NEAR(v.main().position, 0.3, 1e-9);
}

TEST(AudioVoices, PlayRunsToTheClipsEndUnlessLooping) {
    AudioVoices v;
    v.Play(ClipOf(1.0), false);
    EndPlayFrame(v);
    EXPECT_TRUE(v.isPlaying());
    v.Advance(0.6, 1.0);
    EXPECT_TRUE(v.isPlaying());
    EXPECT_NEAR(v.main().position, 0.6, 1e-9);
    v.Advance(0.5, 1.0);
    EXPECT_FALSE(v.isPlaying());

    v.Play(ClipOf(1.0), true);
    EndPlayFrame(v);
    v.Advance(2.25, 1.0);
    EXPECT_TRUE(v.isPlaying());
    EXPECT_NEAR(v.main().position, 0.25, 1e-9);

    v.Stop();
    EXPECT_FALSE(v.isPlaying());
    v.Play(nullptr, false);
    EXPECT_FALSE(v.isPlaying()) << "nothing to play";
}

TEST(AudioVoices, PitchScalesHowFastTheClipRuns) {
    AudioVoices v;
    v.Play(ClipOf(1.0), false);
    EndPlayFrame(v);
    v.Advance(0.4, 2.0);
    EXPECT_NEAR(v.main().position, 0.8, 1e-9);
    v.Advance(0.11, 2.0);
    EXPECT_FALSE(v.isPlaying()) << "a 1 s clip at pitch 2 lasts 0.5 s";

    v.Play(ClipOf(1.0), false);
    EndPlayFrame(v);
    v.Advance(5.0, 0.0);
    EXPECT_TRUE(v.isPlaying()) << "pitch 0 holds the clip";
    EXPECT_EQ(v.main().position, 0.0);
}

TEST(AudioVoices, PlayDelayedWaitsInGameTimeThenPlaysTheRestOfTheFrame) {
    AudioVoices v;
    v.Play(ClipOf(1.0), false, 0.5);
    EndPlayFrame(v);
    EXPECT_TRUE(v.isPlaying()) << "a scheduled clip counts as playing";
    EXPECT_FALSE(v.main().started());
    v.Advance(0.3, 1.0);
    EXPECT_FALSE(v.main().started());
    EXPECT_EQ(v.main().position, 0.0);
    v.Advance(0.3, 2.0);  // 0.2 s of delay left, then 0.1 s of play at pitch 2
    EXPECT_TRUE(v.main().started());
    EXPECT_NEAR(v.main().position, 0.2, 1e-9);
    v.Stop();
    EXPECT_FALSE(v.isPlaying());
}

TEST(AudioVoices, OneShotsOverlapAndEachEndsAfterItsOwnLength) {
    AudioVoices v;
    v.PlayOneShot(ClipOf(0.3), 0.5f);
    EndPlayFrame(v);
    v.Advance(0.1, 1.0);
    v.PlayOneShot(ClipOf(0.3), 1.0f);
    ASSERT_EQ(v.oneShots().size(), 2u);
    EXPECT_EQ(v.oneShots()[0].volumeScale, 0.5f);
    v.Advance(0.1, 1.0);   // the second's first frame
    v.Advance(0.15, 1.0);  // the first reached 0.35 s, the second 0.15 s
    ASSERT_EQ(v.oneShots().size(), 1u);
    EXPECT_NEAR(v.oneShots()[0].position, 0.15, 1e-9);
    EXPECT_TRUE(v.isPlaying()) << "one-shots alone count as playing";
    EXPECT_FALSE(v.main().clip);
    v.Advance(0.15, 1.0);
    EXPECT_FALSE(v.isPlaying());

    v.PlayOneShot(ClipOf(0.3), 1.0f);
    v.Play(ClipOf(5.0), true);
    EXPECT_EQ(v.oneShots().size(), 1u) << "Play leaves one-shots alone";
    v.Stop();
    EXPECT_TRUE(v.oneShots().empty()) << "Stop ends the one-shots too";
    v.PlayOneShot(nullptr, 1.0f);
    EXPECT_FALSE(v.isPlaying());
}

TEST(AudioVoices, AOneShotEndsAfterItsLengthOfGameTimeAtAnySpeed) {
    // Frames of 1/60 s at time scale 1 and at 200x: the sound lasts its length of game time
    // after the frame it was played in, ending on the first frame that reaches it.
    struct Case {
        double frame, length;
        int framesPlaying;  ///< frames after the play frame at whose end it still plays
    };
    const Case cases[] = {
        {1.0 / 60.0, 0.51, 30},   // 30 frames = 0.5 s, the 31st reaches 0.5167
        {1.0 / 60.0, 0.04, 2},    // shorter than three frames: gone on the third
        {200.0 / 60.0, 10.2, 3},  // 3 frames = 10 s, the 4th reaches 13.3
        {200.0 / 60.0, 1.0, 0},   // over within one fast frame
    };
    for (const Case& c : cases) {
        AudioVoices v;
        v.PlayOneShot(ClipOf(c.length), 1.0f);
        v.Advance(c.frame, 1.0);
        ASSERT_TRUE(v.isPlaying()) << "still playing at the end of its own frame";
        int frames = 0;
        while (v.isPlaying() && frames < 10000) {
            v.Advance(c.frame, 1.0);
            if (v.isPlaying()) ++frames;
        }
        EXPECT_EQ(frames, c.framesPlaying) << "frame " << c.frame << ", clip " << c.length;
    }
}

TEST(AudioVoices, PlaybacksGetNewIdsAndSeekStaysInTheClip) {
    AudioVoices v;
    v.Play(ClipOf(1.0), false);
    const uint64_t first = v.main().id;
    v.Play(ClipOf(1.0), false);
    EXPECT_NE(v.main().id, first) << "a restart is a new playback";
    v.Seek(0.7);
    EXPECT_NEAR(v.main().position, 0.7, 1e-9);
    v.Seek(3.0);
    EXPECT_NEAR(v.main().position, 1.0, 1e-9);
    v.Seek(-1.0);
    EXPECT_EQ(v.main().position, 0.0);
}

}  // namespace
}  // namespace sling
