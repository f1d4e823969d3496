// Frames drawn offscreen through the real GL renderer, read back and checked pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/GlCommands.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "support/Harness.h"

namespace sling {
namespace {

test::HarnessOptions Small() {
    test::HarnessOptions o = test::InMemoryPrefs();
    o.screenWidth = 320;
    o.screenHeight = 180;
    return o;
}

std::shared_ptr<Material> Flat(Color c, ShaderKind kind = ShaderKind::Unlit) {
    auto m = std::make_shared<Material>();
    m->shader = kind;
    m->color = c;
    return m;
}

/// Colour distance in 0..255 units, the largest channel difference.
int Diff(Color a, Color b) {
    return static_cast<int>(std::lround(
        255 * std::fmax(std::fabs(a.r - b.r), std::fmax(std::fabs(a.g - b.g), std::fabs(a.b - b.b)))));
}

class RenderFrameTest : public ::testing::Test {
protected:
    RenderFrameTest() : h(Small()) {}
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(InstallOffscreenRender(h.rt(), error)) << error;
        h.NewScene("Render");
        RenderSettings::Reset();
    }
    void TearDown() override {
        RenderSettings::Reset();
        UninstallRender(h.rt());
    }

    GameObject* MeshObject(const char* name, std::shared_ptr<Mesh> mesh, Vector3 pos,
                           std::shared_ptr<Material> m) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(pos);
        g->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
        g->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(m));
        return g;
    }
    /// A camera on the -z side looking at the origin, clearing to black.
    Camera* MakeCamera(Vector3 pos = {0, 0, -10}, Vector3 at = {0, 0, 0}, float depth = 0) {
        GameObject* g = GameObject::Create("Camera");
        g->transform()->SetPosition(pos);
        g->transform()->LookAt(at);
        Camera* c = g->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = Color::black();
        c->depth = depth;
        return c;
    }
    std::shared_ptr<Texture2D> Draw(int frames = 1) {
        h.Frames(frames);
        return CaptureFrame();
    }
    /// The drawn colour at a world point as `cam` sees it.
    static Color At(const Texture2D& frame, const Camera& cam, Vector3 world) {
        Vector3 s = cam.WorldToScreenPoint(world);
        return frame.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    test::Harness h;
};

TEST_F(RenderFrameTest, UnlitColoursLandExactlyAndTheBackgroundClears) {
    Camera* cam = MakeCamera();
    MeshObject("Red", Primitives::Box({2, 2, 2}), {-2, 0, 0}, Flat(Color::FromBytes(200, 40, 30)));
    MeshObject("Blue", Primitives::Sphere(1), {2, 0, 0}, Flat(Color::FromBytes(20, 60, 220)));
    auto f = Draw();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width(), 320);
    EXPECT_EQ(f->height(), 180);
    EXPECT_LE(Diff(At(*f, *cam, {-2, 0, -1}), Color::FromBytes(200, 40, 30)), 1);
    EXPECT_LE(Diff(At(*f, *cam, {2, 0, -1}), Color::FromBytes(20, 60, 220)), 1);
    EXPECT_LE(Diff(f->GetPixel(2, 2), Color::black()), 1);
    EXPECT_LE(Diff(f->GetPixel(160, 170), Color::black()), 1);  // above both shapes: y is up
    const FrameStats* s = LastFrameStats();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->visibleMeshes, 2);
}

TEST_F(RenderFrameTest, FrontFacesAreClockwiseAndBackFacesAreCulled) {
    Camera* cam = MakeCamera();
    // A quad facing the camera (towards -z) and one facing away: only the first shows.
    auto quad = std::make_shared<Mesh>();
    quad->vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    quad->SetTriangles({0, 1, 2, 0, 2, 3}, 0);  // clockwise seen from -z
    quad->RecalculateNormals();
    quad->RecalculateBounds();
    auto back = quad->Clone();
    back->SetTriangles({0, 2, 1, 0, 3, 2}, 0);
    MeshObject("Front", quad, {-2, 0, 0}, Flat(Color::green()));
    MeshObject("Back", back, {2, 0, 0}, Flat(Color::green()));
    auto f = Draw();
    EXPECT_LE(Diff(At(*f, *cam, {-2, 0, 0}), Color::green()), 1);
    EXPECT_LE(Diff(At(*f, *cam, {2, 0, 0}), Color::black()), 1);
    EXPECT_LT(quad->vertices.size(), 5u);
    EXPECT_GT(Vector3::Dot(quad->normals[0], Vector3::back()), 0.99f);  // the front looks at the camera
}

