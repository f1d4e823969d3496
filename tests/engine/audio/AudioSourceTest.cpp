// Audio sources in a running game: playing, scheduling, one-shots, enabling and disabling, time
// scale and scene changes. Headless: no device, only the logical state, which is what counts.
#include "tests/engine/audio/AudioTestSupport.h"

namespace sling {
namespace {

using audiotest::AudioWorld;
using audiotest::Sine;

using AudioSourceTest = AudioWorld;

// Frames last 1/60 s, and the frame a sound is played in does not move it, so many counts below
// read as 1 plus the frames that matter. Here 31 frames put the 0.51 s clip at 30/60 = 0.5 s. The
// next one would reach 0.517 s, past the end, so the clip stops and its time falls back to 0.
TEST_F(AudioSourceTest, IsPlayingAfterPlayUntilTheClipEnds) {
    AudioSource* s = NewSource("Music", Sine(0.51));
    s->playOnAwake = false;
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    runtime->RunFrames(31);  // the play frame, then 0.5 s
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    runtime->RunFrames(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);

    s->loop = true;
    s->Play();
    // The 60 counted frames make 1.0 s, which passes the end at 0.51 s once and leaves 0.49 s.
    runtime->RunFrames(1 + 60);
    EXPECT_TRUE(s->isPlaying()) << "a looping clip goes round";
    EXPECT_NEAR(s->time(), 1.0f - 0.51f, 1e-3f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());

    AudioSource* empty = NewSource("Empty");
    empty->Play();
    EXPECT_FALSE(empty->isPlaying()) << "no clip, nothing to play";
}

TEST_F(AudioSourceTest, OneShotsCountAsPlayingAndOverlapThePlainClip) {
    AudioSource* s = NewSource("Effects");
    s->PlayOneShot(Sine(0.2), 0.8f);
    EXPECT_TRUE(s->isPlaying()) << "a source playing only a one-shot is playing";
    runtime->RunFrames(1 + 11);  // 0.183 s
    EXPECT_TRUE(s->isPlaying());
    // The one-shot carries its own clip, so giving the source a plain clip in mid-sound must not
    // disturb it.
    s->clip = Sine(1.0);
    s->Play();
    // This is the play frame of the plain clip, which does not move yet, while the one-shot gets
    // its twelfth counted frame: 12/60 = 0.2 s.
    runtime->RunFrames(1);  // the one-shot reaches 0.2 s and ends; the clip plays on
    EXPECT_TRUE(s->voices().oneShots().empty());
    EXPECT_TRUE(s->isPlaying());
    // Neither this 5 s one-shot nor the 1 s clip can run out here, so the silence below comes from
    // Stop alone.
    s->PlayOneShot(Sine(5.0), 1.0f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying()) << "Stop ends one-shots too";
}

TEST_F(AudioSourceTest, PlayDelayedStartsAfterItsDelayOfGameTime) {
    AudioSource* s = NewSource("Splash", Sine(2.0));
    s->PlayDelayed(0.5f);
    EXPECT_TRUE(s->isPlaying()) << "scheduled counts as playing";
    runtime->RunFrames(1 + 29);  // 0.483 s of the delay gone
    EXPECT_FALSE(s->voices().main().started());
    EXPECT_EQ(s->time(), 0.0f);
    // 36 counted frames make 0.6 s. The delay uses up 0.5 s of it and the clip gets the remaining
    // 0.1 s.
    runtime->RunFrames(7);  // 0.6 s: playing for 0.1 s
    EXPECT_TRUE(s->voices().main().started());
    EXPECT_NEAR(s->time(), 0.1f, 0.002f);

    s->PlayDelayed(1.0f);
    runtime->RunFrames(10);
    s->Stop();
    // By now 129 counted frames, 2.15 s, have passed since PlayDelayed. A start left in place at 1
    // s would be 1.15 s into the 2 s clip and still playing, so the check below would catch it.
    runtime->RunFrames(120);
    EXPECT_FALSE(s->isPlaying()) << "Stop cancels a scheduled start";
}

TEST_F(AudioSourceTest, DisablingStopsAndEnablingRestartsAPlayOnAwakeSource) {
    AudioSource* music = NewSource("Music", Sine(10.0));
    music->loop = true;
    music->Play();
    runtime->RunFrames(30);
    ASSERT_TRUE(music->isPlaying());
    // SetEnabled acts inside the call: no frame runs between these switches and their checks.
    music->SetEnabled(false);
    EXPECT_FALSE(music->isPlaying());
    music->SetEnabled(true);
    EXPECT_TRUE(music->isPlaying()) << "play-on-awake starts again when enabled";
    // A resumed clip would stand near 29/60 = 0.48 s, so 0 tells a restart from a resume.
    EXPECT_EQ(music->time(), 0.0f) << "from the beginning";

    AudioSource* quiet = NewSource("Quiet", Sine(10.0));
    // The flag is on unless cleared, as the music source above shows by restarting without setting
    // it.
    quiet->playOnAwake = false;
    quiet->Play();
    quiet->SetEnabled(false);
    quiet->SetEnabled(true);
    EXPECT_FALSE(quiet->isPlaying()) << "without play-on-awake it stays stopped";

    // Deactivating the object works the same way.
    music->gameObject()->SetActive(false);
    EXPECT_FALSE(music->isPlaying());
    music->gameObject()->SetActive(true);
    EXPECT_TRUE(music->isPlaying());

    // A disabled source plays nothing and says so.
    music->SetEnabled(false);
    // Drops earlier lines so that the three warnings counted below belong to the three calls that
    // follow.
    h.ClearLog();
    music->Play();
    music->PlayOneShot(Sine(0.5), 1.0f);
    music->PlayDelayed(0.1f);
    EXPECT_FALSE(music->isPlaying());
    const std::vector<std::string> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 3u) << h.LogText();
    EXPECT_EQ(warnings[0], "Music#AudioSource: Play on a disabled audio source plays nothing");
}

TEST_F(AudioSourceTest, AOneShotLastsItsClipLengthOfGameTimeAtTwoHundredTimesSpeed) {
    Time::SetTimeScale(200.0f);  // 3.33 s of game time per frame
    AudioSource* s = NewSource("Crash");
    s->PlayOneShot(Sine(10.2), 1.0f);
    runtime->RunFrames(1 + 3);  // 10 s
    EXPECT_TRUE(s->isPlaying());
    runtime->RunFrames(1);  // 13.3 s
    EXPECT_FALSE(s->isPlaying());

    // The pitch scales the advance: at pitch 2 the same clip is over after 5.1 s.
    s->pitch = 2.0f;
    s->PlayOneShot(Sine(10.2), 1.0f);
    // Each counted frame moves the clip by 3.33 * 2 = 6.67 s: one stays short of 10.2 s, the
    // second reaches 13.3 s and ends it.
    runtime->RunFrames(1 + 1);
    EXPECT_TRUE(s->isPlaying());
    runtime->RunFrames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, APausedGameStillPlaysItsSoundsInRealTime) {
    AudioSource* s = NewSource("Music", Sine(100.0));
    s->Play();
    runtime->RunFrames(1 + 6);
    const float before = s->time();
    Time::SetTimeScale(0.0f);
    // A zero advance would leave the clip where it is, so at time scale 0 the source must move by
    // real frame time.
    runtime->RunFrames(60);  // one real second
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), before + 1.0f, 1e-3f);
    Time::SetTimeScale(1.0f);
    // Six frames at normal speed add 0.1 s, so the total of 1.1 s shows that leaving the pause
    // neither skips nor repeats time.
    runtime->RunFrames(6);
    EXPECT_NEAR(s->time(), before + 1.1f, 1e-3f);
}

