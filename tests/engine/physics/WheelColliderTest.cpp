// The wheel collider, measured: suspension sag, slip against the friction curves, braking, air,
// sub-stepping.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsTestScene.h"
#include "support/Harness.h"

namespace sling::test {
namespace {

constexpr float kG = 9.81f;

class WheelColliderTest : public HarnessTest {
protected:
    void SetUp() override { h.NewScene(); }

    /// A car standing on flat ground, settled.
    TestCar SettledCar(const CarSettings& s = {}) {
        MakeGround();
        TestCar car = MakeCar({0, s.radius + s.suspensionDistance - 0.05f, 0}, s);
        h.FixedSteps(150);
        return car;
    }

    static void SetTorques(TestCar& car, float motor, float brake) {
        for (WheelCollider* w : car.wheels) {
            w->motorTorque = motor;
            w->brakeTorque = brake;
        }
    }

    struct Drive {
        float slip, acceleration, load, speed;
    };
    /// Drives from rest with `torque` on every wheel for `seconds`, then measures over 0.2 s.
    Drive DriveFor(TestCar& car, float torque, float seconds) {
        SetTorques(car, torque, 0.0f);
        h.FixedSteps(static_cast<int>(std::lround(seconds / Time::fixedDeltaTime())));
        const float v0 = car.body->velocity().z;
        const int n = 10;
        h.FixedSteps(n);
        const float v1 = car.body->velocity().z;
        WheelHit hit;
        EXPECT_TRUE(car.wheels[0]->GetGroundHit(hit));
        return {hit.forwardSlip, (v1 - v0) / (n * Time::fixedDeltaTime()), hit.force, v1};
    }
};

TEST_F(WheelColliderTest, StaticSagIsWeightOverStiffness) {
    const CarSettings s;
    TestCar car = SettledCar(s);
    for (WheelCollider* w : car.wheels) ASSERT_TRUE(w->isGrounded());
    // Each wheel carries a quarter of the car: compression = m·g / k.
    const float expected = s.mass / 4.0f * kG / s.spring;
    const float top = car.root->transform()->position().y;  // the wheel travel starts at the root's height
    const float compression = s.suspensionDistance + s.radius - top;
    EXPECT_NEAR(compression, expected, 0.02f * expected);
    WheelHit hit;
    ASSERT_TRUE(car.wheels[2]->GetGroundHit(hit));
    EXPECT_NEAR(hit.force, s.mass / 4.0f * kG, 0.02f * s.mass / 4.0f * kG);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.forwardSlip, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.sidewaysSlip, 0.0f, 1e-3f);
}

TEST_F(WheelColliderTest, TargetPositionRaisesTheRestPoint) {
    CarSettings s;
    s.targetPosition = 0.5f;
    TestCar car = SettledCar(s);
    const float compression = s.suspensionDistance + s.radius - car.root->transform()->position().y;
    const float expected = 0.5f * s.suspensionDistance + s.mass / 4.0f * kG / s.spring;
    EXPECT_NEAR(compression, expected, 0.02f * expected);
}

TEST_F(WheelColliderTest, ForwardSlipFollowsTheFrictionCurve) {
    struct Case {
        float torque;
        bool pastPeak;  // more torque than the tyre can pass: the wheel spins up to the asymptote
    };
    const Case cases[] = {{300.0f, false}, {800.0f, false}, {4000.0f, true}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.torque);
        x += 20.0f;
        if (x == 20.0f) MakeGround();
        TestCar car = MakeCar({x, 0.6f, 0});
        h.FixedSteps(100);
        const Drive d = DriveFor(car, c.torque, 1.0f);
        EXPECT_LT(d.slip, 0.0f) << "accelerating slip is negative";
        const WheelFrictionCurve& curve = car.wheels[0]->forwardFriction;
        // Four tyres push the car: each gives curve(slip) × load.
        const float tyreForce = car.body->mass * d.acceleration / 4.0f;
        EXPECT_NEAR(curve.Evaluate(d.slip) * d.load, tyreForce, 0.03f * tyreForce);
        if (c.pastPeak) {
            EXPECT_GT(-d.slip, curve.asymptoteSlip);
            EXPECT_NEAR(d.acceleration, curve.asymptoteValue * kG, 0.05f * curve.asymptoteValue * kG);
        } else {
            EXPECT_LT(-d.slip, curve.extremumSlip);
            // Below the peak nearly all the torque reaches the road: F ≈ T / r less the wheel's spin-up.
            EXPECT_NEAR(tyreForce, c.torque / car.wheels[0]->radius,
                        0.05f * c.torque / car.wheels[0]->radius);
        }
        car.root->SetActive(false);
    }
}

TEST_F(WheelColliderTest, HalfStiffnessSlipsMoreAtTheSameTorque) {
    MakeGround();
    float slips[2];
    const float stiffness[2] = {1.0f, 0.5f};
    for (int i = 0; i < 2; ++i) {
        TestCar car = MakeCar({20.0f * i, 0.6f, 0});
        for (WheelCollider* w : car.wheels) {
            w->forwardFriction.stiffness = stiffness[i];
            w->sidewaysFriction.stiffness = stiffness[i];
        }
        h.FixedSteps(100);
        slips[i] = DriveFor(car, 300.0f, 1.0f).slip;
        car.root->SetActive(false);
    }
    EXPECT_LT(slips[1], 1.5f * slips[0]) << "more (negative) slip with the softer tyre";
    // Same tyre force from half the grip: curve(s1)/2 = curve(s0).
    const WheelFrictionCurve full;
    WheelFrictionCurve half;
    half.stiffness = 0.5f;
    EXPECT_NEAR(half.Evaluate(slips[1]), full.Evaluate(slips[0]), 0.03f * full.Evaluate(slips[0]));
}

