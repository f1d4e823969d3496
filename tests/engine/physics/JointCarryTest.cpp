// A part jointed to a body rides with it: neither the body's speed, nor code carrying both of them
// along, nor the step of a landing the body sinks into the ground for loads the joint beyond what
// the landing itself asks. The doors and the bonnet of a car are such parts.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Ref.h"
#include "engine/core/Time.h"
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

TEST_F(JointCarryTest, APartLowInTheBodyStaysOnThroughAHardLanding) {
    // A car's body comes down at 7.5 units/s while running at 20: the step it reaches the ground it
    // sinks 0.09 in before the contact pushes it out. A panel hanging 0.08 above the body's floor
    // crosses the ground in that step; swept on its own it would be held at the ground while the
    // body went on, and its joint would tear it off pulling it back. It rides the body instead.
    MakeGround();
    // The bottom 0.06 above the ground after four steps of 0.15 down, then 0.09 below it.
    GameObject* car = MakeBox("Car", {0, 0.5f + 0.06f + 4 * 0.15f, 0}, {1.8f, 1.0f, 4.0f}, 1500.0f);
    Rigidbody& body = *car->GetComponent<Rigidbody>();
    body.useGravity = false;
    body.constraints = RigidbodyConstraints::FreezeRotation;
    const float mass = 20.0f, strength = 25000.0f;
    const Vector3 hung(0, -0.42f, 0);
    Ref<ConfigurableJoint> j = Panel(car, hung, mass);
    j->breakForce = j->breakTorque = strength;
    j->GetComponent<Rigidbody>()->useGravity = false;
    h.FixedSteps(1);
    ASSERT_NEAR(Time::fixedDeltaTime(), 0.02f, 1e-6f);
    body.AddForce({0, -7.5f, 20.0f}, ForceMode::VelocityChange);
    j->GetComponent<Rigidbody>()->AddForce({0, -7.5f, 20.0f}, ForceMode::VelocityChange);
    float lowest = 1.0f, drift = 0.0f;
    for (int i = 0; i < 25 && j; ++i) {
        h.FixedSteps(1);
        lowest = std::min(lowest, car->transform()->position().y - 0.5f);
        if (j)
            drift = std::max(
                drift,
                (car->transform()->InverseTransformPoint(j->transform()->position()) - hung).magnitude());
    }
    ASSERT_LT(lowest, -0.05f) << "the body sank into the ground for a step";
    ASSERT_TRUE(j) << "the panel came off";
    EXPECT_LT(drift, 0.02f) << "the panel stays where it hangs";
    EXPECT_GT(body.velocity().y, -0.5f) << "the ground stopped the body";
}

TEST_F(JointCarryTest, ABodyPutBackBeforeAWallTakesItsPartsWithIt) {
    // At 150 units/s (3 units a step) a body meeting a thin wall is put back where its sweep meets
    // the wall; the panel on it goes back with it, and keeps its place on the body.
    // The body's front is 0.9 short of the wall after five steps; the sixth would take it 2.1 in.
    MakeBox("Wall", {0, 5, 20}, {10, 10, 0.2f});
    GameObject* car = MakeBox("Car", {0, 5, 2}, {1.8f, 1.0f, 4.0f}, 1000.0f);
    Rigidbody& body = *car->GetComponent<Rigidbody>();
    body.useGravity = false;
    body.constraints = RigidbodyConstraints::FreezeRotation;
    const Vector3 hung(0, 0.3f, 1.2f);
    Ref<ConfigurableJoint> j = Panel(car, hung, 15.0f);
    j->GetComponent<Rigidbody>()->useGravity = false;
    h.FixedSteps(1);
    body.AddForce({0, 0, 150}, ForceMode::VelocityChange);
    j->GetComponent<Rigidbody>()->AddForce({0, 0, 150}, ForceMode::VelocityChange);
    float drift = 0.0f;
    int steps = 0;
    for (; steps < 20; ++steps) {
        h.FixedSteps(1);
        if (body.velocity().z < 100.0f) break;  // the wall's contact answered
        drift = std::max(
            drift, (car->transform()->InverseTransformPoint(j->transform()->position()) - hung).magnitude());
    }
    ASSERT_LT(steps, 20) << "the body met the wall";
    EXPECT_LT(car->transform()->position().z, 20.0f) << "and did not pass it";
    EXPECT_LT(drift, 0.02f) << "the panel stays where it hangs";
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
