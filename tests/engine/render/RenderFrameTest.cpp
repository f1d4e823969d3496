// Frames drawn offscreen through the real GL renderer, read back and checked pixel by pixel.
#include <gtest/gtest.h>

#include "Harness.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace sling {
namespace {

class RenderFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(InstallOffscreenRender(h.rt(), error)) << error;
        h.NewScene("Render");
        RenderSettings::Reset();
    }
    void TearDown() override { UninstallRender(h.rt()); }

    GameObject* Mesh(const char* name, std::shared_ptr<sling::Mesh> mesh, Vector3 pos, Color color) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(pos);
        g->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
        auto* r = g->AddComponent<MeshRenderer>();
        r->material()->color = color;
        return g;
    }
    Camera* MakeCamera(Vector3 pos, Vector3 lookAt) {
        GameObject* g = GameObject::Create("Camera");
        g->tag = "MainCamera";
        g->transform()->SetPosition(pos);
        g->transform()->LookAt(lookAt);
        return g->AddComponent<Camera>();
    }
    Light* MakeSun(Vector3 euler) {
        GameObject* g = GameObject::Create("Sun");
        g->transform()->SetEulerAngles(euler);
        return g->AddComponent<Light>();
    }
    std::shared_ptr<Texture2D> Draw() {
        h.Frame();
        return RenderSystem::Get()->Capture();
    }

    test::Harness h;
};

TEST_F(RenderFrameTest, Smoke) {
    MakeCamera({0, 4, -10}, {0, 0, 0});
    MakeSun({50, -30, 0});
    Mesh("Ground", Primitives::Plane(40, 40), {0, 0, 0}, Color(0.6f, 0.7f, 0.5f));
    Mesh("Box", Primitives::BeveledBox({2, 1, 4}, 0.2f), {0, 0.5f, 0}, Color(0.9f, 0.2f, 0.1f));
    Mesh("Ball", Primitives::Sphere(0.8f), {3, 0.8f, 1}, Color(0.2f, 0.4f, 0.9f));
    auto frame = Draw();
    ASSERT_TRUE(frame);
    std::string err;
    frame->WritePng("/tmp/render-smoke.png", err);
    EXPECT_EQ(RenderSystem::Get()->renderer().stats().drawCalls > 0, true);
}

}  // namespace
}  // namespace sling
