// The UI drawn through the real renderer offscreen, read back pixel by pixel: images take their
// sprite and colour where their rect says, vector art is drawn at the image's size, text shows its
// glyphs, canvases stack by sorting order, and vector art drawn again when the atlas started over
// or the image changed size. The frames are also written as PNG files next to the
// test binary for a look by eye. (The game's own art on its showcase is checked in
// tests/game/presentation.)
#include <gtest/gtest.h>

#include <cmath>

#include "UITestTypes.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIAtlas.h"
#include "support/RasterCompare.h"
#include "support/RenderCapture.h"

namespace sling::test {
namespace {

/// A white box with corners rounded by 18 units, registered as "sprite:ui/testRoundedBox".
void RoundedBox(const ArtPixel& a, ArtPaint& out) {
    Vector2 half{a.width * 0.5f, a.height * 0.5f};
    out.Grey(Sdf::Box(a.p, half, half, 18.0f * a.unitPixels), 1.0f);
}

const char* kScene = R"({"objects": [
  {"name": "Under", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 0}], "children": [
    {"name": "Red", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 0], "sizeDelta": [240, 160]},
       {"type": "Image", "sprite": "sprite:ui/testRoundedBox", "color": [0.9, 0.15, 0.1, 1]}]},
    {"name": "Covered", "components": [{"type": "RectTransform", "anchoredPosition": [300, 0], "sizeDelta": [200, 200]},
       {"type": "Image", "color": [0, 0, 1, 1]}]}]},
  {"name": "Over", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 1}], "children": [
    {"name": "Green", "components": [{"type": "RectTransform", "anchoredPosition": [300, 0], "sizeDelta": [100, 100]},
       {"type": "Image", "color": [0, 1, 0, 1]}]},
    {"name": "Label", "components": [{"type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [600, 100]},
       {"type": "Text", "text": "SLINGSTUNT", "fontSize": 72, "fontStyle": "Bold", "alignment": "MiddleCenter",
        "color": [1, 1, 0, 1]}]}]}]})";

class UIRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        VectorArt box;
        box.shade = &RoundedBox;
        box.keepsAspect = false;
        UIArt::Register("testRoundedBox", box);  // once per process; later calls change nothing
        std::string error;
        installed_ = InstallOffscreenRender(h.rt(), error);
        if (!installed_) GTEST_SKIP() << "no GL context here: " << error;
    }
    void TearDown() override {
        if (installed_) UninstallRender(h.rt());
    }
    Harness h{InMemoryPrefs()};
    bool installed_ = false;
};

TEST_F(UIRenderTest, ImagesAndTextLandWhereTheirRectsSay) {
    ASSERT_TRUE(h.OpenSceneText(kScene)) << h.lastError();
    auto frame = RenderUI(h, "ui-render.png");
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width(), 1280);
    // The red box's middle (white art tinted by the image colour), and its rounded corner clear.
    Color red = frame->GetPixel(340, 360);
    EXPECT_GT(red.r, 0.6f);
    EXPECT_LT(red.g, 0.3f);
    Color corner = frame->GetPixel(221, 281);
    EXPECT_FALSE(corner.r > 0.6f && corner.g < 0.3f) << "the box's corner is rounded";
    // The later canvas covers the earlier one: green over blue in the middle, blue around it.
    Color middle = frame->GetPixel(940, 360);
    EXPECT_GT(middle.g, 0.9f);
    EXPECT_LT(middle.b, 0.1f);
    Color rim = frame->GetPixel(940, 440);
    EXPECT_GT(rim.b, 0.9f);
    // The title: bright yellow glyph pixels inside its rect, none far outside it.
    int yellow = 0;
    for (int y = 520; y < 600; ++y)
        for (int x = 340; x < 940; ++x) {
            Color c = frame->GetPixel(x, y);
            yellow += c.r > 0.8f && c.g > 0.8f && c.b < 0.3f;
        }
    EXPECT_GT(yellow, 3000);
    int stray = 0;
    for (int y = 620; y < 720; ++y)
        for (int x = 0; x < 1280; x += 2) {
            Color c = frame->GetPixel(x, y);
            stray += c.r > 0.8f && c.g > 0.8f && c.b < 0.3f;
        }
    EXPECT_EQ(stray, 0);
}

