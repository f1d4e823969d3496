// The free-standing follow camera (its viewpoint cycle on C, the line-of-sight shortening, the heading
// smoothing, its two preset views), the fixed rig with its offset cycle, and the chase camera's
// behaviour around them: no car to follow, drawn blended like the car, and the camera-switch views of
// the gameplay scene.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/core/Mathf.h"
#include "engine/core/Reflection.h"
#include "engine/input/KeyCode.h"
#include "game/cameras/C_Camera.h"
#include "game/cameras/CameraFollow.h"
#include "game/cameras/VehicleCamera.h"
#include "game/vehicle/C_CarController.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

class ViewCameraTest : public test::GameSceneTest {
protected:
    /// A camera following "Target" (at the origin, heading +z) with three viewpoints, and a wall 3
    /// behind the look point on the "Obstacle" layer when `wall` is set.
    bool OpenRig(const std::string& mask, bool wall) {
        std::string objects = R"(
          {"name": "Target"},
          {"name": "Views", "children": [
            {"name": "V0", "transform": {"position": [10, 5, 0], "rotation": [0, 90, 0]}},
            {"name": "V1", "transform": {"position": [0, 20, 0], "rotation": [90, 0, 0]}},
            {"name": "V2", "transform": {"position": [-10, 5, 0], "rotation": [0, -90, 0]}}]},
          {"name": "Cam", "components": [{"type": "VehicleCamera", "target": "Target",
            "lineOfSightMask": )" +
                              mask + R"(, "cameraSwitchView": ["Views/V0", "Views/V1", "Views/V2"]}]})";
        if (wall)
            objects += R"(, {"name": "Wall", "layer": "Obstacle", "transform": {"position": [0, 2, -3]},
                 "components": [{"type": "BoxCollider", "size": [20, 20, 0.2]}]})";
        return h.OpenSceneText(R"({"objects": [)" + objects + "]}");
    }
    VehicleCamera& vc() { return *GameObject::Find("Cam")->GetComponent<VehicleCamera>(); }
    Transform& camT() { return *vc().transform(); }
    void PressC() {
        h.KeyDown(static_cast<int>(KeyCode::C));
        h.Frame();
        h.KeyUp(static_cast<int>(KeyCode::C));
        h.Frame();
    }
};

TEST_F(ViewCameraTest, CKeyVisitsEachViewpointThenFollowsAgain) {
    ASSERT_TRUE(OpenRig("[]", false)) << h.lastError();
    h.Frames(5);
    const Vector3 following = camT().position();
    const Vector3 views[] = {{10, 5, 0}, {0, 20, 0}, {-10, 5, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        PressC();
        EXPECT_EQ(vc().Switch, i + 1);
        EXPECT_EQ(camT().position(), views[i]);
    }
    PressC();
    EXPECT_EQ(vc().Switch, 0);
    // Following again at once, at the full distance from the look point; the heading swings back
    // from the last viewpoint's with the smoothing time.
    EXPECT_NEAR((camT().position() - Vector3(0, 2, 0)).magnitude(), 6.0f, 1e-3f);
    h.RunSeconds(5.0f);
    EXPECT_LT((camT().position() - following).magnitude(), 1e-2f);
}

TEST_F(ViewCameraTest, ViewpointRotationBlendsInAtFiveTimesTheFrameTime) {
    ASSERT_TRUE(OpenRig("[]", false)) << h.lastError();
    h.Frame();
    const Quaternion from = camT().rotation();
    const Quaternion view = Quaternion::Euler({0, 90, 0});
    vc().CamSwitch();
    h.Frame();
    EXPECT_LT(Quaternion::Angle(camT().rotation(), Quaternion::Lerp(from, view, 5.0f / 60.0f)), 0.01f);
    EXPECT_GT(Quaternion::Angle(camT().rotation(), view), 80.0f);  // a twelfth of the way from 90
    h.Frames(120);
    EXPECT_LT(Quaternion::Angle(camT().rotation(), view), 0.1f);
}

TEST_F(ViewCameraTest, SitsBehindAndAboveAtItsPitchAndTheLineOfSightShortensIt) {
    struct Case {
        const char* mask;
        bool wall;
        float reach;  ///< distance from the look point
    } cases[] = {
        {"[]", false, 6.0f},  // nothing in the mask: the full distance
        {"[]", true, 6.0f},   // a wall on a layer the mask leaves out
        {"[\"Obstacle\"]", false, 6.0f},
        {"[\"Obstacle\"]", true, 2.9f / std::cos(20.0f * Mathf::Deg2Rad)},  // to the wall's near face
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + (c.wall ? " wall" : ""));
        ASSERT_TRUE(OpenRig(c.mask, c.wall)) << h.lastError();
        h.Frames(3);
        const Vector3 look{0, 2, 0};  // the target's position raised by `height`
        const Vector3 e = camT().eulerAngles();
        EXPECT_NEAR(e.x, 20.0f, 1e-3f);
        EXPECT_NEAR(Mathf::DeltaAngle(e.y, 0.0f), 0.0f, 1e-3f);
        const Vector3 back = camT().rotation() * Vector3::back();
        EXPECT_LT((camT().position() - (look + back * c.reach)).magnitude(), 1e-3f);
    }
}

