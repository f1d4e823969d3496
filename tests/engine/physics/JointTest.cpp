// Joints: locked motions hold, freed motions swing within their limits, loads beyond the break
// force or torque tear the joint off.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsTestScene.h"
#include "support/Harness.h"

namespace sling::test {
namespace {

// Each test builds boxes in an empty scene, joints them, runs a fixed number of physics steps,
// then compares poses or the joint's reported loads with a tolerance. LockAll gives the starting
// state, from which a test frees one axis, moves the anchor or lowers the break limits. Without a
// connectedBody the joint holds its part to the world, with one it holds it to that body. Cases
// run in a loop share one scene, so each is built 10 units further along x to keep clear of the
// others.
class JointTest : public HarnessTest {
protected:
    void SetUp() override { h.NewScene(); }

    static ConfigurableJoint* LockAll(GameObject* g) {
        auto* j = g->AddComponent<ConfigurableJoint>();
        j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
        j->angularXMotion = j->angularYMotion = j->angularZMotion = ConfigurableJointMotion::Locked;
        return j;
    }
};

TEST_F(JointTest, LockedJointHoldsItsBodyInPlace) {
    GameObject* door = MakeBox("Door", {0, 5, 0}, {1, 2, 0.1f}, 20.0f);
    LockAll(door);
    // At 0.02 s a step this is 2 s, in which an unheld door would fall about 19.6 units.
    h.FixedSteps(100);
    EXPECT_NEAR(door->transform()->position().y, 5.0f, 0.01f);
    EXPECT_NEAR(Quaternion::Angle(door->transform()->rotation(), Quaternion::identity()), 0.0f, 0.5f);
}

TEST_F(JointTest, JointHoldsAPartToAMovingBody) {
    GameObject* car = MakeBox("Car", {0, 5, 0}, {2, 1, 4}, 100.0f);
    car->GetComponent<Rigidbody>()->useGravity = false;
    GameObject* door = MakeBox("Door", {1.1f, 5, 0}, {0.1f, 1, 1.5f}, 5.0f);
    door->transform()->SetParent(car->transform(), true);
    auto* j = LockAll(door);
    j->connectedBody = car->GetComponent<Rigidbody>();
    // Only the car is pushed, so the joint has to bring the door up to speed. The momentum is then
    // shared, 100 * 10 / 105 = about 9.5 units/s, which still takes the car well past z = 5 in one
    // second.
    car->GetComponent<Rigidbody>()->AddForce({0, 0, 10}, ForceMode::VelocityChange);
    h.FixedSteps(50);
    // The door's drag may turn the car a little; in the car's own frame the door stays put.
    const Vector3 offset = car->transform()->InverseTransformPoint(door->transform()->position());
    EXPECT_NEAR(offset.x, 1.1f, 0.02f);
    EXPECT_NEAR(offset.y, 0.0f, 0.02f);
    EXPECT_NEAR(offset.z, 0.0f, 0.02f);
    EXPECT_GT(car->transform()->position().z, 5.0f);
}

TEST_F(JointTest, FreedMotionSwingsWithinItsLimits) {
    struct Case {
        ConfigurableJointMotion motion;
        float limit;     // degrees either way
        float minSwing;  // it must swing at least this far
        float maxSwing;  // and no further (a locked joint gives a little under the shove)
    };
    // Every case sets the same 30 degree limits, but only Limited may obey them: Free has to pass
    // 45 to show that it ignores them.
    const Case cases[] = {
        {ConfigurableJointMotion::Locked, 30.0f, 0.0f, 5.0f},
        {ConfigurableJointMotion::Limited, 30.0f, 25.0f, 32.0f},
        {ConfigurableJointMotion::Free, 30.0f, 45.0f, 180.0f},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        x += 10.0f;
        // A pendulum hanging one unit below its anchor, pushed sideways so it turns about x.
        GameObject* bob = MakeBox("Bob", {x, 4, 0}, {0.3f, 0.3f, 0.3f}, 1.0f);
        auto* j = LockAll(bob);
        // The anchor is in the bob's own frame, so it lies at (x, 5, 0) in the world, the point
        // the distance check below measures from.
        j->anchor = {0, 1, 0};
        j->angularXMotion = c.motion;
        j->lowAngularXLimit.limit = -c.limit;
        j->highAngularXLimit.limit = c.limit;
        h.FixedSteps(1);
        // A speed of 4 lifts the bob about 16 / (2 * 9.81) = 0.8 units, a swing of nearly 80
        // degrees, enough to reach the limit and to pass 45 when free.
        bob->GetComponent<Rigidbody>()->AddForce({0, 0, 4}, ForceMode::VelocityChange);
        float swing = 0.0f;
        for (int i = 0; i < 100; ++i) {
            h.FixedSteps(1);
            // The peak is kept because the bob swings back, and its last pose could be close to
            // upright. The angle has no sign, so either direction counts.
            swing = std::max(swing, Quaternion::Angle(bob->transform()->rotation(), Quaternion::identity()));
        }
        SCOPED_TRACE(static_cast<int>(c.motion));
        EXPECT_GE(swing, c.minSwing);
        EXPECT_LE(swing, c.maxSwing);
        if (c.motion == ConfigurableJointMotion::Locked) {
            EXPECT_LT(Quaternion::Angle(bob->transform()->rotation(), Quaternion::identity()), 0.5f)
                << "and springs back to where it was locked";
        }
        // Linear motions stay locked: the bob stays one unit from the anchor.
        EXPECT_NEAR(Vector3::Distance(bob->transform()->position(), Vector3(x, 5, 0)), 1.0f, 0.02f);
    }
}

TEST_F(JointTest, BreaksAboveItsForceOrTorqueAndSurvivesBelowBoth) {
    const float mass = 10.0f, g = 9.81f, weight = mass * g;
    struct Case {
        const char* name;
        // With a lever of 1 the torque equals the weight in number, 98.1, so the same 0.8 and 1.25
        // factors serve both limits.
        Vector3 anchor;  // lever 1 from the centre of mass: torque = weight
        float breakForce, breakTorque;
        bool breaks;
    };
    const float inf = Mathf::Infinity;
    const Case cases[] = {
        {"force above", {0, 0, 0}, 0.8f * weight, inf, true},
        {"force below", {0, 0, 0}, 1.25f * weight, inf, false},
        {"torque above", {-1, 0, 0}, inf, 0.8f * weight, true},
        {"torque below", {-1, 0, 0}, inf, 1.25f * weight, false},
        {"both below", {-1, 0, 0}, 1.25f * weight, 1.25f * weight, false},
        {"force above, torque below", {-1, 0, 0}, 0.8f * weight, 1.25f * weight, true},
        {"unbreakable by default", {-1, 0, 0}, inf, inf, false},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 10.0f;
        GameObject* part = MakeBox("Part", {x, 5, 0}, {0.5f, 0.5f, 0.5f}, mass);
        ConfigurableJoint* j = LockAll(part);
        j->anchor = c.anchor;
        j->breakForce = c.breakForce;
        j->breakTorque = c.breakTorque;
        // A break destroys the joint, so from here on it is reached only through this handle,
        // which then tests false; the raw pointer would dangle.
        Ref<ConfigurableJoint> handle = j;
        h.FixedSteps(30);
        if (c.breaks) {
            EXPECT_FALSE(handle) << "a broken joint is gone";
            EXPECT_LT(part->transform()->position().y, 4.5f) << "and its part falls";
        } else {
            ASSERT_TRUE(handle);
            EXPECT_NEAR(part->transform()->position().y, 5.0f, 0.02f);
            EXPECT_NEAR(handle->currentForce().magnitude(), weight, 0.05f * weight);
            const float lever = c.anchor.magnitude();
            // The first tolerance term doesn't depend on the lever, so the case with lever 0 still
            // has about 4.9 of slack around zero.
            EXPECT_NEAR(handle->currentTorque().magnitude(), weight * lever,
                        0.05f * weight + 0.05f * weight * lever);
        }
    }
}

TEST_F(JointTest, MotionsChangedAtRunTimeTakeEffect) {
    GameObject* bob = MakeBox("Bob", {0, 4, 0}, {0.3f, 0.3f, 0.3f}, 1.0f);
    auto* j = LockAll(bob);
    j->anchor = {0, 1, 0};
    h.FixedSteps(1);
    bob->GetComponent<Rigidbody>()->AddForce({0, 0, 4}, ForceMode::VelocityChange);
    h.FixedSteps(20);
    EXPECT_NEAR(Quaternion::Angle(bob->transform()->rotation(), Quaternion::identity()), 0.0f, 1.0f);
    // The same shove that the locked joint has just absorbed must now turn the bob, with the joint
    // component left in place.
    j->angularXMotion = ConfigurableJointMotion::Free;
    bob->GetComponent<Rigidbody>()->AddForce({0, 0, 4}, ForceMode::VelocityChange);
    h.FixedSteps(20);
    EXPECT_GT(Quaternion::Angle(bob->transform()->rotation(), Quaternion::identity()), 20.0f);
}

TEST_F(JointTest, FixedJointHoldsTwoBodiesTogether) {
    GameObject* a = MakeBox("A", {0, 5, 0}, {1, 1, 1}, 1.0f);
    GameObject* b = MakeBox("B", {1.5f, 5, 0}, {1, 1, 1}, 1.0f);
    auto* j = b->AddComponent<FixedJoint>();
    j->connectedBody = a->GetComponent<Rigidbody>();
    // Only one box is pushed, and the half-unit gap between them rules out contact holding them.
    // Unjointed, they would be over 3 units apart after 0.8 s; gravity acts on both alike and
    // cancels out of the distance.
    a->GetComponent<Rigidbody>()->AddForce({0, 3, 2}, ForceMode::VelocityChange);
    h.FixedSteps(40);
    EXPECT_NEAR(Vector3::Distance(a->transform()->position(), b->transform()->position()), 1.5f, 0.02f);
}

}  // namespace
}  // namespace sling::test
