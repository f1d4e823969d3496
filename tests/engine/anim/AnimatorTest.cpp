// The animation controller on objects built in code and stepped through real frames: states by
// name, the unknown state, what clips write (transform axes, UI-like fields, activation, enabled),
// enabling and disabling, speeds, and scaled time.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestKit.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/Harness.h"

namespace sling {
namespace {

using test::AnimProbe;
using test::ClipFromText;

/// A clip that holds `fillAmount` at one value: one state of a star meter.
std::shared_ptr<AnimationClip> HoldFill(float value) {
    // With a single key the sampled value is the same at every time, so a test can tell which
    // state is writing without counting frames. std::to_string writes 0.5 as 0.500000, which is a
    // valid JSON number.
    return ClipFromText(
        R"({"length": 0.5, "curves": [{"type": "AnimProbe", "property": "fillAmount", "keys": [[0, )" +
        std::to_string(value) + "]]}]}");
}

// Gives each test a new scene with a "Meter" object and a probe, and leaves the animator to the
// test, so that it can choose the states and when playback starts.
class AnimatorTest : public test::HarnessTest {
protected:
    AnimatorTest() {
        h.NewScene();
        meter = GameObject::Create("Meter");
        probe = meter->AddComponent<AnimProbe>();
    }

    // Passing false disables the animator before its states are filled in, so a test can switch it
    // on once they are all there.
    Animator* AddMeterAnimator(bool startEnabled = true) {
        auto* a = meter->AddComponent<Animator>();
        if (!startEnabled) a->SetEnabled(false);
        // States "0" to "3" hold 0, 0.25, 0.5 and 0.75, so a fill of 0.5 identifies state "2".
        for (int i = 0; i < 4; ++i) a->states.push_back({std::to_string(i), HoldFill(0.25f * i), 1.0f});
        return a;
    }

    GameObject* meter;
    AnimProbe* probe;
};

TEST_F(AnimatorTest, PlaysAStateByNameAndIgnoresAnUnknownOne) {
    Animator* a = AddMeterAnimator(false);
    // No state is requested by name here, so enabling alone has to start the default one.
    a->SetEnabled(true);
    h.Frame();
    EXPECT_EQ(a->currentState(), "0") << "the first state is the default";
    EXPECT_FLOAT_EQ(probe->fillAmount, 0.0f);

    a->Play("2");
    h.Frame();
    EXPECT_EQ(a->currentState(), "2");
    EXPECT_FLOAT_EQ(probe->fillAmount, 0.5f);
    EXPECT_TRUE(a->IsPlaying());

    // The star meter asks for the state of its launch count, which may not exist.
    probe->fillAmount = 0.9f;  // written by someone else since
    // Empties the log so that the count and the error check below cover only the unknown state.
    h.ClearLog();
    a->Play("7");
    EXPECT_EQ(a->currentState(), "2") << "an unknown state changes nothing";
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(h.CountLogged("no state \"7\""), 1) << h.LogText();
    EXPECT_TRUE(h.Errors().empty()) << "a warning, not an error";
    // One second is longer than the 0.5 clip, so the state reaches its end. It also replaces the
    // 0.9 written above with its own 0.5.
    h.Frames(60);
    EXPECT_EQ(a->currentState(), "2");
    EXPECT_FALSE(a->IsPlaying()) << "the state ran on to its end";
    EXPECT_FLOAT_EQ(probe->fillAmount, 0.5f) << "state 2 went on writing its own value, nothing else";
    EXPECT_FALSE(a->HasState("7"));
    EXPECT_TRUE(a->HasState("3"));
}

TEST_F(AnimatorTest, SwitchingOnPlaysTheDefaultStateFromTheStart) {
    // No length is written, so it comes from the last key and is 1. The scale therefore reads 1
    // plus the playback time.
    auto grow = ClipFromText(
        R"({"curves": [{"type": "Transform", "property": "localScale.x", "keys": [[0, 1], [1, 2]],
                                            "interpolation": "linear"}]})");
    Animator* a = meter->AddComponent<Animator>();
    a->SetEnabled(false);
    a->states = {{"still", HoldFill(0.1f), 1.0f}, {"grow", grow, 1.0f}};
    // Names the second state, since a default left unset would pick the first and hide a mistake
    // here.
    a->defaultState = "grow";
    h.Frames(10);
    EXPECT_FLOAT_EQ(meter->transform()->localScale().x, 1.0f) << "a disabled animator writes nothing";

    a->SetEnabled(true);
    // Thirty frames are 0.5 s, which puts the scale halfway from 1 to 2.
    h.Frames(30);
    EXPECT_EQ(a->currentState(), "grow");
    EXPECT_NEAR(a->time(), 0.5f, 1e-4f);
    EXPECT_NEAR(meter->transform()->localScale().x, 1.5f, 1e-3f);

    a->SetEnabled(false);
    h.Frames(30);
    EXPECT_NEAR(meter->transform()->localScale().x, 1.5f, 1e-3f) << "disabled: the pose stays where it was";
    EXPECT_FALSE(a->IsPlaying());

    a->SetEnabled(true);
    // Six frames are 0.1 s. Had playback resumed where it stopped, the time would be 0.6 and the
    // scale 1.6.
    h.Frames(6);
    EXPECT_NEAR(a->time(), 0.1f, 1e-4f) << "re-enabled: from the start again";
    EXPECT_NEAR(meter->transform()->localScale().x, 1.1f, 1e-3f);

    // Deactivating the object stops it the same way; activating restarts.
    meter->SetActive(false);
    h.Frames(12);
    meter->SetActive(true);
    // Three frames after reactivation give 0.05, so the time spent inactive and the earlier 0.1
    // both count for nothing.
    h.Frames(3);
    EXPECT_NEAR(a->time(), 0.05f, 1e-4f);
}