TEST_F(ViewCameraTest, HeadingTurnsAfterTheTargetWithItsSmoothingTime) {
    ASSERT_TRUE(OpenRig("[]", false)) << h.lastError();
    h.Frames(3);
    GameObject::Find("Target")->transform()->SetEulerAngles({0, 90, 0});
    h.Frame();
    const float first = camT().eulerAngles().y;
    EXPECT_GT(first, 0.01f);  // on its way, from rest...
    EXPECT_LT(first, 2.0f);   // ...so it has hardly moved after one frame
    // One smoothing time in all: a critically damped spring has covered 1 - 3/e^2 of the turn.
    h.RunSeconds(0.6f - 1.0f / 60.0f);
    EXPECT_NEAR(camT().eulerAngles().y, 90.0f * (1.0f - 3.0f * std::exp(-2.0f)), 3.0f);
    h.RunSeconds(5.0f);
    EXPECT_NEAR(camT().eulerAngles().y, 90.0f, 0.1f);
    EXPECT_NEAR(camT().eulerAngles().x, 20.0f, 1e-3f);  // the pitch never follows the target
}

TEST_F(ViewCameraTest, ViewSettersAndSwitchesWorkByNameAsButtonsCallThem) {
    ASSERT_TRUE(OpenRig("[]", false)) << h.lastError();
    const TypeInfo& type = *TypeRegistry::Find("VehicleCamera");
    struct Case {
        const char* op;
        float smooth, distance, height, angle;
    } cases[] = {{"ManViewSet", 0.3f, 2.75f, 1.7f, 18.18f}, {"CarViewSet", 0.3f, 7.13f, 0.97f, 25.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        const OperationInfo* op = type.FindOperation(c.op);
        ASSERT_TRUE(op);
        op->call(&vc(), {});
        EXPECT_FLOAT_EQ(vc().smooth, c.smooth);
        EXPECT_FLOAT_EQ(vc().distance, c.distance);
        EXPECT_FLOAT_EQ(vc().height, c.height);
        EXPECT_FLOAT_EQ(vc().Angle, c.angle);
    }
    // CamSwitch and SwitchView step the same cycle.
    for (const char* name : {"CamSwitch", "SwitchView", "CamSwitch", "SwitchView"})
        type.FindOperation(name)->call(&vc(), {});
    EXPECT_EQ(vc().Switch, 0);
}

TEST_F(ViewCameraTest, WithoutTargetItStaysPut) {
    ASSERT_TRUE(h.OpenSceneText(R"({"objects": [{"name": "Cam", "transform": {"position": [1, 2, 3]},
        "components": [{"type": "VehicleCamera"}]}]})"))
        << h.lastError();
    h.Frames(10);
    PressC();  // no viewpoints: the switch wraps straight back to following nothing
    EXPECT_EQ(vc().Switch, 0);
    EXPECT_EQ(camT().position(), Vector3(1, 2, 3));
}

// ---- CameraFollow ----

