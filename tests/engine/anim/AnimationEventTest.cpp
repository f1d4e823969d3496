// Animation events: each fires once as playback passes its time, in time order, with its argument,
// on every component of the animated object that has the operation, however far one frame jumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimTestKit.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/Harness.h"

namespace sling {
namespace {

using test::AnimProbe;
using test::ClipFromText;

/// Switches its object's animator to state "b" when an event asks it to.
class StateSwitcher : public ScriptBehaviour {
    SLING_TYPE(StateSwitcher, ScriptBehaviour)
public:
    // Runs while the animator is still handing out the events of the old state. It needs an
    // Animator on the same object, since the result is used without a check.
    void Switch() { GetComponent<Animator>()->Play("b"); }
    void Hide() { gameObject()->SetActive(false); }
    // Destroys the object, and this component with it, during its own call, so nothing may touch a
    // member after this line.
    void Vanish() { DestroyImmediate(gameObject()); }
    static void Reflect(TypeBuilder<StateSwitcher>& t) {
        // The names given here are the ones a clip's "function" has to match.
        t.Method("Switch", &StateSwitcher::Switch)
            .Method("Hide", &StateSwitcher::Hide)
            .Method("Vanish", &StateSwitcher::Vanish);
    }
};

// Gives each test a new scene with one object and one probe on it. Tests that need a StateSwitcher
// add it themselves, and PlayClip or the test adds the animator.
class AnimationEventTest : public test::HarnessTest {
protected:
    AnimationEventTest() {
        h.NewScene();
        car = GameObject::Create("Car");
        probe = car->AddComponent<AnimProbe>();
    }

    // Plays the given text as state "a". State "b" is a silent clip of one second for Switch to
    // land on, so a call recorded after the switch can only come from "a".
    Animator* PlayClip(const std::string& text, bool loop = false) {
        auto* a = car->AddComponent<Animator>();
        auto clip = ClipFromText(text);
        // A clip that failed to parse is null, and ClipFromText has already recorded that failure.
        if (clip && loop) clip->loop = true;
        a->states = {{"a", clip, 1.0f}, {"b", ClipFromText(R"({"length": 1})"), 1.0f}};
        a->Play("a");
        return a;
    }

    // Both pointers dangle once an event has destroyed the object, so a test using Vanish must not
    // read them afterwards.
    GameObject* car;
    AnimProbe* probe;
};

// Written out of time order on purpose, with events exactly at the start and at the end to cover
// both edges.
const char* kFourSounds = R"({"length": 1, "events": [
    {"time": 0.8, "function": "PlaySound", "int": 3},
    {"time": 0, "function": "PlaySound", "int": 0},
    {"time": 0.25, "function": "PlaySound", "int": 1},
    {"time": 0.5, "function": "PlaySound", "int": 2},
    {"time": 1, "function": "Ping"}]})";

TEST_F(AnimationEventTest, EachFiresOnceInTimeOrderWithItsArgument) {
    PlayClip(kFourSounds);
    h.Frame();
    EXPECT_EQ(probe->sounds, std::vector<int>({0})) << "an event at the start fires on the first frame";
    // With the first frame this makes 21 frames: past the event at 0.25 but short of the one at
    // 0.5.
    h.Frames(20);  // 0.35 s
    EXPECT_EQ(probe->sounds, std::vector<int>({0, 1}));
    h.Frames(120);
    EXPECT_EQ(probe->calls, std::vector<std::string>(
                                {"PlaySound(0)", "PlaySound(1)", "PlaySound(2)", "PlaySound(3)", "Ping"}))
        << "the event at the very end fires too, and nothing fires twice";
}

TEST_F(AnimationEventTest, AFrameThatJumpsOverSeveralFiresThemAll) {
    PlayClip(kFourSounds);
    Time::SetTimeScale(3.0f);
    h.Frame(0.3f);  // 0.9 s of game time in one frame
    EXPECT_EQ(probe->sounds, std::vector<int>({0, 1, 2, 3}));
    EXPECT_EQ(probe->pings, 0);
    // Reaches 1.8 s of game time, past the clip's end, which brings in the event at 1.
    h.Frame(0.3f);
    EXPECT_EQ(probe->pings, 1);
    h.Frames(10);
    EXPECT_EQ(probe->sounds.size(), 4u);
    EXPECT_EQ(probe->pings, 1);
}

TEST_F(AnimationEventTest, LoopsFireTheirEventsOnEveryPass) {
    PlayClip(R"({"length": 0.1, "events": [{"time": 0.05, "function": "Ping"}]})", true);
    h.Frames(6);  // 0.1 s: one pass
    EXPECT_EQ(probe->pings, 1);
    Time::SetTimeScale(1.5f);
    // The clip is 0.1 long, so 0.2 × 1.5 = 0.3 covers three passes, and 1 + 3 gives the four pings
    // expected.
    h.Frame(0.2f);  // 0.3 s more: three passes in one frame
    EXPECT_EQ(probe->pings, 4);
}

