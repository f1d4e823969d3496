// The UI drawn through the real renderer offscreen, read back pixel by pixel: images take their
// sprite and colour where their rect says, text shows its glyphs, canvases stack by sorting order.
// The frames are also written as PNG files next to the test binary for a look by eye.
#include <gtest/gtest.h>

#include <cmath>

#include "UITestTypes.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture2D.h"

namespace sling::test {
namespace {

std::shared_ptr<Texture2D> RenderUI(Harness& h, const std::string& png) {
    h.Frames(2);  // each frame draws the UI after the scene
    auto frame = CaptureFrame();
    if (frame) {
        std::string error;
        frame->WritePng(std::string(SLING_TEST_BINARY_DIR) + "/" + png, error);
    }
    return frame;
}

const char* kScene = R"({"objects": [
  {"name": "Under", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 0}], "children": [
    {"name": "Red", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 0], "sizeDelta": [240, 160]},
       {"type": "Image", "sprite": "sprite:ui/panel", "color": [0.9, 0.15, 0.1, 1]}]},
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
    // The red panel's middle (tinted art), and its rounded corner left clear.
    Color red = frame->GetPixel(340, 360);
    EXPECT_GT(red.r, 0.6f);
    EXPECT_LT(red.g, 0.3f);
    Color corner = frame->GetPixel(221, 281);
    EXPECT_FALSE(corner.r > 0.6f && corner.g < 0.3f) << "the panel's corner is rounded";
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

TEST(UIRenderShowcase, TheShowcaseCanvasKeepsItsPlacesOnADesktopAndAPhone) {
    struct SizeCase {
        int w, h;
        const char* png;
    };
    for (SizeCase c :
         {SizeCase{1280, 720, "ui-showcase.png"}, SizeCase{2400, 1080, "ui-showcase-phone.png"}}) {
        SCOPED_TRACE(c.png);
        HarnessOptions o = InMemoryPrefs();
        o.screenWidth = c.w;
        o.screenHeight = c.h;
        Harness h(o);
        std::string error;
        if (!InstallOffscreenRender(h.rt(), error)) GTEST_SKIP() << "no GL context here: " << error;
        ASSERT_TRUE(h.OpenSceneFile("scenes/showcase.scene.json")) << h.lastError();
        auto frame = RenderUI(h, c.png);
        UninstallRender(h.rt());
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->width(), c.w);
        float s = c.h / 720.0f;  // pixels per unit on both screens (both are 16:9 or wider)
        // The play button's green face, 130 units left of the bottom centre.
        Color play = frame->GetPixel(static_cast<int>(c.w / 2 - 160 * s), static_cast<int>(50 * s));
        EXPECT_GT(play.g, 0.6f);
        EXPECT_LT(play.r, 0.45f);
        // The pause badge keeps 20 units from the top-right corner: orange there.
        Color pause = frame->GetPixel(static_cast<int>(c.w - 30 * s), static_cast<int>(c.h - 52 * s));
        EXPECT_GT(pause.r, 0.85f);
        EXPECT_GT(pause.g, 0.4f);
        EXPECT_LT(pause.b, 0.35f);
        // The title's white letters at the top centre.
        int white = 0;
        for (int y = static_cast<int>(c.h - 95 * s); y < static_cast<int>(c.h - 30 * s); ++y)
            for (int x = static_cast<int>(c.w / 2 - 200 * s); x < static_cast<int>(c.w / 2 + 200 * s); ++x) {
                Color p = frame->GetPixel(x, y);
                white += p.r > 0.95f && p.g > 0.95f && p.b > 0.95f;
            }
        EXPECT_GT(white, static_cast<int>(2500 * s * s));
    }
}

}  // namespace
}  // namespace sling::test