// The rasters of vector art are kept in the atlas between frames and screens: one made for another
// size, or lost when the atlas started over, must not be drawn.
TEST_F(UIRenderTest, VectorArtIsRasterisedAgainForANewSizeAndAfterTheAtlasStartsOver) {
    ASSERT_TRUE(h.OpenSceneText(kScene)) << h.lastError();
    auto first = RenderUI(h, "ui-art-first.png");
    ASSERT_TRUE(first);
    UIAtlas::Shared().Clear();
    auto again = RenderUI(h, "ui-art-again.png");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->pixels() == first->pixels()) << "drawn the same from a new raster";

    // Twice as wide: the corners keep their 18 units, as a fresh raster of that size has them.
    auto* box = GameObject::Find("Under/Red")->GetComponent<RectTransform>();
    box->SetSizeDelta({480, 160});
    auto wide = RenderUI(h, "ui-art-wide.png");
    ASSERT_TRUE(wide);
    UIAtlas::Shared().Clear();
    auto fresh = RenderUI(h, "ui-art-wide-fresh.png");
    ASSERT_TRUE(fresh);
    const test::RasterDiff d = test::Diff(wide->pixels(), fresh->pixels(), 0);
    EXPECT_EQ(d.max, 0) << "not the narrow raster stretched";
    EXPECT_GT(wide->GetPixel(560, 360).r, 0.6f) << "the wider box reaches on";
}

// The keyboard focus shows as a light ring with dark edges just outside the focused button, over a
// mid-grey screen; a tap moves the focus without showing it.
TEST_F(UIRenderTest, TheKeyboardFocusIsDrawnAsARingRoundTheButton) {
    ASSERT_TRUE(h.OpenSceneText(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Back", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "Image", "color": [0.5, 0.5, 0.5, 1], "raycastTarget": false}]},
        {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]},
           {"type": "Image", "color": [0.2, 0.6, 0.2, 1]}, {"type": "Button"}]}]}]})"))
        << h.lastError();
    // The button spans x 540..740 and y 320..400; the ring lies 4 to 8 units outside it.
    auto ringAt = [](const Texture2D& f) { return f.GetPixel(746, 360); };
    auto before = RenderUI(h, "ui-focus-none.png");
    ASSERT_TRUE(before);
    EXPECT_NEAR(ringAt(*before).r, 0.5f, 0.05f) << "no ring before a key is pressed";

    h.KeyDown(static_cast<int>(KeyCode::Tab));
    h.Frame();
    h.KeyUp(static_cast<int>(KeyCode::Tab));
    auto focused = RenderUI(h, "ui-focus-ring.png");
    ASSERT_TRUE(focused);
    for (Color c : {ringAt(*focused), focused->GetPixel(640, 405), focused->GetPixel(535, 330)})
        EXPECT_GT(c.r + c.g + c.b, 2.7f) << "the light ring, on every side";
    Color edge = focused->GetPixel(749, 360);
    EXPECT_LT(edge.r, 0.3f) << "its dark outer edge";
    EXPECT_NEAR(focused->GetPixel(760, 360).r, 0.5f, 0.05f) << "nothing further out";
    EXPECT_NEAR(focused->GetPixel(640, 360).g, 0.6f, 0.05f) << "the button itself untouched";

    h.PointerDown(640, 360);
    h.Frame();
    h.PointerUp(640, 360);
    auto tapped = RenderUI(h, "ui-focus-tapped.png");
    ASSERT_TRUE(tapped);
    EXPECT_NEAR(ringAt(*tapped).r, 0.5f, 0.05f) << "a tap hides the ring";
}

}  // namespace
}  // namespace sling::test
