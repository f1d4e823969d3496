// UI layout against the screen: anchors, pivots and sizes at the reference size and on other
// screens, the screen-unit rule, and moves made through the Transform.
#include <gtest/gtest.h>

#include <cmath>

#include "UITestTypes.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"

namespace sling::test {
namespace {

// A canvas with four kinds of element: pinned to the top-right corner, stretched with margins,
// centred, and pinned to the bottom-left corner of a stretched parent.
const std::string kScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"},
        {"type": "Canvas"}], "children": [
    {"name": "Pause", "components": [)" +
                           RectJson("[1, 1]", "[1, 1]", "[1, 1]", "[-20, -20]", "[100, 50]") + R"(]},
    {"name": "Panel", "components": [)" +
                           RectJson("[0, 0]", "[1, 1]", "[0.5, 0.5]", "[0, 0]", "[-40, -40]") + R"(],
     "children": [{"name": "Corner", "components": [)" +
                           RectJson("[0, 0]", "[0, 0]", "[0, 0]", "[10, 10]", "[30, 30]") + R"(]}]},
    {"name": "Middle", "components": [)" +
                           CentredRect(0, 0, 200, 100) + R"(]}
]}]})";

struct Corners {
    float x0, y0, x1, y1;  // screen pixels: bottom-left and top-right
};

Corners ScreenRect(const char* path) {
    Vector2 c[4];
    RectOf(path)->GetScreenCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

struct LayoutCase {
    const char* what;
    int width, height;
    float units;  // pixels per unit expected
    Corners pause, panel, corner, middle;
};

TEST(UILayout, AnchoredElementsFollowTheScreen) {
    const LayoutCase cases[] = {
        // The reference size: one unit is one pixel.
        {"1280x720",
         1280,
         720,
         1.0f,
         {1160, 650, 1260, 700},
         {20, 20, 1260, 700},
         {30, 30, 60, 60},
         {540, 310, 740, 410}},
        // A 2400x1080 phone: 1.5 px per unit, 1600x720 units; corners keep their margins in units.
        {"2400x1080",
         2400,
         1080,
         1.5f,
         {2220, 975, 2370, 1050},
         {30, 30, 2370, 1050},
         {45, 45, 90, 90},
         {1050, 465, 1350, 615}},
        // A 4:3 window: 0.8 px per unit on its width, so it shows 1280x960 units.
        {"1024x768",
         1024,
         768,
         0.8f,
         {928, 712, 1008, 752},
         {16, 16, 1008, 752},
         {24, 24, 48, 48},
         {432, 344, 592, 424}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HarnessOptions o = InMemoryPrefs();
        o.screenWidth = c.width;
        o.screenHeight = c.height;
        Harness h(o);
        ASSERT_TRUE(h.OpenSceneText(kScene)) << h.lastError();
        h.Frame();
        EXPECT_FLOAT_EQ(Screen::scale(), c.units);
        auto near = [](Corners got, Corners want) {
            return std::fabs(got.x0 - want.x0) < 0.01f && std::fabs(got.y0 - want.y0) < 0.01f &&
                   std::fabs(got.x1 - want.x1) < 0.01f && std::fabs(got.y1 - want.y1) < 0.01f;
        };
        for (auto [path, want] :
             {std::pair{"Canvas/Pause", c.pause}, std::pair{"Canvas/Panel", c.panel},
              std::pair{"Canvas/Panel/Corner", c.corner}, std::pair{"Canvas/Middle", c.middle}}) {
            Corners got = ScreenRect(path);
            EXPECT_TRUE(near(got, want))
                << path << ": got (" << got.x0 << ", " << got.y0 << ")-(" << got.x1 << ", " << got.y1
                << "), want (" << want.x0 << ", " << want.y0 << ")-(" << want.x1 << ", " << want.y1 << ")";
        }
    }
}

TEST(UILayout, ScreenUnitsKeepTheReferenceHeightOnWideScreens) {
    struct UnitCase {
        int w, h;
        int unitsW, unitsH;
    };
    const UnitCase cases[] = {{1280, 720, 1280, 720}, {1920, 1080, 1280, 720}, {2400, 1080, 1600, 720},
                              {640, 360, 1280, 720},  {1920, 1200, 1280, 800}, {1600, 900, 1280, 720}};
    for (const auto& c : cases) {
        Screen::SetPixelSize(c.w, c.h);
        EXPECT_EQ(Screen::width(), c.unitsW) << c.w << "x" << c.h;
        EXPECT_EQ(Screen::height(), c.unitsH) << c.w << "x" << c.h;
        EXPECT_EQ(Screen::pixelWidth(), c.w);
    }
    Screen::SetPixelSize(1280, 720);
}

TEST(UILayout, AResizeRelaysTheCanvasInTheNextFrame) {
    Harness h(InMemoryPrefs());
    ASSERT_TRUE(h.OpenSceneText(kScene)) << h.lastError();
    h.Frame();
    InputEvent resize;
    resize.type = InputEventType::Resize;
    resize.x = 1920;
    resize.y = 1080;
    h.Push(resize);
    h.Frame();
    Corners pause = ScreenRect("Canvas/Pause");
    EXPECT_FLOAT_EQ(pause.x1, 1920 - 30);  // 20 units of margin at 1.5 px per unit
    EXPECT_FLOAT_EQ(pause.y1, 1080 - 30);
}

class UILayoutFixture : public HarnessTest {
protected:
    UILayoutFixture() : HarnessTest(InMemoryPrefs()) {}
};

TEST_F(UILayoutFixture, AMoveThroughTheTransformIsKept) {
    ASSERT_TRUE(h.OpenSceneText(kScene)) << h.lastError();
    RectTransform* middle = RectOf("Canvas/Middle");
    // World space is screen units: the centre element's pivot is the middle of the screen.
    EXPECT_EQ(middle->transform()->position(), Vector3(640, 360, 0));
    middle->transform()->SetPosition({700, 400, 0});
    h.Frames(2);
    EXPECT_EQ(middle->transform()->position(), Vector3(700, 400, 0));
    EXPECT_EQ(middle->anchoredPosition(), Vector2(60, 40));
    // A parent resize keeps the offset from the anchor, not the old world position.
    RectOf("Canvas/Panel")->SetSizeDelta({-100, -100});
    Corners corner = ScreenRect("Canvas/Panel/Corner");
    EXPECT_FLOAT_EQ(corner.x0, 60);
    EXPECT_FLOAT_EQ(corner.y0, 60);
}

TEST_F(UILayoutFixture, RotatedElementsHitTestInTheirOwnSpace) {
    ASSERT_TRUE(h.OpenSceneText(kScene)) << h.lastError();
    RectTransform* middle = RectOf("Canvas/Middle");  // 200 x 100 around (640, 360)
    middle->transform()->SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(middle->ContainsScreenPoint({640, 440}));   // 80 up: inside once turned upright
    EXPECT_FALSE(middle->ContainsScreenPoint({720, 360}));  // 80 right: outside once turned
}

}  // namespace
}  // namespace sling::test