TEST_F(AudioSourceTest, SourcesOnPersistentObjectsPlayOnThroughASceneChange) {
    AudioSource* music = NewSource("TimeReward", Sine(30.0));
    DontDestroyOnLoad(music->gameObject());
    AudioSource* local = NewSource("Level", Sine(30.0));
    // The raw pointer is no use once the scene is replaced; the Ref turns false when its source is
    // destroyed, so the check goes through it.
    Ref<AudioSource> localRef(local);
    music->Play();
    local->Play();
    runtime->RunFrames(10);
    ASSERT_TRUE(music->isPlaying());
    ASSERT_TRUE(local->isPlaying());
    const float before = music->time();

    ASSERT_TRUE(h.OpenSceneText(R"({"objects": []})", "next")) << h.lastError();
    runtime->RunFrames(60);
    EXPECT_FALSE(localRef) << "the scene's own source went with it";
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), before + 1.0f, 1e-3f);
}

TEST_F(AudioSourceTest, ASceneFileSourceWithPlayOnAwakePlaysItsClipWhenTheSceneOpens) {
    ASSERT_TRUE(h.OpenSceneText(R"({"objects": [
        {"name": "Jukebox", "components": [
            {"type": "AudioSource", "clip": "clip:sounds/music_menu", "loop": true, "volume": 0.4},
            {"type": "AudioSource", "clip": "clip:sounds/coin", "playOnAwake": false}]}]})"))
        << h.lastError();
    GameObject* box = GameObject::Find("Jukebox");
    ASSERT_TRUE(box);
    // Components come back in file order: index 0 is the looping music, index 1 the coin sound.
    const auto sources = box->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    ASSERT_TRUE(sources[0]->clip);
    EXPECT_EQ(sources[0]->clip->name, "music_menu");
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_FLOAT_EQ(sources[0]->volume, 0.4f);
    EXPECT_FALSE(sources[1]->isPlaying());
    // One frame for the start, then 60 that count, which makes 1 s.
    h.Frames(61);
    EXPECT_NEAR(sources[0]->time(), 1.0f, 0.001f);
}

}  // namespace
}  // namespace sling