TEST_F(RenderFrameTest, ARewrittenMeshShowsTheChangeAndSendsOnlyWhatChanged) {
    Camera* cam = MakeCamera();
    auto shared = Primitives::Plane(2, 2, 1);  // in xz; stood up to face the camera below
    GameObject* a = MeshObject("A", shared, {-2, 0, 0}, Flat(Color::red()));
    GameObject* b = MeshObject("B", shared, {2, 0, 0}, Flat(Color::red()));
    a->transform()->SetEulerAngles({-90, 0, 0});
    b->transform()->SetEulerAngles({-90, 0, 0});
    auto f = Draw();
    const Vector3 probe{-2.6f, 0.6f, 0};  // the upper-left corner region of A
    ASSERT_LE(Diff(At(*f, *cam, probe), Color::red()), 1);
    ASSERT_LE(Diff(At(*f, *cam, {2.6f - 0.0f, 0.6f, 0}), Color::red()), 1);

    // Pull A's vertex nearest the probe into the middle: its corner goes away.
    Mesh* own = a->GetComponent<MeshFilter>()->mesh();
    ASSERT_NE(own, shared.get());
    size_t corner = 0;
    float best = 1e9f;
    Matrix4x4 m = a->transform()->localToWorldMatrix();
    for (size_t i = 0; i < own->vertices.size(); ++i) {
        float d = Vector3::Distance(m.MultiplyPoint3x4(own->vertices[i]), probe);
        if (d < best) best = d, corner = i;
    }
    Draw();  // the copy is uploaded whole once
    own->vertices[corner] = Vector3(0, 0, 0);
    own->MarkVerticesChanged(corner, 1);
    f = Draw();
    EXPECT_LE(Diff(At(*f, *cam, probe), Color::black()), 1);
    EXPECT_LE(Diff(At(*f, *cam, {2.6f, 0.6f, 0}), Color::red()), 1);  // the other object keeps the asset
    const FrameStats* s = LastFrameStats();
    EXPECT_EQ(s->uploads.partialUploads, 1u);
    EXPECT_EQ(s->uploads.meshUploads, 0u);
    EXPECT_EQ(s->uploads.verticesSent, 1u);
    EXPECT_EQ(shared->vertices[corner], Primitives::Plane(2, 2, 1)->vertices[corner]);

    // A frame without changes sends nothing.
    Draw();
    EXPECT_EQ(LastFrameStats()->uploads.verticesSent, 0u);
}

TEST_F(RenderFrameTest, TheSunCastsAShadowOnTheGround) {
    Camera* cam = MakeCamera({8, 8, 0}, {0, 0, 0});  // from the side: the shadow is not behind the block
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({60, 0, 0});  // from behind the camera's side, high up
    Light* light = sun->AddComponent<Light>();
    light->shadowStrength = 1.0f;
    auto matte = Flat(Color::white(), ShaderKind::Lit);
    matte->smoothness = 0;  // no highlight: the ground's shade depends on the sun alone
    MeshObject("Ground", Primitives::Plane(30, 30), {0, 0, 0}, matte);
    MeshObject("Block", Primitives::Box({2, 4, 2}), {0, 2, 0}, matte);
    auto f = Draw();
    // The light travels along +z and down: the shadow lies on the far side of the block.
    Vector3 dir = sun->transform()->forward();
    Vector3 top{0, 3.0f, 1.0f};
    Vector3 shadowed = top + dir * (top.y / -dir.y);
    Vector3 lit{-3, 0, -4};
    Color inShadow = At(*f, *cam, shadowed), inSun = At(*f, *cam, lit);
    EXPECT_GT(inSun.r - inShadow.r, 0.25f) << "sun " << inSun.r << " shadow " << inShadow.r;
    EXPECT_GT(LastFrameStats()->shadowDrawCalls, 0);

    light->shadows = LightShadows::None;
    f = Draw();
    EXPECT_LT(std::fabs(At(*f, *cam, shadowed).r - At(*f, *cam, lit).r), 0.05f);
}

