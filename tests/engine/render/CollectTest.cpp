// What the forward renderer collects for a frame, without a window or a GL context: culling, the
// opaque batches, the transparent order, billboards, line ribbons, the canvas runs, and that the
// frame's arrays are reused rather than made anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/ForwardRenderer.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "support/Harness.h"

namespace sling {
namespace {

std::shared_ptr<Material> Paint(Color c, ShaderKind kind = ShaderKind::Lit) {
    auto m = std::make_shared<Material>();
    m->shader = kind;
    m->color = c;
    return m;
}

Vector3 Position(const StreamVertex& v) {
    return {v.position[0], v.position[1], v.position[2]};
}

class CollectTest : public test::HarnessTest {
protected:
    CollectTest() : test::HarnessTest(test::InMemoryPrefs()) {}
    void SetUp() override {
        h.NewScene("Collect");
        RenderSettings::Reset();
        Camera::SetScreenSize(320, 240);
        // A camera at the origin looking along +z, 60° high on a 4:3 screen, 0.3 to 100 m.
        GameObject* g = GameObject::Create("Camera");
        camera = g->AddComponent<Camera>();
        camera->farClipPlane = 100;
    }
    void TearDown() override {
        Camera::SetScreenSize(0, 0);
        RenderSettings::Reset();
    }

    MeshRenderer* Object(const char* name, const std::shared_ptr<Mesh>& mesh, Vector3 pos,
                         std::shared_ptr<Material> m) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(pos);
        g->AddComponent<MeshFilter>()->sharedMesh = mesh;
        auto* r = g->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    const DrawList& Collect(const Canvas2D* canvas = nullptr) {
        return renderer.Collect(camera, 1.0f, 320, 240, canvas);
    }
    /// The record's colour (its 13th word) of instance `i` of a batch.
    Color32 Tint(const DrawList& list, const MeshBatch& b, uint32_t i) {
        const float* at = list.instances.data() + b.instanceOffset / sizeof(float) + i * kMainRecordFloats;
        uint8_t bytes[4];
        std::memcpy(bytes, at + 12, sizeof(bytes));
        return {bytes[0], bytes[1], bytes[2], bytes[3]};
    }

