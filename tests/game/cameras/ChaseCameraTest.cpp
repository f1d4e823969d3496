// The chase camera: frozen while the sling is pulled, tracking from a fixed heading after the release,
// the field of view following the car's speed figure, and the orbit of a finished game.
#include <gtest/gtest.h>

#include "engine/core/Mathf.h"
#include "game/cameras/C_Camera.h"
#include "game/level/GameManager.h"
#include "game/vehicle/C_CarController.h"
#include "game/vehicle/C_GameManager.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

class ChaseCameraTest : public test::GameSceneTest {
protected:
    C_Camera& cam() { return *C_Camera::instance; }
    Transform& rig() { return *cam().transform(); }
    Vector3 carPosition() { return C_CarController::instance->transform()->position(); }
};

TEST_F(ChaseCameraTest, HeadsAlongMinusXFromTheStart) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    EXPECT_EQ(cam().rotation.y, -90.0f);
    EXPECT_EQ(cam().rotation.x, 20.0f);
    ASSERT_TRUE(cam().target());
    EXPECT_EQ(cam().target()->name, "Camera Target");
    ASSERT_TRUE(cam().camera());
}

TEST_F(ChaseCameraTest, HoldsStillDuringThePullAndTracksAfter) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    h.RunSeconds(1.0f);
    Pull(0, 150);
    Vector3 frozen = rig().position();
    h.Frames(30);
    EXPECT_EQ(rig().position(), frozen);

    Release();
    h.RunSeconds(1.5f);
    // Behind the car along the viewing direction and above it, as the fixed heading puts it.
    Vector3 want = carPosition() + rig().rotation() * Vector3::up() * cam().height -
                   rig().rotation() * Vector3::forward() * 14.0f;
    EXPECT_LT((rig().position() - want).magnitude(), 3.0f);
    EXPECT_LT(rig().position().x, frozen.x - 20.0f);  // it followed the car down the lane
    Vector3 e = rig().eulerAngles();
    EXPECT_NEAR(Mathf::DeltaAngle(e.y, -90.0f), 0.0f, 0.5f);
}

TEST_F(ChaseCameraTest, FieldOfViewFollowsTheSpeedFigure) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    C_CarController::instance->speed = 100;
    Camera& camera = *cam().camera();
    float fov = camera.fieldOfView;
    h.FixedSteps(1);
    EXPECT_FLOAT_EQ(cam().targetFOV, 70.0f);  // halfway from 50 to 90
    EXPECT_NEAR(camera.fieldOfView, Mathf::Lerp(fov, 70.0f, 0.02f), 1e-4f);
    C_CarController::instance->speed = 400;
    h.FixedSteps(1);
    EXPECT_FLOAT_EQ(cam().targetFOV, 90.0f);
}

TEST_F(ChaseCameraTest, TurningCarDoesNotTurnTheCamera) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    Pull(0, 150);
    Release();
    h.RunSeconds(0.5f);
    C_CarController::instance->transform()->Rotate(Vector3(0, 70, 25));
    h.RunSeconds(0.5f);
    EXPECT_NEAR(Mathf::DeltaAngle(rig().eulerAngles().y, -90.0f), 0.0f, 0.5f);
}

TEST_F(ChaseCameraTest, FinishedGameOrbits) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    C_GameManager::OnGameFinished.Invoke();
    EXPECT_TRUE(cam().canOrbit);
    float before = cam().target()->transform()->eulerAngles().y;
    h.FixedSteps(1);
    h.FixedSteps(50);  // one second of physics steps
    float turned = Mathf::DeltaAngle(before, cam().target()->transform()->eulerAngles().y);
    EXPECT_NEAR(std::fabs(turned), 10.0f, 1.0f);
    h.RunSeconds(5.0f);
    EXPECT_LT(cam().camera()->fieldOfView, 45.0f);  // closing on 30
    C_GameManager::OnGameStarted.Invoke();
    EXPECT_FALSE(cam().canOrbit);
    EXPECT_TRUE(cam().canTrack);
}

}  // namespace
