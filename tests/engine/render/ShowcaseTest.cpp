// The showcase scene drawn offscreen at 1280×720: the visual test of the presentation layer.
// Pixels are looked up where the scene's own objects project, so moving the camera or a widget
// keeps the checks valid. The world is checked in a frame drawn with the UI canvas switched off
// (widgets cover parts of it); the UI in the frame with it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "game/presentation/GameArt.h"
#include "support/Harness.h"

#if __has_include("engine/ui/RectTransform.h")
#include "engine/ui/RectTransform.h"
#define SLING_SHOWCASE_HAS_UI 1
#endif

namespace sling {
namespace {

float Luma(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

class ShowcaseTest : public ::testing::Test {
protected:
    // The showcase's widgets are drawn with the game's UI art (its pictures are checked in
    // tests/game/presentation).
    ShowcaseTest() : h(test::InMemoryPrefs()) { RegisterGameArt(); }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(InstallOffscreenRender(h.rt(), error)) << error;
        ASSERT_TRUE(h.OpenSceneFile("scenes/showcase.scene.json")) << h.lastError();
        h.Frames(3);
        withUI = CaptureFrame();
        ASSERT_TRUE(withUI);
        canvas = GameObject::Find("Canvas");
        ASSERT_TRUE(canvas) << "the showcase keeps its UI under the object \"Canvas\"";
        canvas->SetActive(false);
        h.Frame();
        world = CaptureFrame();
        canvas->SetActive(true);
        cam = Camera::main();
        ASSERT_TRUE(cam);
    }
    void TearDown() override {
        UninstallRender(h.rt());
        RenderSettings::Reset();
    }
    Color At(Vector3 p) const {
        Vector3 s = cam->WorldToScreenPoint(p);
        EXPECT_GT(s.z, 0) << "behind the camera";
        EXPECT_TRUE(s.x >= 0 && s.x < 1280 && s.y >= 0 && s.y < 720) << "off screen: " << s.x << "," << s.y;
        return world->GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    test::Harness h;
    std::shared_ptr<Texture2D> withUI, world;
    GameObject* canvas = nullptr;
    Camera* cam = nullptr;
};

TEST_F(ShowcaseTest, DrawsAtTheReferenceSizeWithoutErrors) {
    EXPECT_EQ(withUI->width(), 1280);
    EXPECT_EQ(withUI->height(), 720);
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
    const FrameStats* s = LastFrameStats();
    ASSERT_TRUE(s);
    EXPECT_GT(s->visibleMeshes, 20);
    EXPECT_GT(s->shadowCasters, 10);
    EXPECT_GT(s->transparentItems, 2);  // the glass panel, the band, the effects
}

TEST_F(ShowcaseTest, TheCarBodyShowsItsPaint) {
    Transform* body = GameObject::Find("Car/Body")->transform();
    // The flank facing the camera, between the dent and the rear wheel.
    Color c = At(body->TransformPoint({0.96f, 0.2f, -0.6f}));
    EXPECT_GT(c.r, 0.45f);
    EXPECT_LT(c.g, c.r * 0.5f);
    EXPECT_LT(c.b, c.r * 0.5f);
}

TEST_F(ShowcaseTest, ABarrelThrowsItsShadowOnTheRoad) {
    Vector3 sun = GameObject::Find("Sun")->transform()->forward();
    ASSERT_LT(sun.y, -0.3f);
    Transform* barrel = GameObject::Find("Props/Barrel")->transform();
    Vector3 top = barrel->position() + Vector3(0, 0.5f, 0);
    Vector3 shadowed = top + sun * ((top.y - 0.04f) / -sun.y);  // where the barrel's top lands on the road
    Vector3 lit{2.0f, 0.04f, 3.0f};                             // open road between the car and the ramp
    float dark = Luma(At(shadowed)), bright = Luma(At(lit));
    EXPECT_LT(dark, bright * 0.75f) << "shadow " << dark << " sun " << bright;
}

TEST_F(ShowcaseTest, TheSkyShowsAboveTheHorizon) {
    Color top = world->GetPixel(640, 715);
    EXPECT_GT(top.b, top.r + 0.15f);
    EXPECT_GT(top.b, 0.6f);
}

#ifdef SLING_SHOWCASE_HAS_UI
/// The pixel rectangle a UI element covers, clipped to the frame.
struct PixelBox {
    int x0, y0, x1, y1;
};
PixelBox BoxOf(GameObject* g) {
    Vector2 c[4];
    g->GetComponent<RectTransform>()->GetScreenCorners(c);
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const Vector2& p : c)
        x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y), x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
    return {std::max(0, int(x0)), std::max(0, int(y0)), std::min(1279, int(x1)), std::min(719, int(y1))};
}

TEST_F(ShowcaseTest, TheTitleLabelIsWrittenInWhite) {
    GameObject* title = GameObject::Find("Canvas/Title");
    if (!title) GTEST_SKIP() << "the showcase has no title label yet";
    PixelBox b = BoxOf(title);
    ASSERT_GT(b.x1 - b.x0, 100);
    int white = 0, whiteWithout = 0;
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) {
            Color u = withUI->GetPixel(x, y), w = world->GetPixel(x, y);
            white += std::fmin(u.r, std::fmin(u.g, u.b)) > 0.95f;
            whiteWithout += std::fmin(w.r, std::fmin(w.g, w.b)) > 0.95f;
        }
    // Glyph strokes fill a good part of the box; the sky behind it has no pure white.
    EXPECT_GT(white, (b.x1 - b.x0) * (b.y1 - b.y0) / 20);
    EXPECT_EQ(whiteWithout, 0);
}
#endif

}  // namespace
}  // namespace sling
