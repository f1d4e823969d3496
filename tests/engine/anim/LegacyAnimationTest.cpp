// The legacy clip player as the splash panels use it: set a state's speed, play the clip by name,
// wait the state's length; and its events (PlaySound by index).
#include <gtest/gtest.h>

#include "AnimTestKit.h"
#include "engine/anim/Animation.h"
#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/Harness.h"

namespace sling {
namespace {

using test::AnimProbe;
using test::ClipFromText;

// Sets up a panel whose probe shows clip progress through its alpha. Both curves are linear, so
// alpha reveals the clip time: ShowSplash gives t / 2 over two seconds and HideSplash gives 1 - t
// over one. The Animation component is left to each test, because some need automatic play and
// others add their clips in code. Frames last a sixtieth of a second.
class LegacyAnimationTest : public test::HarnessTest {
protected:
    LegacyAnimationTest() {
        h.NewScene();
        panel = GameObject::Create("Splash");
        probe = panel->AddComponent<AnimProbe>();
        show = ClipFromText(R"({"length": 2, "curves": [
            {"type": "AnimProbe", "property": "color.a", "keys": [[0, 0], [2, 1]], "interpolation": "linear"}],
            "events": [{"time": 1, "function": "PlaySound", "int": 1}]})",
                            "ShowSplash");
        hide = ClipFromText(R"({"length": 1, "curves": [
            {"type": "AnimProbe", "property": "color.a", "keys": [[0, 1], [1, 0]], "interpolation": "linear"}]})",
                            "HideSplash");
    }

    Animation* AddAnimation(bool playAutomatically) {
        auto* a = panel->AddComponent<Animation>();
        // The panel is active, so the component is switched off while its fields are set.
        // Automatic play begins on enabling and needs the default clip and the flag in place by
        // then.
        a->SetEnabled(false);
        a->clip = show;
        a->clips = {show, hide};
        a->playAutomatically = playAutomatically;
        a->SetEnabled(true);
        return a;
    }

    GameObject* panel;
    AnimProbe* probe;
    std::shared_ptr<AnimationClip> show, hide;
};

TEST_F(LegacyAnimationTest, StatesAreNamedAfterTheirClipsAndKeepTheClipLength) {
    Animation* a = AddAnimation(false);
    // ShowSplash is both the default clip and a list entry, yet counts once.
    EXPECT_EQ(a->GetClipCount(), 2);
    ASSERT_TRUE(a->GetState("ShowSplash"));
    (*a)["ShowSplash"].speed = 4.0f;
    EXPECT_FLOAT_EQ((*a)["ShowSplash"].length(), 2.0f) << "the length is the clip's, whatever the speed";
    EXPECT_FLOAT_EQ((*a)["HideSplash"].length(), 1.0f);
    EXPECT_FALSE(a->isPlaying()) << "nothing plays until asked when playAutomatically is off";
    h.Frames(5);
    // The probe's alpha is untouched. Had the clip been playing, five frames at speed 4 would have
    // put it near 0.17.
    EXPECT_FLOAT_EQ(probe->color.a, 1.0f);
}

TEST_F(LegacyAnimationTest, SpeedScalesPlaybackAndTheClipStopsAtItsEnd) {
    Animation* a = AddAnimation(false);
    (*a)["ShowSplash"].speed = 2.0f;
    EXPECT_TRUE(a->Play("ShowSplash"));
    h.Frames(33);  // 0.55 s at double speed: 1.1 s into the clip
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(a->IsPlaying("ShowSplash"));
    EXPECT_NEAR(probe->color.a, 0.55f, 1e-3f);
    EXPECT_EQ(probe->sounds, std::vector<int>({1})) << "the event at 1 s of the clip";
    // 61 frames in all give about 2.03 s of clip time. The extra frame keeps rounding of the
    // sixtieths from leaving the clip just short of its end.
    h.Frames(28);  // past 1 s of real time: the 2 s clip is done
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FLOAT_EQ(probe->color.a, 1.0f) << "the last frame stays";
    EXPECT_EQ(probe->sounds.size(), 1u);
}

TEST_F(LegacyAnimationTest, PlayingTheSameClipCarriesOnAndAnotherSwitches) {
    Animation* a = AddAnimation(true);
    EXPECT_TRUE(a->IsPlaying("ShowSplash")) << "playAutomatically plays the default clip when switched on";
    h.Frames(60);
    // Returns true although nothing restarts, so the result means the clip is playing, not that it
    // was rewound.
    EXPECT_TRUE(a->Play("ShowSplash"));
    EXPECT_NEAR(a->time(), 1.0f, 1e-3f) << "already playing: not rewound";
    EXPECT_TRUE(a->Play("HideSplash"));
    EXPECT_FALSE(a->IsPlaying("ShowSplash"));
    // Half a second into HideSplash, so alpha is 1 - 0.5.
    h.Frames(30);
    EXPECT_NEAR(probe->color.a, 0.5f, 1e-3f);
    // 70 frames, about 1.17 s, take the one-second clip past its end.
    h.Frames(40);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(a->Play("HideSplash")) << "a finished clip plays again from the start";
    h.Frame();
    EXPECT_NEAR(probe->color.a, 1.0f - 1.0f / 60.0f, 1e-3f);
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
}

// Play reports an unknown name by returning false and logging, GetState by returning null, and the
// index operator by throwing, so callers of the last need no null check but must expect the
// exception.
TEST_F(LegacyAnimationTest, AnUnknownClipIsRefusedAndItsStateIsANullReference) {
    Animation* a = AddAnimation(false);
    EXPECT_FALSE(a->Play("Missing"));
    EXPECT_EQ(h.CountLogged("no clip \"Missing\""), 1);
    EXPECT_EQ(a->GetState("Missing"), nullptr);
    EXPECT_THROW((*a)["Missing"].speed = 2.0f, NullReference);
    // Inside a game callback the dispatcher logs it and the frame goes on.
    EXPECT_FALSE(Dispatch(a, "ShowCorrutine", [&] { (*a)["Missing"].speed = 2.0f; }));
    EXPECT_TRUE(h.Logged("NullReference"));
}

TEST_F(LegacyAnimationTest, ClipsAddedInCodeAndTimeScale) {
    auto* a = panel->AddComponent<Animation>();
    // The clip is registered under the given name, and Play finds it by that name rather than by
    // HideSplash.
    a->AddClip(hide, "fade");
    EXPECT_FALSE(a->Play()) << "no default clip";
    EXPECT_TRUE(a->Play("fade"));
    // A quarter of a second, leaving alpha at 1 - 0.25 = 0.75.
    h.Frames(15);
    Time::SetTimeScale(0.0f);
    // In unscaled time this further second would have finished the clip, so both the held alpha
    // and the playing state show that it is frozen rather than stopped.
    h.Frames(60);
    EXPECT_NEAR(probe->color.a, 0.75f, 1e-3f) << "frozen at time scale 0";
    EXPECT_TRUE(a->isPlaying());
}

}  // namespace
}  // namespace sling