    Camera* camera = nullptr;
    ForwardRenderer renderer;  // never Init: no GL at all
    std::shared_ptr<Mesh> box = Primitives::Box({1, 1, 1});
};

TEST_F(CollectTest, ObjectsOutsideTheViewAreLeftOut) {
    struct Place {
        const char* name;
        Vector3 pos;
        bool seen;
    };
    const Place places[] = {
        {"Ahead", {0, 0, 10}, true},
        {"StraddlingTheLeftEdge", {-8, 0, 10}, true},  // the edge runs at x = −7.7 there
        {"Behind", {0, 0, -5}, false},
        {"BeyondTheFarPlane", {0, 0, 102}, false},
        {"FarLeft", {-30, 0, 10}, false},
        {"Above", {0, 20, 10}, false},
    };
    for (const Place& p : places) Object(p.name, box, p.pos, Paint(Color::white()));
    const DrawList& list = Collect();
    int seen = 0;
    for (const Place& p : places) seen += p.seen;
    ASSERT_EQ(list.opaque.size(), 1u);  // one mesh, one look
    EXPECT_EQ(static_cast<int>(list.opaque[0].instanceCount), seen);
    EXPECT_EQ(renderer.stats().visibleMeshes, seen);
    // The records are the visible objects' model matrices: their translations are where they stand.
    std::vector<float> xs;
    for (uint32_t i = 0; i < list.opaque[0].instanceCount; ++i)
        xs.push_back(
            list.instances[list.opaque[0].instanceOffset / sizeof(float) + i * kMainRecordFloats + 3]);
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_FLOAT_EQ(xs[0], -8.0f);
    EXPECT_FLOAT_EQ(xs[1], 0.0f);
    EXPECT_TRUE(list.casters.empty());  // no sun, no shadow pass
    EXPECT_FALSE(list.view.shadows);
}

TEST_F(CollectTest, OpaqueBatchesGroupByMeshAndMaterialLook) {
    auto sphere = Primitives::Sphere(0.5f, 8, 6);
    auto paint = Paint(Color::red());
    auto glossy = Paint(Color::red());
    glossy->smoothness = 0.9f;  // another look
    for (int i = 0; i < 3; ++i) Object("Box", box, {float(i) - 1, 0, 10}, paint);
    // Own copies that differ only in colour share the draw; the colour travels with the instance.
    for (int i = 0; i < 2; ++i)
        Object("BlueBox", box, {float(i), 1, 10}, paint)->material()->color = Color::blue();
    for (int i = 0; i < 2; ++i) Object("Ball", sphere, {float(i), -1, 10}, paint);
    Object("GlossyBox", box, {2, 2, 10}, glossy);

    const DrawList& list = Collect();
    ASSERT_EQ(list.opaque.size(), 3u);
    struct Want {
        const Mesh* mesh;
        const Material* look;
        uint32_t count;
    };
    // Sorted by look first (in order of first use), then mesh.
    const Want want[] = {
        {box.get(), paint.get(), 5}, {sphere.get(), paint.get(), 2}, {box.get(), glossy.get(), 1}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const MeshBatch& b = list.opaque[i];
        EXPECT_EQ(b.mesh->owner.lock().get(), want[i].mesh);
        EXPECT_EQ(b.instanceCount, want[i].count);
        EXPECT_EQ(b.material->smoothness, want[i].look->smoothness);
        EXPECT_EQ(b.look, i < 2 ? list.opaque[0].look : list.opaque[0].look + 1);
        EXPECT_EQ(b.mesh->subMeshes[b.subMesh].second, b.mesh->owner.lock()->GetTriangles(0).size());
    }
    int red = 0, blue = 0;
    for (uint32_t i = 0; i < list.opaque[0].instanceCount; ++i) {
        Color32 c = Tint(list, list.opaque[0], i);
        red += c.r == 255 && c.b == 0;
        blue += c.b == 255 && c.r == 0;
    }
    EXPECT_EQ(red, 3);
    EXPECT_EQ(blue, 2);
    EXPECT_EQ(renderer.stats().instances, 8);
    // Every record of the frame is in the one instance array, batches back to back.
    EXPECT_EQ(list.instances.size(), 8 * kMainRecordFloats);
    EXPECT_EQ(list.opaque[1].instanceOffset, 5 * kMainRecordFloats * sizeof(float));
    // The first frame sends both meshes whole; the next sends nothing.
    EXPECT_EQ(list.meshUploads.uploads.size(), 2u);
    EXPECT_TRUE(Collect().meshUploads.uploads.empty());
}

TEST_F(CollectTest, TransparentThingsGoBySortingOrderThenFarToNear) {
    auto tex = std::make_shared<Texture2D>(2, 2, Color::white());
    Object("NearGlass", box, {0, 0, 5}, Paint(Color(1, 1, 1, 0.5f), ShaderKind::Transparent));
    Object("FarGlass", box, {0, 0, 20}, Paint(Color(1, 1, 1, 0.5f), ShaderKind::Transparent));
    Object("Solid", box, {1, 0, 8}, Paint(Color::white()));
    auto sprite = [&](const char* name, float z, int order) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition({0, 1, z});
        auto* s = g->AddComponent<SpriteRenderer>();
        s->sprite = Sprite::Create(tex, {0, 0, 2, 2}, {0.5f, 0.5f}, 1.0f);
        s->sortingOrder = order;
    };
    sprite("NearSpriteOnTop", 3, 5);
    sprite("FarSprite", 30, 0);
    sprite("HiddenSprite", -3, 9);  // behind the camera

