// Buttons, toggles and images: bindings with constant arguments from a scene file, the toggle's
// change rule, interactable flags, and the fill amount's clamp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UITestTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

namespace sling::test {
namespace {

using Events = std::vector<std::string>;

// Each test gets its own harness with in-memory preferences. The log behind Heard() is a function
// static shared by the whole process, so it outlives the fixture and has to be emptied for each
// test.
class WidgetTest : public HarnessTest {
protected:
    // The types are registered before a test opens its scene, because the scene text names
    // BindingReceiver by its type string. The same call clears the log, so tests that don't clear
    // it themselves still start from nothing.
    WidgetTest() : HarnessTest(InMemoryPrefs()) { RegisterUITestTypes(); }

    // Press and release each get a frame of their own, so the widget sees the pointer held before
    // it sees it lifted. The handlers have run by the time this returns, and callers read the log
    // straight away.
    void Tap(float x, float y) {
        h.PointerDown(x, y);
        h.Frame();
        h.PointerUp(x, y);
        h.Frame();
    }
};

// A button in the middle of the screen and a receiver for its bindings.
const char* kButtonScene = R"({"objects": [
  {"name": "Receiver", "components": [{"type": "BindingReceiver"}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Play", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 80]},
      {"type": "Image"},
      {"type": "Button", "onClick": [
        {"target": "Receiver#BindingReceiver", "operation": "TakeInt", "argument": 3},
        {"target": "Receiver", "operation": "TakeString", "argument": "mainscene"},
        {"target": "Receiver", "operation": "TakeFloat", "argument": 2.5},
        {"target": "Receiver", "operation": "TakeBool", "argument": true},
        {"target": "Receiver", "operation": "Plain"}]}]}]}]})";

TEST_F(WidgetTest, AButtonCallsItsSceneBindingsWithTheirArgumentsThenItsListeners) {
    ASSERT_TRUE(h.OpenSceneText(kButtonScene)) << h.lastError();
    auto* button = GameObject::Find("Canvas/Play")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // Counts the bindings read from the scene, before the code below adds its listener.
    EXPECT_EQ(button->onClick.GetPersistentEventCount(), 5);
    button->onClick.AddListener([] { Heard().push_back("listener"); });
    Heard().clear();
    Tap(640, 360);
    // The order is part of the check: bindings in scene order, then the listener. The first
    // binding names the component with "#" and the others name only the object, yet both forms
    // reach the same receiver. 2.5 reads as "2.500000" because std::to_string prints six decimals.
    EXPECT_EQ(Heard(),
              (Events{"int:3", "string:mainscene", "float:2.500000", "bool:true", "plain", "listener"}));
}

TEST_F(WidgetTest, ANonInteractableButtonIgnoresTapsAndPresses) {
    ASSERT_TRUE(h.OpenSceneText(kButtonScene)) << h.lastError();
    auto* button = GameObject::Find("Canvas/Play")->GetComponent<Button>();
    button->interactable = false;
    Heard().clear();
    Tap(640, 360);
    // Press() involves no pointer, so the flag has to hold here as well as for taps.
    button->Press();
    EXPECT_EQ(Heard(), Events{});
    // Its image shows the disabled tint.
    h.Frame();
    button->ApplyTint();
    EXPECT_EQ(button->GetComponent<Image>()->stateTint, button->disabledColor);
    button->interactable = true;
    button->Press();
    // Exactly one round of the five bindings: the tap and press refused earlier were dropped, not
    // saved up until the button was enabled.
    EXPECT_EQ(Heard().size(), 5u);
}

TEST_F(WidgetTest, AHeldButtonShowsThePressedTint) {
    ASSERT_TRUE(h.OpenSceneText(kButtonScene)) << h.lastError();
    auto* button = GameObject::Find("Canvas/Play")->GetComponent<Button>();
    auto* image = button->GetComponent<Image>();
    h.PointerDown(640, 360);
    h.Frame();
    // Read while the pointer is still down; the tint is gone one frame after the release.
    EXPECT_EQ(image->stateTint, button->pressedColor);
    h.PointerUp(640, 360);
    h.Frame();
    EXPECT_EQ(image->stateTint, button->normalColor);
}