TEST_F(AnimatorTest, ClipsMoveTransformsAndUiFieldsOfTheObjectAndItsChildren) {
    GameObject* fill = GameObject::Create("Fill");
    // The parenting here and below builds the path Fill/Glow that the clip uses, relative to the
    // animated object.
    fill->transform()->SetParent(meter->transform(), false);
    GameObject* glow = GameObject::Create("Glow");
    glow->transform()->SetParent(fill->transform(), false);
    auto* fillProbe = fill->AddComponent<AnimProbe>();
    // Distinct values on each axis, so that a write to an axis without a curve would show.
    fill->transform()->SetLocalPosition({7, 8, 9});

    auto clip = ClipFromText(R"({"length": 1, "curves": [
        {"type": "Transform", "property": "localPosition.x", "keys": [[0, 0], [1, 10]], "interpolation": "linear"},
        {"type": "Transform", "property": "localEulerAngles.y", "keys": [[0, 0], [1, 90]], "interpolation": "linear"},
        {"path": "Fill", "type": "Transform", "property": "localScale.y", "keys": [[0, 1], [1, 3]], "interpolation": "linear"},
        {"path": "Fill", "type": "AnimProbe", "property": "color.a", "keys": [[0, 0], [1, 1]], "interpolation": "linear"},
        {"path": "Fill", "type": "AnimProbe", "property": "fillAmount", "keys": [[0, 1], [1, 0]], "interpolation": "linear"},
        {"path": "Fill", "type": "AnimProbe", "property": "offset.z", "keys": [[0, 0], [1, -4]], "interpolation": "linear"},
        {"path": "Fill", "type": "AnimProbe", "property": "count", "keys": [[0, 0], [1, 11]], "interpolation": "linear"},
        {"path": "Fill/Glow", "type": "GameObject", "property": "active", "keys": [[0, 1], [0.5, 0]]}
    ]})");
    Animator* a = meter->AddComponent<Animator>();
    a->states = {{"show", clip, 1.0f}};
    a->Play("show");

    // At a quarter of the clip the linear curves give 10 × 0.25 = 2.5 for x, 90 × 0.25 = 22.5
    // degrees, 1 + 2 × 0.25 = 1.5 for the scale and -4 × 0.25 = -1 for the offset.
    h.Frames(15);  // 0.25 s
    const Vector3 p = meter->transform()->localPosition();
    EXPECT_NEAR(p.x, 2.5f, 1e-3f);
    EXPECT_NEAR(meter->transform()->localEulerAngles().y, 22.5f, 1e-2f);
    EXPECT_NEAR(fill->transform()->localScale().y, 1.5f, 1e-3f);
    EXPECT_FLOAT_EQ(fill->transform()->localScale().x, 1.0f) << "axes without a curve are left alone";
    EXPECT_FLOAT_EQ(fill->transform()->localPosition().y, 8.0f);
    EXPECT_NEAR(fillProbe->color.a, 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(fillProbe->color.r, 1.0f) << "one colour channel only";
    EXPECT_NEAR(fillProbe->fillAmount, 0.75f, 1e-3f);
    EXPECT_NEAR(fillProbe->offset.z, -1.0f, 1e-3f);
    EXPECT_EQ(fillProbe->count, 3) << "ints take the nearest whole value (2.75)";
    EXPECT_FLOAT_EQ(probe->fillAmount, 0.0f) << "the curve names the child's component, not the root's";
    // The activation curve is stepped, so it holds 1 up to its key at 0.5 instead of fading
    // towards 0.
    EXPECT_TRUE(glow->activeSelf());

    // Thirty-one frames in total are about 0.517 s.
    h.Frames(16);  // just past 0.5 s, the step of the activation curve
    EXPECT_FALSE(glow->activeSelf());

    h.Frames(60);  // well past the end: the last frame is written exactly
    // The last step overshoots 1, so an exact 10 shows that the time is clamped to the end before
    // the curves are sampled.
    EXPECT_FLOAT_EQ(meter->transform()->localPosition().x, 10.0f);
    EXPECT_NEAR(meter->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(fillProbe->color.a, 1.0f);
    EXPECT_FLOAT_EQ(fillProbe->fillAmount, 0.0f);
    EXPECT_FALSE(a->IsPlaying());
    // A state that does not loop stops at 1, whereas a looping one keeps counting its passes.
    EXPECT_FLOAT_EQ(a->normalizedTime(), 1.0f);
    // A curve that finds no target logs a warning, so an empty list shows that all eight curves
    // were bound.
    EXPECT_TRUE(h.Lines(LogLevel::Warning).empty()) << h.LogText();
}

TEST_F(AnimatorTest, OneEulerAxisTurnsPastNinetyDegreesWithoutFlippingTheOthers) {
    // Angles read back from a rotation past 90 degrees about x come out as (180 - x, 180, 180);
    // the axes no curve drives must keep the values they had, not the read-back ones.
    auto tilt = ClipFromText(R"({"length": 1, "curves": [
        {"type": "Transform", "property": "localEulerAngles.x", "keys": [[0, 0], [1, 170]], "interpolation": "linear"}]})");
    // The 30 degrees about y belong to an axis without a curve and must survive the whole turn.
    meter->transform()->SetLocalEulerAngles({0, 30, 0});
    Animator* a = meter->AddComponent<Animator>();
    a->states = {{"tilt", tilt, 1.0f}};
    a->Play("tilt");
    // Seventy frames pass the end at 1 s, so x rests on exactly 170 after many frames of writing
    // beyond 90.
    h.Frames(70);
    // Compares rotations rather than angles, because one rotation can be written as several sets
    // of Euler angles.
    EXPECT_LT(Quaternion::Angle(meter->transform()->localRotation(), Quaternion::Euler(170, 30, 0)), 0.01f);
}