    const DrawList& list = Collect();
    EXPECT_EQ(list.opaque.size(), 1u);
    struct Want {
        TransparentKind kind;
        int order;
        float distance;
    };
    const Want want[] = {{TransparentKind::Sprite, 0, 30},
                         {TransparentKind::Mesh, 0, 20},
                         {TransparentKind::Mesh, 0, 5},
                         {TransparentKind::Sprite, 5, 3}};
    ASSERT_EQ(list.transparent.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TransparentDraw& t = list.transparent[i];
        EXPECT_EQ(t.kind, want[i].kind);
        EXPECT_EQ(t.sortingOrder, want[i].order);
        EXPECT_NEAR(t.distance, want[i].distance, 1.1f);
        if (t.kind == TransparentKind::Sprite) {
            EXPECT_EQ(t.count, 12u);  // two faces of two triangles
            EXPECT_EQ(t.texture, tex.get());
        } else {
            EXPECT_EQ(t.mesh.instanceCount, 1u);
        }
    }
}

TEST_F(CollectTest, ParticlesAreBillboardsFacingTheCamera) {
    ParticleSystem::simulationOn() = true;
    GameObject* g = GameObject::Create("Sparks");
    g->transform()->SetPosition({1, 0, 10});
    ParticleSystem* ps = g->AddComponent<ParticleSystem>();
    auto look = std::make_shared<ParticleSettings>();
    look->startSpeed = {0, 0};
    look->startSize = {2, 2};
    look->shapeRadius = 0;
    look->rateOverTime = 0;
    ps->settings = look;
    ps->Emit(3);
    ParticleSystem::simulationOn() = false;

    const DrawList& list = Collect();
    ASSERT_EQ(list.transparent.size(), 1u);
    const TransparentDraw& t = list.transparent[0];
    EXPECT_EQ(t.kind, TransparentKind::Particles);
    EXPECT_EQ(t.count, 3u * 6u);
    EXPECT_NE(t.texture, nullptr);  // the soft dot of particles without a texture
    for (uint32_t q = 0; q < 3; ++q) {
        SCOPED_TRACE(q);
        // Each quad lies in a plane facing the camera (all its corners at the same depth), 2 m
        // across its diagonal pair of sides, around the particle.
        const StreamVertex* v = &list.stream[t.first + q * 6];
        Vector3 a = Position(v[0]), b = Position(v[1]), c = Position(v[2]), d = Position(v[5]);
        for (Vector3 p : {b, c, d}) EXPECT_NEAR(p.z, a.z, 1e-4f);
        EXPECT_NEAR(Vector3::Distance(a, b), 2.0f, 1e-4f);
        EXPECT_NEAR(Vector3::Distance(b, c), 2.0f, 1e-4f);
        Vector3 centre = (a + c) * 0.5f;
        EXPECT_NEAR(Vector3::Distance(centre, {1, 0, 10}), 0.0f, 1e-4f);
    }
}

TEST_F(CollectTest, LinesAreRibbonsWithTheirWidthsAndColoursAlongThem) {
    LineRenderer* line = GameObject::Create("Band")->AddComponent<LineRenderer>();
    line->positions = {{-2, 0, 10}, {0, 0, 10}, {2, 0, 10}};
    line->startWidth = 0.2f;
    line->endWidth = 0.6f;
    line->startColor = Color::red();
    line->endColor = Color::blue();
    LineRenderer* away = GameObject::Create("Behind")->AddComponent<LineRenderer>();
    away->positions = {{-2, 0, -10}, {2, 0, -10}};

    const DrawList& list = Collect();
    ASSERT_EQ(list.transparent.size(), 1u);
    const TransparentDraw& t = list.transparent[0];
    EXPECT_EQ(t.kind, TransparentKind::Line);
    ASSERT_EQ(t.count, 2u * 6u);  // a quad for each of the two pieces
    const StreamVertex* v = &list.stream[t.first];
    // First quad: corners 0 and 1 across the start point, 2 across the middle.
    EXPECT_NEAR(Vector3::Distance(Position(v[0]), Position(v[1])), 0.2f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(Position(v[6 + 2]), Position(v[6 + 5])), 0.6f, 1e-4f);
    EXPECT_EQ(v[0].color[0], 255);
    EXPECT_EQ(v[0].color[2], 0);
    const StreamVertex& last = v[6 + 2];
    EXPECT_EQ(last.color[0], 0);
    EXPECT_EQ(last.color[2], 255);
}

TEST_F(CollectTest, TheCanvasIsDrawnLayerByLayerWithItsClips) {
    Canvas2D canvas(320, 240);
    canvas.SetLayer(2);
    canvas.FillRect({10, 10, 20, 20}, Color::red());
    canvas.SetLayer(1);
    canvas.PushClip({5.5f, 6.2f, 100, 50});
    canvas.FillRect({10, 10, 20, 20}, Color::green());
    canvas.PopClip();
    const DrawList& list = Collect(&canvas);
    ASSERT_EQ(list.canvas, &canvas);
    ASSERT_EQ(list.canvasDraws.size(), 2u);
    const CanvasDraw& first = list.canvasDraws[0];  // layer 1, though recorded second
    EXPECT_EQ(first.firstIndex, 6u);
    EXPECT_EQ(first.indexCount, 6u);
    // The clip grows outwards to whole pixels.
    EXPECT_EQ(first.scissor[0], 5);
    EXPECT_EQ(first.scissor[1], 6);
    EXPECT_EQ(first.scissor[2], 101);
    EXPECT_EQ(first.scissor[3], 51);
    EXPECT_EQ(list.canvasDraws[1].firstIndex, 0u);
}

TEST_F(CollectTest, ASteadySceneReusesTheFramesArrays) {
    for (int i = 0; i < 50; ++i)
        Object("Box", box, {float(i % 10) - 5, float(i / 10) - 2, 15}, Paint(Color::white()));
    Object("Glass", box, {0, 0, 8}, Paint(Color(1, 1, 1, 0.5f), ShaderKind::Transparent));
    LineRenderer* line = GameObject::Create("Band")->AddComponent<LineRenderer>();
    line->positions = {{-2, 0, 10}, {0, 1, 10}, {2, 0, 10}};

    const DrawList& list = Collect();
    const float* instances = list.instances.data();
    const MeshBatch* opaque = list.opaque.data();
    const TransparentDraw* transparent = list.transparent.data();
    const StreamVertex* stream = list.stream.data();
    for (int frame = 0; frame < 3; ++frame) {
        Collect();
        EXPECT_EQ(list.instances.data(), instances);
        EXPECT_EQ(list.opaque.data(), opaque);
        EXPECT_EQ(list.transparent.data(), transparent);
        EXPECT_EQ(list.stream.data(), stream);
    }
    EXPECT_EQ(list.opaque[0].instanceCount, 50u);
    EXPECT_EQ(list.transparent.size(), 2u);
}

}  // namespace
}  // namespace sling