// A toggle whose change handler is bound in the scene; the check mark is its child.
const char* kToggleScene = R"({"objects": [
  {"name": "Receiver", "components": [{"type": "BindingReceiver"}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Music", "components": [
      {"type": "RectTransform", "sizeDelta": [60, 60]},
      {"type": "Image"},
      {"type": "Toggle", "isOn": true, "graphic": "Canvas/Music/Check",
       "onValueChanged": [{"target": "Receiver", "operation": "Plain"}]}],
     "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]})";

TEST_F(WidgetTest, AToggleRunsItsHandlerOnlyWhenItsValueChanges) {
    ASSERT_TRUE(h.OpenSceneText(kToggleScene)) << h.lastError();
    h.Frame();
    // The scene sets isOn to true, and loading that must not count as a change.
    EXPECT_EQ(Heard(), Events{}) << "the scene's starting value runs nothing";
    auto* toggle = GameObject::Find("Canvas/Music")->GetComponent<Toggle>();
    auto* check = GameObject::Find("Canvas/Music/Check")->GetComponent<Image>();
    ASSERT_TRUE(toggle->isOn());
    EXPECT_EQ(check->stateAlpha, 1.0f);

    struct Step {
        const char* what;
        bool value;
        bool quiet;  // SetIsOnWithoutNotify
        // A running total since the start of the test, not the calls made by this step.
        size_t heardAfter;
        bool isOnAfter;
    };
    // The order matters, as each step starts from the value the last one left. The quiet change
    // takes true to false with the total still 2; setting false again then matches the stored
    // value, so it stays 2.
    const Step steps[] = {
        {"same value", true, false, 0, true},    {"changed", false, false, 1, false},
        {"same again", false, false, 1, false},  {"changed back", true, false, 2, true},
        {"quiet change", false, true, 2, false}, {"set to the quiet value", false, false, 2, false},
    };
    for (const Step& s : steps) {
        if (s.quiet)
            toggle->SetIsOnWithoutNotify(s.value);
        else
            toggle->SetIsOn(s.value);
        EXPECT_EQ(Heard().size(), s.heardAfter) << s.what;
        EXPECT_EQ(toggle->isOn(), s.isOnAfter) << s.what;
        // No frame runs between the setter and this check, so the setter itself must update the
        // check mark, on the quiet path too.
        EXPECT_EQ(check->stateAlpha, s.isOnAfter ? 1.0f : 0.0f) << s.what;
    }
}

TEST_F(WidgetTest, ATapFlipsAToggleUnlessItIsLocked) {
    ASSERT_TRUE(h.OpenSceneText(kToggleScene)) << h.lastError();
    auto* toggle = GameObject::Find("Canvas/Music")->GetComponent<Toggle>();
    Tap(640, 360);
    EXPECT_FALSE(toggle->isOn());
    // One entry for a whole tap: press and release together flip the toggle once, from the scene's
    // true to false.
    EXPECT_EQ(Heard(), Events{"plain"});
    toggle->interactable = false;
    Tap(640, 360);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(Heard().size(), 1u);
}

TEST(ImageFill, TheFillAmountStaysWithinZeroAndOne) {
    struct FillCase {
        float set, read;
    };
    // NaN needs its own row because it compares false with both bounds, so a plain comparison
    // clamp can let it through; here it reads as 0. Values already in range come back exactly,
    // which is why the check can use EXPECT_EQ on floats.
    const FillCase cases[] = {{0.3f, 0.3f},
                              {1.0f, 1.0f},
                              {1.7f, 1.0f},
                              {-0.25f, 0.0f},
                              {0.0f, 0.0f},
                              {std::numeric_limits<float>::infinity(), 1.0f},
                              {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    Image image;
    for (const auto& c : cases) {
        image.SetFillAmount(c.set);
        EXPECT_EQ(image.fillAmount(), c.read) << "set " << c.set;
    }
    // A count kept past the end shows a full bar: adding to the clamped value stays clamped.
    image.SetFillAmount(0.9f);
    // The first pass gives 0.9 + 0.25 = 1.15, stored as 1; each later pass gives 1.25, stored as 1
    // again. Unclamped, the sum would reach 2.15.
    for (int i = 0; i < 5; ++i) image.SetFillAmount(image.fillAmount() + 0.25f);
    EXPECT_EQ(image.fillAmount(), 1.0f);
}

// Scene loading is a second way in for the value, beside SetFillAmount, and must keep the same
// range: 2.5 in the file reads back as 1.
TEST_F(WidgetTest, AFillAmountFromTheSceneFileIsClampedToo) {
    ASSERT_TRUE(h.OpenSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"},
        {"type": "Canvas"}], "children": [{"name": "Bar", "components": [{"type": "RectTransform"},
        {"type": "Image", "imageType": "Filled", "fillAmount": 2.5, "fillMethod": "Horizontal"}]}]}]})"))
        << h.lastError();
    EXPECT_EQ(GameObject::Find("Canvas/Bar")->GetComponent<Image>()->fillAmount(), 1.0f);
}

}  // namespace
}  // namespace sling::test