TEST_F(AnimatorTest, ACurveWithoutATargetIsReportedAndTheOthersStillPlay) {
    // Five curves fail, each in its own way: a missing child, a missing component, an unknown
    // field, a text field and an unknown colour channel. The good curve comes last, so it plays
    // only if the failures before it do not end the binding.
    auto clip = ClipFromText(R"({"length": 1, "curves": [
        {"path": "Nope", "type": "Transform", "property": "localPosition.x", "keys": [[0, 5]]},
        {"type": "Image", "property": "fillAmount", "keys": [[0, 5]]},
        {"type": "AnimProbe", "property": "sparkle", "keys": [[0, 5]]},
        {"type": "AnimProbe", "property": "label", "keys": [[0, 5]]},
        {"type": "AnimProbe", "property": "color.q", "keys": [[0, 5]]},
        {"type": "AnimProbe", "property": "fillAmount", "keys": [[0, 0.5]]}
    ]})");
    Animator* a = meter->AddComponent<Animator>();
    a->states = {{"s", clip, 1.0f}};
    a->Play("s");
    h.Frame();
    EXPECT_FLOAT_EQ(probe->fillAmount, 0.5f);
    const auto warnings = h.Lines(LogLevel::Warning);
    // A lower bound, so further warnings do not fail the test; the lines below check that each of
    // the five reasons is present.
    EXPECT_GE(warnings.size(), 5u) << h.LogText();
    EXPECT_TRUE(h.Logged("has no child \"Nope\""));
    EXPECT_TRUE(h.Logged("has no Image"));
    EXPECT_TRUE(h.Logged("AnimProbe has no field \"sparkle\""));
    EXPECT_TRUE(h.Logged("AnimProbe.label is not an animatable number"));
    EXPECT_TRUE(h.Logged("AnimProbe.color.q is not an animatable number"));
}

