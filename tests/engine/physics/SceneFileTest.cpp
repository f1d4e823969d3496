// Physics components as scene files write them: field names, enums by name, nested records.
#include <gtest/gtest.h>

#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsTestScene.h"
#include "support/Harness.h"

namespace sling::test {
namespace {

// Loads a scene from JSON text, then finds its objects by path and checks that values, enum names,
// nested records and body references reached the components. Fields left out of the text must hold
// their defaults. The loaded car is then stepped, first held and then released, to show that the
// components also work together in the simulation.
class PhysicsSceneFileTest : public HarnessTest {};

TEST_F(PhysicsSceneFileTest, ComponentsLoadByFieldName) {
    // The raw string ends at the first closing parenthesis followed by a quote, so the JSON must
    // not contain that pair. The ground is 1 thick and centred at y = -0.5, which puts its top at
    // 0.
    ASSERT_TRUE(h.OpenSceneText(R"({"objects": [
      {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
      {"name": "Car", "transform": {"position": [0, 0.6, 0]},
       "components": [
         {"type": "Rigidbody", "mass": 100, "drag": 0.1, "angularDrag": 0.2, "isKinematic": true,
          "constraints": "FreezeRotation", "interpolation": "Interpolate"},
         {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1.8, 0.5, 4]}],
       "children": [
         {"name": "Wheel", "transform": {"position": [0.8, 0, 1.4]},
          "components": [{"type": "WheelCollider", "radius": 0.35, "suspensionDistance": 0.3,
                          "suspensionSpring": {"spring": 40000, "damper": 5000, "targetPosition": 0.25},
                          "forwardFriction": {"extremumSlip": 0.3, "extremumValue": 1.2, "asymptoteSlip": 0.9,
                                              "asymptoteValue": 0.6, "stiffness": 1}}]},
         {"name": "Door", "transform": {"position": [1, 0.5, 0]},
          "components": [{"type": "Rigidbody", "mass": 20}, {"type": "BoxCollider"},
                         {"type": "ConfigurableJoint", "connectedBody": "Car", "xMotion": "Locked",
                          "yMotion": "Locked", "zMotion": "Locked", "angularYMotion": "Limited",
                          "angularYLimit": {"limit": 70}, "breakForce": 25000, "breakTorque": 25000}]},
         {"name": "Sensor", "components": [{"type": "SphereCollider", "radius": 2, "isTrigger": true}]}]}
    ]})"));
    GameObject* car = GameObject::Find("Car");
    ASSERT_NE(car, nullptr);
    Rigidbody* rb = car->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass, 100.0f);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(rb->interpolation, RigidbodyInterpolation::Interpolate);
    auto* wheel = GameObject::Find("Car/Wheel")->GetComponent<WheelCollider>();
    EXPECT_FLOAT_EQ(wheel->suspensionSpring.spring, 40000.0f);
    EXPECT_FLOAT_EQ(wheel->forwardFriction.extremumValue, 1.2f);
    EXPECT_FLOAT_EQ(wheel->sidewaysFriction.extremumSlip, 0.2f) << "unwritten records keep their defaults";
    auto* joint = GameObject::Find("Car/Door")->GetComponent<ConfigurableJoint>();
    // The file names the body by its object, "Car"; loading has to turn that name into the very
    // Rigidbody found above.
    EXPECT_EQ(joint->connectedBody.Get(), rb);
    EXPECT_EQ(joint->angularYMotion, ConfigurableJointMotion::Limited);
    // This motion is not in the text, so it shows the default beside the Limited value that was
    // read.
    EXPECT_EQ(joint->angularXMotion, ConfigurableJointMotion::Free);
    EXPECT_FLOAT_EQ(joint->angularYLimit.limit, 70.0f);
    auto* sensor = GameObject::Find("Car/Sensor")->GetComponent<SphereCollider>();
    EXPECT_TRUE(sensor->isTrigger);
    // Sensor has no body of its own, so its collider belongs to the one on its parent.
    EXPECT_EQ(sensor->attachedRigidbody(), rb);

    // It simulates: held kinematic, then released onto its wheel (one spring holds 100 kg).
    h.FixedSteps(10);
    EXPECT_FLOAT_EQ(car->transform()->position().y, 0.6f);
    rb->SetIsKinematic(false);
    // The wheel starts at y = 0.6 and reaches 0.3 + 0.35 = 0.65 down, so the ground is in range as
    // soon as the car is released. The single wheel sits off centre; the frozen rotation read from
    // the file keeps its push from tipping the car over.
    h.FixedSteps(50);
    EXPECT_TRUE(wheel->isGrounded());
    EXPECT_NE(joint, nullptr);
}

}  // namespace
}  // namespace sling::test