TEST_F(AnimationEventTest, EveryComponentWithTheOperationReceivesIt) {
    auto* second = car->AddComponent<AnimProbe>();
    PlayClip(R"({"length": 0.5, "events": [{"time": 0.1, "function": "PlaySound", "int": 7}]})");
    h.Frames(12);
    EXPECT_EQ(probe->sounds, std::vector<int>({7}));
    EXPECT_EQ(second->sounds, std::vector<int>({7}));
}

TEST_F(AnimationEventTest, AFailingReceiverIsLoggedAndTheRestGoOn) {
    PlayClip(
        R"({"length": 0.5, "events": [{"time": 0.1, "function": "Boom"}, {"time": 0.2, "function": "Ping"},
                                           {"time": 0.3, "function": "NoSuchOperation"}]})");
    // Forty frames are about 0.67 s, past all three events. The ping at 0.2 comes after the
    // failing call at 0.1, so its count shows that playback carried on.
    h.Frames(40);
    EXPECT_EQ(probe->pings, 1);
    EXPECT_EQ(h.CountLogged("NullReference"), 1) << h.LogText();
    EXPECT_EQ(h.CountLogged("\"NoSuchOperation\""), 1) << "an event nobody receives is reported";
}

TEST_F(AnimationEventTest, AnEventThatSwitchesStateEndsTheOldClipsFrame) {
    car->AddComponent<StateSwitcher>();
    Animator* a = PlayClip(R"({"length": 1, "events": [{"time": 0.1, "function": "Switch"},
                                                       {"time": 0.2, "function": "Ping"}]})");
    Time::SetTimeScale(3.0f);
    // The frame covers 0.9 s and so passes both events; the first one switches state before the
    // second is reached.
    h.Frame(0.3f);
    EXPECT_EQ(a->currentState(), "b");
    EXPECT_EQ(probe->pings, 0) << "the events after the switch belonged to the old state";
    h.Frames(10);
    EXPECT_EQ(probe->pings, 0);
}

TEST_F(AnimationEventTest, AnEventThatDeactivatesItsObjectStopsPlayback) {
    car->AddComponent<StateSwitcher>();
    Animator* a = PlayClip(R"({"length": 1, "events": [{"time": 0.1, "function": "Hide"},
                                                       {"time": 0.2, "function": "Ping"}]})");
    Time::SetTimeScale(3.0f);
    h.Frame(0.3f);
    EXPECT_FALSE(car->activeSelf());
    // The object is only deactivated, so the animator still exists and can be asked.
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(probe->pings, 0);
}

TEST_F(AnimationEventTest, AnEventThatDestroysItsObjectAtOnceEndsTheFrameSafely) {
    car->AddComponent<StateSwitcher>();
    // A second animated object with its own event, used to check that destroying the first does
    // not cut the frame short for others.
    GameObject* other = GameObject::Create("Other");
    auto* otherProbe = other->AddComponent<AnimProbe>();
    auto* otherAnimator = other->AddComponent<Animator>();
    otherAnimator->states = {
        {"a", ClipFromText(R"({"length": 1, "events": [{"time": 0.1, "function": "Ping"}]})"), 1.0f}};
    otherAnimator->Play("a");
    PlayClip(
        R"({"length": 1, "events": [{"time": 0.1, "function": "Vanish"}, {"time": 0.2, "function": "Ping"}]})");
    Time::SetTimeScale(3.0f);
    h.Frame(0.3f);
    // Looks the object up by name because the fixture's pointer to it is no longer valid.
    EXPECT_EQ(GameObject::Find("Car"), nullptr);
    EXPECT_EQ(otherProbe->pings, 1) << "the other animators of the frame still run";
    // Steps on to exercise the frames after the destruction, where a leftover reference to the
    // dead animator would be used.
    h.Frames(5);
}

TEST_F(AnimationEventTest, BackwardsPlaybackFiresEventsOnTheWayBack) {
    auto* a = car->AddComponent<Animator>();
    // The speed of -1 runs time from 1 down to 0, so the events come in reverse: the ping at 1,
    // then the sounds at 0.8, 0.5, 0.25 and 0.
    a->states = {{"rewind", ClipFromText(kFourSounds), -1.0f}};
    a->Play("rewind");
    h.Frame();
    EXPECT_EQ(probe->calls, std::vector<std::string>({"Ping"})) << "a backwards state starts at its end";
    // Two more seconds, well past the start of the clip, where a backwards state that does not
    // loop stops.
    h.Frames(120);
    EXPECT_EQ(probe->calls, std::vector<std::string>(
                                {"Ping", "PlaySound(3)", "PlaySound(2)", "PlaySound(1)", "PlaySound(0)"}));
    EXPECT_FALSE(a->IsPlaying());
}

}  // namespace
}  // namespace sling