TEST_F(WheelColliderTest, SidewaysSlipOnATenDegreeSlopeHoldsTheCar) {
    const float angle = 10.0f;
    const Quaternion tilt = Quaternion::Euler(0, 0, angle);
    GameObject* slope = MakeBox("Slope", {0, -0.5f, 0}, {200, 1, 200});
    slope->transform()->SetRotation(tilt);
    const Vector3 up = tilt * Vector3::up();
    TestCar car = MakeCar(up * 0.6f, {}, tilt);
    SetTorques(car, 0.0f, 5000.0f);
    h.FixedSteps(250);
    // Across the slope each tyre must hold its share of m·g·sin θ with a load of m·g·cos θ.
    const float need = std::tan(angle * Mathf::Deg2Rad);
    const WheelFrictionCurve& curve = car.wheels[0]->sidewaysFriction;
    for (WheelCollider* w : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(curve.Evaluate(hit.sidewaysSlip), need, 0.05f * need);
        EXPECT_NEAR(hit.forwardSlip, 0.0f, 1e-3f);
    }
    // The grip is the friction curve's, so the car creeps at slip × 1 unit/s: slowly.
    EXPECT_LT(car.body->velocity().magnitude(), 0.05f);
}

TEST_F(WheelColliderTest, BrakeTorqueStopsTheCar) {
    TestCar car = SettledCar();
    car.body->AddForce({0, 0, 10}, ForceMode::VelocityChange);
    h.FixedSteps(1);
    const float start = car.root->transform()->position().z;
    SetTorques(car, 0.0f, 3000.0f);
    h.FixedSteps(150);
    EXPECT_NEAR(car.body->velocity().magnitude(), 0.0f, 0.05f);
    const float travelled = car.root->transform()->position().z - start;
    // Locked wheels slide at the asymptote's grip (0.5 g): about v² / g = 10 units.
    EXPECT_GT(travelled, 4.5f);
    EXPECT_LT(travelled, 11.0f);
    for (WheelCollider* w : car.wheels) EXPECT_EQ(w->rpm(), 0.0f);
}

TEST_F(WheelColliderTest, WheelInTheAirHasNoContactAndSpinsFreely) {
    MakeGround();
    TestCar car = MakeCar({0, 50, 0});
    SetTorques(car, 100.0f, 0.0f);
    h.FixedSteps(10);
    for (WheelCollider* w : car.wheels) {
        WheelHit hit;
        EXPECT_FALSE(w->GetGroundHit(hit));
        EXPECT_FALSE(w->isGrounded());
        EXPECT_GT(w->rpm(), 0.0f) << "the motor spins a wheel that has no road";
    }
}

TEST_F(WheelColliderTest, OneAndFiveSubstepsReachTheSameSteadyState) {
    MakeGround();
    Drive d[2];
    const int steps[2] = {1, 5};
    for (int i = 0; i < 2; ++i) {
        CarSettings s;
        s.substeps = steps[i];
        TestCar car = MakeCar({20.0f * i, 0.6f, 0}, s);
        h.FixedSteps(100);
        d[i] = DriveFor(car, 800.0f, 1.0f);
        car.root->SetActive(false);
    }
    EXPECT_NEAR(d[0].slip, d[1].slip, 0.05f * std::fabs(d[1].slip));
    EXPECT_NEAR(d[0].speed, d[1].speed, 0.05f * d[1].speed);
    EXPECT_NEAR(d[0].acceleration, d[1].acceleration, 0.05f * d[1].acceleration);
}

TEST_F(WheelColliderTest, WheelRaysNeverHitTheirOwnCar) {
    GameObject* ground = MakeGround();
    TestCar car = MakeCar({0, 0.6f, 0});
    // A bumper right under the wheels, part of the car.
    GameObject* bumper = MakeBox("Bumper", {0, 0.2f, 0}, {3, 0.1f, 5});
    bumper->transform()->SetParent(car.root->transform(), true);
    h.FixedSteps(100);
    WheelHit hit;
    ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
    EXPECT_NE(hit.collider, bumper->GetComponent<Collider>());
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
}

TEST_F(WheelColliderTest, FrictionCurveShape) {
    const WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    struct Case {
        float slip, value;
    };
    const Case cases[] = {{0.0f, 0.0f},  {0.2f, 0.75f}, {0.4f, 1.0f}, {-0.4f, 1.0f},
                          {0.6f, 0.75f}, {0.8f, 0.5f},  {3.0f, 0.5f}};
    for (const Case& k : cases) EXPECT_NEAR(c.Evaluate(k.slip), k.value, 1e-5f) << k.slip;
    WheelFrictionCurve soft = c;
    soft.stiffness = 0.5f;
    EXPECT_NEAR(soft.Evaluate(0.4f), 0.5f, 1e-6f);
}

}  // namespace
}  // namespace sling::test