TEST_F(ViewCameraTest, FixedRigSitsBehindItsParentAndDrawsAnOffsetEveryFiveSeconds) {
    ASSERT_TRUE(h.OpenSceneText(R"({"objects": [{"name": "Car", "transform": {"position": [5, 0, 5]},
        "children": [{"name": "Rig", "components": [{"type": "CameraFollow", "offsetXrange": 3}]}]}]})"))
        << h.lastError();
    CameraFollow& rig = *GameObject::Find("Car/Rig")->GetComponent<CameraFollow>();
    EXPECT_EQ(rig.transform()->localPosition(), Vector3(0, 6, -20));
    EXPECT_NEAR(rig.transform()->localEulerAngles().x, 22.0f, 1e-3f);

    h.Frames(30);
    EXPECT_EQ(rig.cameraOffset.x, 0.0f);  // nothing before the launch raises the flag
    std::set<float> drawn;
    CameraFollow::Offset = true;  // the stunt car's launch
    h.Frame();
    EXPECT_FALSE(CameraFollow::Offset.value);
    float last = rig.cameraOffset.x;
    drawn.insert(last);
    for (int cycle = 0; cycle < 4; ++cycle) {
        SCOPED_TRACE(cycle);
        h.Frames(299);  // just short of 5 s: no new offset yet
        EXPECT_FALSE(CameraFollow::Offset.value);
        EXPECT_EQ(rig.cameraOffset.x, last);
        h.Frame();  // the wait ends and the late pass of the same frame takes the flag
        EXPECT_FALSE(CameraFollow::Offset.value);
        last = rig.cameraOffset.x;
        drawn.insert(last);
    }
    EXPECT_GE(drawn.size(), 4u);  // a new random offset each time
    for (float x : drawn) {
        EXPECT_GE(x, -3.0f);
        EXPECT_LE(x, 3.0f);
    }
    EXPECT_EQ(rig.transform()->localPosition(), Vector3(0, 6, -20));  // the rig itself stays put
}

// ---- The chase camera around them ----

TEST_F(ViewCameraTest, ChaseCameraWithoutACarSaysSoOnceAndHoldsStill) {
    ASSERT_TRUE(OpenLevel(0, 0, 9)) << h.lastError();  // no car 9: the level spawns none
    ASSERT_FALSE(C_Camera::instance->playerCar);
    const Vector3 rig = C_Camera::instance->transform()->position();
    h.RunSeconds(2.0f);  // 100 physics steps
    EXPECT_EQ(h.CountLogged("C_Camera: no playerCar to follow"), 1) << h.LogText();
    for (const std::string& line : h.Errors()) EXPECT_EQ(line.find("C_Camera"), std::string::npos) << line;
    EXPECT_EQ(C_Camera::instance->transform()->position(), rig);
}

TEST_F(ViewCameraTest, ChaseRigIsDrawnBetweenItsLastTwoStepsAndHeldWhenFrozen) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    Transform& rig = *C_Camera::instance->transform();
    h.RunSeconds(0.5f);
    Pull(0, 150);
    h.Frames(10);
    // Frozen during the pull: both poses the same, so every blend draws it where it is.
    ASSERT_TRUE(rig.hasInterpolation());
    EXPECT_EQ(rig.previousPose().position, rig.currentPose().position);
    Release();
    h.RunSeconds(1.0f);
    ASSERT_TRUE(rig.hasInterpolation());
    EXPECT_EQ(rig.currentPose().position, rig.position());
    EXPECT_GT((rig.currentPose().position - rig.previousPose().position).magnitude(), 0.05f);
    // Half way between the steps is drawn half way.
    const Vector3 mid = (rig.previousPose().position + rig.currentPose().position) * 0.5f;
    const Matrix4x4 m = rig.RenderMatrix(0.5f);
    EXPECT_LT((Vector3(m(0, 3), m(1, 3), m(2, 3)) - mid).magnitude(), 1e-3f);
}

TEST_F(ViewCameraTest, GameplaySceneSwitchesFromTheChaseViewToItsViewsAndBack) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    Transform& rig = *C_Camera::instance->transform();
    Camera& cam = *C_Camera::instance->camera();
    VehicleCamera* views = cam.GetComponent<VehicleCamera>();
    ASSERT_TRUE(views);
    ASSERT_EQ(views->cameraSwitchView.size(), 3u);
    h.Frames(5);
    // Following the rig with no distance or height at the rig's pitch: the chase view as it was.
    EXPECT_LT((cam.transform()->position() - rig.position()).magnitude(), 1e-3f);
    EXPECT_LT(Quaternion::Angle(cam.transform()->rotation(), rig.rotation()), 0.01f);

    for (size_t i = 0; i < 3; ++i) {
        PressC();
        EXPECT_LT((cam.transform()->position() - views->cameraSwitchView[i]->position()).magnitude(), 1e-3f);
    }
    PressC();
    h.RunSeconds(3.0f);
    EXPECT_LT((cam.transform()->position() - rig.position()).magnitude(), 1e-3f);
    EXPECT_LT(Quaternion::Angle(cam.transform()->rotation(), rig.rotation()), 0.05f);
}

}  // namespace
