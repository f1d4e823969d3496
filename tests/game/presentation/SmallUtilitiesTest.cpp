// The small components: the smoothed frame-rate read-out, the ten-frame wipe, frame pacing only on
// phones, the timed jump to the gameplay scene and the show/hide switches.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/presentation/SmallUtilities.h"
#include "support/Harness.h"

using namespace sling;

namespace {

// The tests open a one-object scene from text, run frames of a chosen length and read the
// components. Registering the game types comes first, because the scenes name them.
class SmallUtilitiesTest : public test::HarnessTest {
protected:
    SmallUtilitiesTest() : HarnessTest(test::InMemoryPrefs()) { RegisterGameTypes(); }

    // Wraps the JSON of a single object into a scene called "test" and returns its root. The
    // scene's name matters to the timed jump, which checks when it changes.
    GameObject& Open(const std::string& json) {
        EXPECT_TRUE(h.OpenSceneText(R"({"objects": [)" + json + "]}", "test")) << h.lastError();
        return *h.rt().activeScene()->roots().front();
    }
};

TEST_F(SmallUtilitiesTest, TheFrameRateReadOutSettlesOnTheRateAndStartsHigh) {
    GameObject& o = Open(R"({"name": "Fps", "components": [{"type": "RectTransform"}, {"type": "Text"},
        {"type": "fpsdebug", "fpsText": "Fps#Text"}]})");
    Text& text = *o.GetComponent<Text>();
    // The smoothed frame time starts at 0 and moves a tenth of the way to each new one: 0.1 x 0.02
    // = 0.002 seconds, which reads as 500.
    h.Frame(0.02f);
    EXPECT_EQ(text.text, "500") << "a tenth of the way from 0: 1 / 0.002";
    // Each frame leaves nine tenths of the gap to 0.02, so 400 more all but close it, and the
    // read-out settles at 1 / 0.02 = 50.
    h.Frames(400, 0.02f);
    EXPECT_EQ(text.text, "50");
    EXPECT_EQ(fpsdebug::Text(1.0f / 30.0f), "30");
    EXPECT_EQ(fpsdebug::Text(0.021f), "48") << "the smallest whole number not below 47.6";
}

TEST_F(SmallUtilitiesTest, TheWipeEmptiesATenthAFrameAndHidesItsObjectWhenEmpty) {
    GameObject& o = Open(R"({"name": "Wipe", "components": [{"type": "RectTransform"},
        {"type": "Image", "imageType": "Filled", "fillAmount": 0.35}, {"type": "fade", "th": "Wipe#Image"}]})");
    // Three frames take 0.35 down to 0.05, still above empty, so the object stays active.
    h.Frames(3);
    EXPECT_TRUE(o.activeSelf());
    EXPECT_NEAR(o.GetComponent<Image>()->fillAmount(), 0.05f, 1e-5f);
    h.Frame();
    EXPECT_FALSE(o.activeSelf()) << "empty on the fourth frame";
    // The fourth step would reach -0.05, but the fill reads exactly 0. The image can still be read
    // on the hidden object.
    EXPECT_EQ(o.GetComponent<Image>()->fillAmount(), 0.0f);
}

TEST_F(SmallUtilitiesTest, FramePacingLeavesADesktopAlone) {
    // Compared with the value found at the start, so the test does not depend on what the default
    // is.
    const int before = Time::targetFrameRate();
    Open(R"({"name": "Pacing", "components": [{"type": "FPS60"}]})");
    EXPECT_EQ(Time::targetFrameRate(), before);
}

TEST_F(SmallUtilitiesTest, TheTimedJumpLoadsTheGameplaySceneAfterTenSeconds) {
    Open(R"({"name": "Jump", "components": [{"type": "dummy"}]})");
    // The two runs bracket the limit: 9.9 seconds is just short of ten, and 0.2 more makes 10.1.
    h.RunSeconds(9.9f);
    EXPECT_EQ(h.rt().activeScene()->name(), "test");
    h.RunSeconds(0.2f);
    EXPECT_EQ(h.rt().activeScene()->name(), "mainscene");
}

TEST_F(SmallUtilitiesTest, TheSwitchesShowAndHideTheirObjects) {
    // The children start hidden, so a switch that does nothing cannot pass for one that shows
    // them.
    GameObject& o = Open(R"({"name": "Switches", "components": [
        {"type": "mys", "outr": "Switches/Outer"},
        {"type": "UIController", "blackout": "Switches/Blackout", "buttonBlackout": "Switches/ButtonBlackout"}],
      "children": [{"name": "Outer", "active": false}, {"name": "Blackout", "active": false},
                   {"name": "ButtonBlackout", "active": false}]})");
    auto child = [&](const char* name) { return o.transform()->Find(name)->gameObject()->activeSelf(); };
    o.GetComponent<mys>()->outeron();
    EXPECT_TRUE(child("Outer"));
    o.GetComponent<mys>()->outeroff();
    EXPECT_FALSE(child("Outer"));
    o.GetComponent<UIController>()->Qq();
    EXPECT_TRUE(child("Blackout"));
    EXPECT_TRUE(child("ButtonBlackout"));
}

}  // namespace
