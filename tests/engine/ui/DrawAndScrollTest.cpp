// What the UI records into the 2D layer (pixels, layers, group alpha, fills, text), and scroll
// views settling on pages.
#include <gtest/gtest.h>

#include <cmath>

#include "UITestTypes.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace sling::test {
namespace {

/// The pixel bounds of every quad recorded, in recording order.
std::vector<Rect> QuadBounds(const Canvas2D& c) {
    std::vector<Rect> out;
    const auto& v = c.vertices();
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
        float x0 = v[i].position.x, y0 = v[i].position.y, x1 = x0, y1 = y0;
        for (size_t k = i; k < i + 4; ++k) {
            x0 = std::fmin(x0, v[k].position.x), y0 = std::fmin(y0, v[k].position.y);
            x1 = std::fmax(x1, v[k].position.x), y1 = std::fmax(y1, v[k].position.y);
        }
        out.push_back(Rect::MinMaxRect(x0, y0, x1, y1));
    }
    return out;
}

const char* kDrawScene = R"({"objects": [
  {"name": "Back", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 2}], "children": [
    {"name": "Faded", "components": [{"type": "RectTransform", "sizeDelta": [100, 50]}, {"type": "Image",
        "color": [1, 0, 0, 1]}, {"type": "CanvasGroup", "alpha": 0.5}]}]},
  {"name": "Front", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 7}], "children": [
    {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [100, 100], "sizeDelta": [200, 20]},
        {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25}]}]}]})";

TEST(UIDraw, ElementsDrawInPixelsInTheirCanvasLayers) {
    HarnessOptions o = InMemoryPrefs();
    o.screenWidth = 1920;  // 1.5 px per unit
    o.screenHeight = 1080;
    Harness h(o);
    ASSERT_TRUE(h.OpenSceneText(kDrawScene)) << h.lastError();
    h.Frame();
    Canvas2D canvas(1920, 1080);
    UISystem::Draw(canvas);
    auto quads = QuadBounds(canvas);
    ASSERT_EQ(quads.size(), 2u);
    // The faded image: 100 x 50 units around the centre, 150 x 75 pixels (snapped to whole pixels).
    EXPECT_EQ(quads[0], Rect::MinMaxRect(885, 503, 1035, 578));
    EXPECT_EQ(canvas.vertices()[0].color.a, 128);  // half of the group's alpha
    EXPECT_EQ(canvas.vertices()[0].color.r, 255);
    // The bar: a quarter of 200 units filled from the left, at (100, 100) units.
    EXPECT_EQ(quads[1], Rect::MinMaxRect(150, 150, 225, 180));
    // Canvases draw in their sorting order's layer.
    ASSERT_EQ(canvas.batches().size(), 2u);
    EXPECT_EQ(canvas.batches()[0].layer, 2);
    EXPECT_EQ(canvas.batches()[1].layer, 7);
}

TEST(UIDraw, TextDrawsGlyphsInsideItsRect) {
    Harness h(InMemoryPrefs());
    ASSERT_TRUE(h.OpenSceneText(R"({"objects": [{"name": "C", "components": [{"type": "RectTransform"},
        {"type": "Canvas"}], "children": [{"name": "Label", "components": [{"type": "RectTransform",
        "sizeDelta": [300, 60]}, {"type": "Text", "text": "Level 12", "fontSize": 32, "alignment": "MiddleCenter",
        "effect": "Outline"}]}]}]})"))
        << h.lastError();
    h.Frame();
    Canvas2D canvas(1280, 720);
    UISystem::Draw(canvas);
    auto quads = QuadBounds(canvas);
    // Seven visible characters, each drawn eight times for the outline and once on top.
    ASSERT_EQ(quads.size(), 7u * 9u);
    for (const Rect& q : quads)
        EXPECT_TRUE(Rect(488, 328, 304, 64).Overlaps(q) && q.xMin() > 488 && q.xMax() < 792);
    // The label is white on top of a translucent black outline.
    EXPECT_EQ(canvas.vertices().back().color, (Color32{255, 255, 255, 255}));
    EXPECT_EQ(canvas.vertices().front().color, (Color32{0, 0, 0, 128}));
    // All of it from one atlas texture: a single batch.
    EXPECT_EQ(canvas.batches().size(), 1u);
}

