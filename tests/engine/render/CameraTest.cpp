// Cameras: which one shows, Camera.main, and the screen <-> world conversions (pixels from the
// bottom-left, left-handed world).
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "support/Harness.h"

namespace sling {
namespace {

class CameraTest : public test::HarnessTest {
protected:
    CameraTest() : test::HarnessTest(test::InMemoryPrefs()) {}
    void SetUp() override { h.NewScene("Cameras"); }
    Camera* Make(const char* name, float depth = 0, const char* tag = "Untagged") {
        GameObject* g = GameObject::Create(name);
        g->tag = tag;
        Camera* c = g->AddComponent<Camera>();
        c->depth = depth;
        return c;
    }
};

TEST_F(CameraTest, HighestDepthShowsAndTiesGoToTheLastSwitchedOn) {
    EXPECT_EQ(Camera::current(), nullptr);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* game = Make("Game");
    Camera* result = Make("Result");
    EXPECT_EQ(Camera::current(), result);  // equal depth: switched on later
    game->gameObject()->SetActive(false);
    game->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::current(), game);  // switched on again: now the later one
    result->depth = 5;
    EXPECT_EQ(Camera::current(), result);
    result->SetEnabled(false);
    EXPECT_EQ(Camera::current(), game);
    game->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::current(), nullptr);
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheShowingOne) {
    Camera* cut = Make("Cutscene", 10);
    EXPECT_EQ(Camera::main(), cut);
    Camera* tagged = Make("Main", 0, "MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    EXPECT_EQ(Camera::current(), cut);
    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), cut);
    DestroyImmediate(cut->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ScreenPointsAndRaysAgree) {
    Camera* cam = Make("Cam");
    cam->transform()->SetPosition({1, 2, -10});
    cam->transform()->SetEulerAngles({0, 30, 0});
    ASSERT_EQ(cam->pixelWidth(), 1280);
    ASSERT_EQ(cam->pixelHeight(), 720);

    // The centre of the screen looks straight ahead.
    Ray centre = cam->ScreenPointToRay({640, 360, 0});
    EXPECT_NEAR(Vector3::Dot(centre.direction, cam->transform()->forward()), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Distance(centre.origin, cam->transform()->position()), cam->nearClipPlane, 1e-4f);

    struct Case {
        Vector3 screen;
    };
    const Case cases[] = {{{0, 0, 5}}, {{1279, 719, 20}}, {{200, 600, 1}}, {{640, 100, 50}}};
    for (const Case& c : cases) {
        Vector3 world = cam->ScreenToWorldPoint(c.screen);
        Vector3 back = cam->WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, c.screen.x, 0.05f);
        EXPECT_NEAR(back.y, c.screen.y, 0.05f);
        EXPECT_NEAR(back.z, c.screen.z, 1e-3f);
        // The ray through the point passes through the world point.
        Ray r = cam->ScreenPointToRay(c.screen);
        Vector3 along = world - r.origin;
        EXPECT_NEAR(Vector3::Dot(along.normalized(), r.direction), 1.0f, 1e-4f);
    }
}

TEST_F(CameraTest, ScreenSpaceHasItsOriginAtTheBottomLeft) {
    Camera* cam = Make("Cam");
    cam->transform()->SetPosition({0, 0, -10});
    // A point up and to the right of the view centre lands in the upper right of the screen.
    Vector3 p = cam->WorldToScreenPoint({2, 1, 0});
    EXPECT_GT(p.x, 640);
    EXPECT_GT(p.y, 360);
    EXPECT_NEAR(p.z, 10, 1e-4f);
    Vector3 behind = cam->WorldToViewportPoint({0, 0, -20});
    EXPECT_LT(behind.z, 0);
    // Left of the view is -x in a left-handed world looking along +z.
    EXPECT_LT(cam->ScreenPointToRay({0, 360, 0}).direction.x, 0);
}

TEST_F(CameraTest, ProjectionFollowsFieldOfViewAndAspect) {
    Camera* cam = Make("Cam");
    Camera::SetScreenSize(800, 800);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    cam->fieldOfView = 90;
    Matrix4x4 p = cam->projectionMatrix();
    EXPECT_NEAR(p(0, 0), 1.0f, 1e-5f);
    EXPECT_NEAR(p(1, 1), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(p(3, 2), 1.0f);  // left-handed: w = +z
    cam->orthographic = true;
    cam->orthographicSize = 4;
    EXPECT_NEAR(cam->projectionMatrix()(1, 1), 0.25f, 1e-6f);
    Camera::SetScreenSize(0, 0);
    EXPECT_EQ(cam->pixelWidth(), 1280);
}

}  // namespace
}  // namespace sling