TEST_F(RenderFrameTest, TheCameraWithTheHighestDepthShows) {
    Camera* low = MakeCamera({0, 0, -10}, {0, 0, 0}, 0);
    low->backgroundColor = Color::red();
    Camera* high = MakeCamera({0, 0, -10}, {0, 0, 0}, 1);
    high->backgroundColor = Color::blue();
    EXPECT_LE(Diff(Draw()->GetPixel(10, 10), Color::blue()), 1);
    high->gameObject()->SetActive(false);
    EXPECT_LE(Diff(Draw()->GetPixel(10, 10), Color::red()), 1);
}

TEST_F(RenderFrameTest, TheSkyFillsWhatNothingCovers) {
    Camera* cam = MakeCamera({0, 1, 0}, {0, 1, 10});
    cam->clearFlags = CameraClearFlags::Skybox;
    auto sky = std::make_shared<Material>();
    sky->shader = ShaderKind::Skybox;
    sky->skyZenith = Color(0, 0, 1);
    sky->skyHorizon = Color(1, 1, 1);
    sky->skyGround = Color(0, 1, 0);
    sky->sunGlow = 0;
    sky->sunSize = 0;
    RenderSettings::skybox = sky;
    auto f = Draw();
    Color up = f->GetPixel(160, 175), mid = f->GetPixel(160, 91), down = f->GetPixel(160, 3);
    EXPECT_GT(up.b, up.r + 0.2f);      // towards the zenith
    EXPECT_GT(mid.r, 0.8f);            // white at the horizon
    EXPECT_GT(down.g, down.r + 0.2f);  // the ground colour below
}

TEST_F(RenderFrameTest, LinesSpritesAndParticlesDraw) {
    Camera* cam = MakeCamera();
    LineRenderer* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->positions = {{-4, -2, 0}, {4, -2, 0}};
    line->startWidth = line->endWidth = 0.5f;
    line->SetColor(Color::yellow());
    line->SetSharedMaterial(Flat(Color::white()));

    auto tex = std::make_shared<Texture2D>(4, 4, Color::white());
    GameObject* sg = GameObject::Create("Sprite");
    sg->transform()->SetPosition({-2, 1, 0});
    SpriteRenderer* sprite = sg->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Create(tex, {0, 0, 4, 4}, {0.5f, 0.5f}, 2.0f);  // 2 m square
    sprite->color = Color::red();

    GameObject* pg = GameObject::Create("Sparks");
    pg->transform()->SetPosition({2, 1, 0});
    ParticleSystem* ps = pg->AddComponent<ParticleSystem>();
    auto look = std::make_shared<ParticleSettings>();
    look->startSpeed = {0, 0};
    look->startSize = {1.5f, 1.5f};
    look->shapeRadius = 0;
    look->rateOverTime = 0;
    look->startColor = look->startColor2 = Color::green();
    look->endColor = Color::white();
    ps->settings = look;
    ps->Emit(3);

    auto f = Draw();
    Color l = At(*f, *cam, {0, -2, 0}), s = At(*f, *cam, {-2, 1, 0}), p = At(*f, *cam, {2, 1, 0});
    EXPECT_LE(Diff(l, Color::yellow()), 2);
    EXPECT_LE(Diff(s, Color::red()), 2);
    EXPECT_GT(p.g, 0.8f);
    EXPECT_LT(p.r, 0.2f);
    line->SetEnabled(false);
    EXPECT_LE(Diff(At(*Draw(), *cam, {0, -2, 0}), Color::black()), 1);
}