TEST_F(AnimatorTest, AnEnabledCurveSwitchesABehaviourThroughItsLifecycle) {
    GameObject* caption = GameObject::Create("Caption");
    auto* captionProbe = caption->AddComponent<AnimProbe>();
    // The clip's path is resolved among the animator's children, so the caption has to be parented
    // before playback.
    caption->transform()->SetParent(meter->transform(), false);
    auto clip = ClipFromText(R"({"length": 1, "curves": [
        {"path": "Caption", "type": "AnimProbe", "property": "enabled", "keys": [[0, 1], [0.5, 0]]}]})");
    Animator* a = meter->AddComponent<Animator>();
    a->states = {{"blink", clip, 1.0f}};
    a->Play("blink");
    // At 0.1 s the curve still holds its first value, 1.
    h.Frames(6);
    EXPECT_TRUE(captionProbe->enabled());
    // Thirty-six frames in total are 0.6 s, past the key at 0.5 that turns the component off.
    h.Frames(30);
    EXPECT_FALSE(captionProbe->enabled());
    // The caption object itself stays active; the component's own switch is what makes this false.
    EXPECT_FALSE(captionProbe->isActiveAndEnabled());
}

TEST_F(AnimatorTest, StateAndAnimatorSpeedsScaleTime) {
    auto clip = ClipFromText(R"({"length": 1, "curves": [
        {"type": "AnimProbe", "property": "fillAmount", "keys": [[0, 0], [1, 1]], "interpolation": "linear"}]})");
    Animator* a = meter->AddComponent<Animator>();
    // Both states share one clip, so the difference in the results comes from the state's speed
    // and not from the clip.
    a->states = {{"slow", clip, 0.5f}, {"fast", clip, 2.0f}};
    a->Play("slow");
    // 0.5 s at speed 0.5 advances the clip by 0.25, and the fill equals the clip time.
    h.Frames(30);
    EXPECT_NEAR(probe->fillAmount, 0.25f, 1e-3f);
    a->Play("fast");
    // 0.25 s at speed 2 gives 0.5, counted from 0 because Play starts the new state at its
    // beginning. Carrying on from the old time would give 0.75.
    h.Frames(15);
    EXPECT_NEAR(probe->fillAmount, 0.5f, 1e-3f);
    // The two speeds multiply: 2 × 0.5 = 1, so the next 0.25 s moves the fill from 0.5 to 0.75.
    a->speed = 0.5f;
    h.Frames(15);
    EXPECT_NEAR(probe->fillAmount, 0.75f, 1e-3f);
}

TEST_F(AnimatorTest, LoopingStatesWrapAndCountLoops) {
    auto pulse = ClipFromText(R"({"length": 0.5, "loop": true, "curves": [
        {"type": "AnimProbe", "property": "fillAmount", "keys": [[0, 0], [0.5, 1]], "interpolation": "linear"}]})");
    Animator* a = meter->AddComponent<Animator>();
    a->states = {{"pulse", pulse, 1.0f}};
    a->Play("pulse");
    h.Frames(75);  // 1.25 s: two and a half loops
    EXPECT_TRUE(a->IsPlaying());
    // Whole passes are kept in this number: 1.25 / 0.5 = 2.5. The fill below sees just the part
    // inside the current pass, halfway up the curve.
    EXPECT_NEAR(a->normalizedTime(), 2.5f, 1e-3f);
    EXPECT_NEAR(probe->fillAmount, 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesAnimation) {
    auto clip = ClipFromText(R"({"length": 1, "curves": [
        {"type": "AnimProbe", "property": "fillAmount", "keys": [[0, 0], [1, 1]], "interpolation": "linear"}]})");
    Animator* a = meter->AddComponent<Animator>();
    a->states = {{"fill", clip, 1.0f}};
    a->Play("fill");
    // Twelve frames are 0.2 s, so the fill is partway along its curve and a change in either
    // direction would show.
    h.Frames(12);
    const float before = probe->fillAmount;
    Time::SetTimeScale(0.0f);
    // Two real seconds would carry the clip past its end if frames still advanced it.
    h.Frames(120);
    EXPECT_FLOAT_EQ(probe->fillAmount, before);
    EXPECT_NEAR(a->time(), 0.2f, 1e-4f);
    Time::SetTimeScale(2.0f);
    // Playback continues from the frozen 0.2, so the time becomes 0.2 + 0.2 = 0.4 without making
    // up for the frozen frames.
    h.Frames(6);  // 0.1 s of real time is 0.2 s of game time
    EXPECT_NEAR(a->time(), 0.4f, 1e-4f);
    EXPECT_NEAR(probe->fillAmount, 0.4f, 1e-3f);
}

}  // namespace
}  // namespace sling
