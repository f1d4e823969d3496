// A part jointed to a body rides with it: neither the body's speed nor code carrying both of them
// along loads the joint. The doors and the bonnet of a car are such parts.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsTestScene.h"
#include "support/Harness.h"

namespace sling::test {
namespace {

class JointCarryTest : public HarnessTest {
protected:
    void SetUp() override { h.NewScene(); }

    /// A thin panel locked to `body`, nested under it and lying inside its collider.
    static ConfigurableJoint* Panel(GameObject* body, Vector3 localPosition, float mass) {
        GameObject* panel = MakeBox("Panel", {}, {1.0f, 0.05f, 0.6f}, mass);
        panel->transform()->SetParent(body->transform(), false);
        panel->transform()->SetLocalPosition(localPosition);
        auto* j = panel->AddComponent<ConfigurableJoint>();
        j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
        j->angularXMotion = j->angularYMotion = j->angularZMotion = ConfigurableJointMotion::Locked;
        j->connectedBody = body->GetComponent<Rigidbody>();
        return j;
    }
};

TEST_F(JointCarryTest, AFastPartIsNotStoppedByTheBodyItHangsOn) {
    // Moving 0.4 or 0.8 a step, far more than its own thickness, the panel is swept every step; the
    // sweep must not meet the body it is jointed to (the joint says the two do not collide), or it
    // holds the panel back step after step until it hangs off the body's rear face.
    for (float speed : {20.0f, 40.0f}) {
        SCOPED_TRACE(speed);
        h.NewScene();
        // Each case's car runs clear of the one before it.
        GameObject* car = MakeBox("Car", {speed, 5, 0}, {1.8f, 1.0f, 4.0f}, 1000.0f);
        Rigidbody& body = *car->GetComponent<Rigidbody>();
        body.useGravity = false;
        body.constraints = RigidbodyConstraints::FreezeRotation;
        const float mass = 15.0f, weight = mass * 9.81f;
        ConfigurableJoint* j = Panel(car, {0, 0.3f, 1.2f}, mass);
        h.FixedSteps(1);
        body.AddForce({0, 0, speed}, ForceMode::VelocityChange);
        h.FixedSteps(5);  // the start itself loads the joint: the panel is brought up to speed
        float peak = 0.0f;
        for (int i = 0; i < 45; ++i) {
            h.FixedSteps(1);
            peak = std::max(peak, j->currentForce().magnitude());
        }
        EXPECT_GT(car->transform()->position().z, speed * 0.9f);
        Vector3 offset = car->transform()->InverseTransformPoint(j->transform()->position());
        EXPECT_NEAR(offset.z, 1.2f, 0.02f) << "the panel stays where it hangs";
        EXPECT_LT(peak, 1.5f * weight) << "and the joint carries its weight only";
    }
}

TEST_F(JointCarryTest, CarryingABodyAndItsPartsLoadsNoJoint) {
    // A kinematic car moved by code a unit a frame (the sling pull) carries its panel along through
    // the hierarchy; the joint feels the panel's weight and nothing of the move.
    GameObject* car = MakeBox("Car", {0, 5, 0}, {1.8f, 1.0f, 4.0f}, 1000.0f);
    car->GetComponent<Rigidbody>()->SetIsKinematic(true);
    const float mass = 15.0f, weight = mass * 9.81f;
    ConfigurableJoint* j = Panel(car, {0, 0.3f, 1.2f}, mass);
    h.FixedSteps(2);
    float peak = 0.0f;
    for (int i = 1; i <= 20; ++i) {
        car->transform()->SetPosition({static_cast<float>(i), 5, 0});
        h.Frame();
        peak = std::max(peak, j->currentForce().magnitude());
    }
    h.Frames(10);  // and held still
    peak = std::max(peak, j->currentForce().magnitude());
    EXPECT_LT(peak, 1.5f * weight);
    Vector3 offset = car->transform()->InverseTransformPoint(j->transform()->position());
    EXPECT_NEAR((offset - Vector3(0, 0.3f, 1.2f)).magnitude(), 0.0f, 0.02f);
}

}  // namespace
}  // namespace sling::test