TEST_F(RenderFrameTest, HigherSortingOrderDrawsOver) {
    Camera* cam = MakeCamera();
    auto tex = std::make_shared<Texture2D>(2, 2, Color::white());
    auto make = [&](const char* name, float z, Color c, int order) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition({0, 0, z});
        auto* s = g->AddComponent<SpriteRenderer>();
        s->sprite = Sprite::Create(tex, {0, 0, 2, 2}, {0.5f, 0.5f}, 1.0f);
        s->color = c;
        s->sortingOrder = order;
    };
    make("Near", -1, Color::red(), 0);  // nearer, but a lower order
    make("Far", 1, Color::blue(), 8);
    EXPECT_LE(Diff(At(*Draw(), *cam, {0, 0, 0}), Color::blue()), 1);
}

TEST_F(RenderFrameTest, TransparentSurfacesBlendOverWhatIsBehind) {
    Camera* cam = MakeCamera();
    MeshObject("Wall", Primitives::Box({6, 6, 0.1f}), {0, 0, 2}, Flat(Color::red()));
    MeshObject("Glass", Primitives::Box({2, 2, 0.1f}), {0, 0, 0},
               Flat(Color(0, 0, 1, 0.5f), ShaderKind::Additive));
    Color c = At(*Draw(), *cam, {0, 0, 0});
    EXPECT_GT(c.r, 0.9f);  // added over the red
    EXPECT_GT(c.b, 0.4f);
}

/// Draws into the frame's canvas the way the UI does: from a subsystem ordered before the renderer.
class CanvasPainter final : public Subsystem {
public:
    void OnRender(float) override {
        Canvas2D* c = Canvas2D::Active();
        if (!c) return;
        c->FillRect({10, 10, 100, 50}, Color::FromBytes(255, 128, 0));
        c->PushClip({200, 0, 20, 180});
        c->FillRect({150, 100, 150, 50}, Color::white());
        c->PopClip();
        c->SetLayer(-1);
        c->FillRect({0, 0, 320, 180}, Color(0, 0, 0, 0.0f));  // an invisible layer below
    }
    int order() const override { return Canvas2D::kRenderOrder - 1; }
};

TEST_F(RenderFrameTest, TheCanvasDrawsOverTheWorldInScreenPixels) {
    MakeCamera();
    MeshObject("Wall", Primitives::Box({50, 50, 1}), {0, 0, 5}, Flat(Color::green()));
    CanvasPainter painter;
    h.rt().AddSubsystem(&painter);
    auto f = Draw();
    h.rt().RemoveSubsystem(&painter);
    EXPECT_LE(Diff(f->GetPixel(50, 30), Color::FromBytes(255, 128, 0)), 1);  // bottom-left origin
    EXPECT_LE(Diff(f->GetPixel(50, 150), Color::green()), 1);
    EXPECT_LE(Diff(f->GetPixel(210, 120), Color::white()), 1);  // inside the clip
    EXPECT_LE(Diff(f->GetPixel(170, 120), Color::green()), 1);  // clipped away
    EXPECT_GE(LastFrameStats()->canvasBatches, 2);
    // The canvas is emptied after each frame.
    EXPECT_TRUE(Canvas2D::Active()->batches().empty());
}

TEST_F(RenderFrameTest, ManyRenderersOfOneMeshAndLookShareADrawCall) {
    MakeCamera({0, 0, -30}, {0, 0, 0});
    auto box = Primitives::Box({0.5f, 0.5f, 0.5f});
    for (int i = 0; i < 100; ++i) {
        GameObject* g = MeshObject("Box", box, {float(i % 10) - 5, float(i / 10) - 5, 0},
                                   Flat(Color::white(), ShaderKind::Lit));
        g->GetComponent<MeshRenderer>()->material()->color = Color(i / 100.0f, 0.5f, 0.5f);  // own copies
    }
    Draw();
    const FrameStats* s = LastFrameStats();
    EXPECT_EQ(s->visibleMeshes, 100);
    EXPECT_EQ(s->instances, 100);
    EXPECT_EQ(s->drawCalls, 1);
}