const char* kPagesScene =
    R"({"objects": [{"name": "C", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
  "children": [{"name": "View", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]}, {"type": "Image"},
     {"type": "RectMask2D"}, {"type": "ScrollRect", "content": "C/View/Content", "vertical": false, "paging": true,
      "movementType": "Clamped"}],
    "children": [{"name": "Content", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
      "anchorMax": [0, 1], "pivot": [0, 0.5], "sizeDelta": [1600, 0]}]}]}]}]})";

class ScrollTest : public HarnessTest {
protected:
    ScrollTest() : HarnessTest(InMemoryPrefs()) {}
    ScrollRect* Scroll() { return GameObject::Find("C/View")->GetComponent<ScrollRect>(); }
    void Drag(float fromX, float toX, int steps) {
        h.PointerDown(fromX, 360);
        h.Frame();
        for (int i = 1; i <= steps; ++i) {
            h.PointerMove(fromX + (toX - fromX) * i / steps, 360);
            h.Frame();
        }
        h.PointerUp(toX, 360);
        h.Frame();
    }
};

TEST_F(ScrollTest, ADragSettlesOnTheNearestPage) {
    ASSERT_TRUE(h.OpenSceneText(kPagesScene)) << h.lastError();
    h.Frame();
    EXPECT_EQ(Scroll()->pageCount(), 4);
    EXPECT_EQ(Scroll()->currentPage(), 0);
    Drag(700, 460, 24);  // slowly, 60 % of a page to the left
    h.RunSeconds(1.0f);
    EXPECT_EQ(Scroll()->currentPage(), 1);
    EXPECT_NEAR(Scroll()->ContentOffset().x, -400, 0.01f);
    Drag(700, 600, 20);  // a quarter page back: not enough, it returns
    h.RunSeconds(1.0f);
    EXPECT_EQ(Scroll()->currentPage(), 1);
    EXPECT_NEAR(Scroll()->ContentOffset().x, -400, 0.01f);
}

TEST_F(ScrollTest, AFlickTurnsOnePageAndPagesStayInRange) {
    ASSERT_TRUE(h.OpenSceneText(kPagesScene)) << h.lastError();
    h.Frame();
    Drag(700, 620, 2);  // 80 units in two frames: 2400 units per second
    h.RunSeconds(1.0f);
    EXPECT_EQ(Scroll()->currentPage(), 1);
    for (int i = 0; i < 6; ++i) Scroll()->NextPage();
    h.RunSeconds(1.0f);
    EXPECT_EQ(Scroll()->currentPage(), 3);
    Scroll()->SetPage(-2, false);
    EXPECT_EQ(Scroll()->currentPage(), 0);
    EXPECT_NEAR(Scroll()->ContentOffset().x, 0, 0.01f);
}

TEST_F(ScrollTest, ButtonsOutsideTheViewportTakeNoPointer) {
    // The mask clips hits as well as drawing: content scrolled out of view cannot be tapped.
    RegisterUITestTypes();
    ASSERT_TRUE(h.OpenSceneText(R"({"objects": [{"name": "C", "components": [{"type": "RectTransform"},
      {"type": "Canvas"}], "children": [{"name": "View", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
      {"type": "RectMask2D"}], "children": [{"name": "Far", "components": [{"type": "RectTransform",
      "anchoredPosition": [250, 0], "sizeDelta": [100, 100]}, {"type": "Image"}, {"type": "PointerRecorder", "id": "far"}]}]}]}]})"))
        << h.lastError();
    h.PointerDown(890, 360);
    h.Frame();
    h.PointerUp(890, 360);
    h.Frame();
    EXPECT_TRUE(Heard().empty());
}

}  // namespace
}  // namespace sling::test