TEST_F(RenderFrameTest, ARecordedFrameAsksGlForTheCollectedBatchesAndDrawsNothing) {
    Camera* cam = MakeCamera({0, 0, -30}, {0, 0, 0});
    auto box = Primitives::Box({0.5f, 0.5f, 0.5f});
    auto paint = Flat(Color::white());
    for (int i = 0; i < 40; ++i) MeshObject("Box", box, {float(i % 8) - 4, float(i / 8) - 2, 0}, paint);
    MeshObject("Glass", box, {0, 0, -5}, Flat(Color(1, 0, 0, 0.5f), ShaderKind::Transparent));
    auto before = Draw();
    const Color drawn = At(*before, *cam, {-4, -2, 0});

    paint->color = Color::blue();  // would show if the recorded frame were drawn
    GlCommandLog log;
    RecordGlCalls(&log);
    RenderFrameNow();
    RecordGlCalls(nullptr);
    // One instanced draw of the 40 boxes and one of the glass pane, as collected; nothing else.
    std::vector<int64_t> instances;
    for (const GlCommand& c : log.commands)
        if (c.op == GlOp::DrawElementsInstanced) instances.push_back(c.c);
    EXPECT_EQ(instances, (std::vector<int64_t>{40, 1}));
    EXPECT_EQ(log.DrawCalls(), 2u);
    EXPECT_EQ(static_cast<size_t>(LastFrameStats()->drawCalls), log.DrawCalls());
    EXPECT_EQ(log.Count(GlOp::Clear), 1u);
    EXPECT_EQ(Diff(At(*CaptureFrame(), *cam, {-4, -2, 0}), drawn), 0);
    // Drawing for real again shows the change.
    EXPECT_LE(Diff(At(*Draw(), *cam, {-4, -2, 0}), Color::blue()), 1);
}

/// Paints a square one step further right each frame.
class MovingPainter final : public Subsystem {
public:
    void OnRender(float) override {
        if (Canvas2D* c = Canvas2D::Active())
            c->FillRect({10.0f + 40.0f * frame, 10, 30, 30}, Color::white());
        ++frame;
    }
    int order() const override { return Canvas2D::kRenderOrder - 1; }
    int frame = 0;
};

TEST_F(RenderFrameTest, DrawnOnDemandTheCapturedFrameIsTheLastFrameAsTheLoopWouldDrawIt) {
    Camera* cam = MakeCamera();
    GameObject* box = MeshObject("Box", Primitives::Box({1, 1, 1}), {-3, 0, 0}, Flat(Color::red()));
    MovingPainter painter;
    h.rt().AddSubsystem(&painter);
    RenderSystem::Get()->SetDrawOnDemand(true);
    h.Frames(2);
    box->transform()->SetPosition({3, 0, 0});
    h.Frames(1);  // the painter's third frame: its square at x = 90
    auto f = CaptureFrame();
    RenderSystem::Get()->SetDrawOnDemand(false);
    h.rt().RemoveSubsystem(&painter);
    ASSERT_TRUE(f);
    // Only the last frame's 2D layer, not the earlier ones, and the world as it stands.
    EXPECT_LE(Diff(f->GetPixel(105, 25), Color::white()), 1);
    EXPECT_LE(Diff(f->GetPixel(25, 25), Color::black()), 1);
    EXPECT_LE(Diff(f->GetPixel(65, 25), Color::black()), 1);
    EXPECT_LE(Diff(At(*f, *cam, {3, 0, 0}), Color::red()), 1);
    EXPECT_LE(Diff(At(*f, *cam, {-3, 0, 0}), Color::black()), 1);
    // A second capture reads the same frame without drawing it again.
    auto again = CaptureFrame();
    EXPECT_EQ(again->pixels(), f->pixels());
}

}  // namespace
}  // namespace sling
