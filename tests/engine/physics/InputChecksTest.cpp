// Numbers handed to physics by game code must be finite. A release build refuses a NaN or an
// infinity with one error line naming the object and the call, and the object keeps its state: the
// scene moves exactly as if the call had never been made. A debug build stops at the assertion.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsTestScene.h"
#include "support/Harness.h"

namespace sling::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/// A car driving on the ground, a free box and a door hung on a joint: every kind of checked input.
struct Checked {
    TestCar car;
    Rigidbody* box = nullptr;
    ConfigurableJoint* joint = nullptr;
};

Checked BuildScene() {
    Checked s;
    MakeGround();
    s.car = MakeCar({0, 0.6f, 0});
    for (WheelCollider* w : s.car.wheels) w->motorTorque = 300.0f;
    s.box = MakeBox("Box", {6, 0.5f, 0}, {1, 1, 1}, 2.0f)->GetComponent<Rigidbody>();
    GameObject* door = MakeBox("Door", {-6, 3, 0}, {1, 2, 0.1f}, 10.0f);
    s.joint = door->AddComponent<ConfigurableJoint>();
    s.joint->anchor = {0, 1, 0};
    s.joint->xMotion = s.joint->yMotion = s.joint->zMotion = ConfigurableJointMotion::Locked;
    s.joint->angularYMotion = s.joint->angularZMotion = ConfigurableJointMotion::Locked;
    s.joint->angularXMotion = ConfigurableJointMotion::Limited;
    s.joint->lowAngularXLimit.limit = -40.0f;
    s.joint->highAngularXLimit.limit = 40.0f;
    return s;
}

/// One bad input: what it does, and the object and call the refusal names.
struct BadInput {
    const char* who;   ///< as the line names it
    const char* call;  ///< as the line names it
    std::function<void(Checked&)> apply;
};

std::vector<BadInput> BadInputs() {
    return {
        {"Rigidbody \"Car\"", "AddForce(force)",
         [](Checked& s) {
             s.car.body->AddForce({kNaN, 0, 0});
         }},
        {"Rigidbody \"Car\"", "AddForce(force)",
         [](Checked& s) {
             s.car.body->AddForce({0, kInf, 0}, ForceMode::VelocityChange);
         }},
        {"Rigidbody \"Box\"", "AddRelativeForce(force)",
         [](Checked& s) {
             s.box->AddRelativeForce({0, 0, -kInf});
         }},
        {"Rigidbody \"Box\"", "AddTorque(torque)",
         [](Checked& s) {
             s.box->AddTorque({kNaN, 1, 0});
         }},
        {"Rigidbody \"Box\"", "AddRelativeTorque(torque)",
         [](Checked& s) {
             s.box->AddRelativeTorque({0, kInf, 0}, ForceMode::Impulse);
         }},
        {"Rigidbody \"Box\"", "AddForceAtPosition(position)",
         [](Checked& s) {
             s.box->AddForceAtPosition({0, 100, 0}, {kNaN, 0, 0});
         }},
        {"Rigidbody \"Box\"", "AddExplosionForce(explosionRadius)",
         [](Checked& s) {
             s.box->AddExplosionForce(500.0f, {6, 0, 0}, kNaN);
         }},
        {"Rigidbody \"Box\"", "SetCenterOfMass(localPoint)",
         [](Checked& s) {
             s.box->SetCenterOfMass({0, kInf, 0});
         }},
        {"Rigidbody \"Car\"", "mass = nan", [](Checked& s) { s.car.body->mass = kNaN; }},
        {"Rigidbody \"Box\"", "drag = inf", [](Checked& s) { s.box->drag = kInf; }},
        {"Transform \"Car\"", "SetPosition(position)",
         [](Checked& s) {
             s.car.root->transform()->SetPosition({0, kNaN, 0});
         }},
        {"Transform \"Box\"", "SetRotation(rotation)",
         [](Checked& s) {
             s.box->transform()->SetRotation({0, kNaN, 0, 1});
         }},
        {"Transform \"Box\"", "SetEulerAngles(eulers)",
         [](Checked& s) {
             s.box->transform()->SetEulerAngles({0, kInf, 0});
         }},
        {"WheelCollider \"Car/Wheel0\"", "radius = inf", [](Checked& s) { s.car.wheels[0]->radius = kInf; }},
        {"WheelCollider \"Car/Wheel1\"", "suspensionDistance = nan",
         [](Checked& s) { s.car.wheels[1]->suspensionDistance = kNaN; }},
        {"WheelCollider \"Car/Wheel2\"", "motorTorque = nan",
         [](Checked& s) { s.car.wheels[2]->motorTorque = kNaN; }},
        {"WheelCollider \"Car/Wheel3\"", "brakeTorque = inf",
         [](Checked& s) { s.car.wheels[3]->brakeTorque = kInf; }},
        {"WheelCollider \"Car/Wheel0\"", "suspensionSpring.spring = inf",
         [](Checked& s) { s.car.wheels[0]->suspensionSpring.spring = kInf; }},
        {"WheelCollider \"Car/Wheel1\"", "suspensionSpring.damper = nan",
         [](Checked& s) { s.car.wheels[1]->suspensionSpring.damper = kNaN; }},
        {"ConfigurableJoint \"Door\"", "breakForce = nan", [](Checked& s) { s.joint->breakForce = kNaN; }},
        {"ConfigurableJoint \"Door\"", "breakTorque = nan", [](Checked& s) { s.joint->breakTorque = kNaN; }},
        {"ConfigurableJoint \"Door\"", "anchor = (0, nan, 0)", [](Checked& s) { s.joint->anchor.y = kNaN; }},
        {"ConfigurableJoint \"Door\"", "highAngularXLimit.limit = inf",
         [](Checked& s) { s.joint->highAngularXLimit.limit = kInf; }},
    };
}

#if !SLING_ASSERTS_ENABLED

/// Poses and velocities of everything that moves, step by step.
std::vector<float> Track(Harness& h, Checked& s, const std::function<void(Checked&)>& at10) {
    std::vector<float> track;
    const Transform* moving[] = {s.car.root->transform(), s.box->transform(), s.joint->transform()};
    for (int step = 0; step < 40; ++step) {
        if (step == 1)  // the door swings on its hinge
            s.joint->GetComponent<Rigidbody>()->AddForce({0, 0, 4}, ForceMode::VelocityChange);
        if (step == 10 && at10) at10(s);
        h.FixedSteps(1);
        for (const Transform* t : moving) {
            const Vector3 p = t->position();
            const Quaternion r = t->rotation();
            track.insert(track.end(), {p.x, p.y, p.z, r.x, r.y, r.z, r.w});
        }
        const Vector3 v = s.car.body->velocity();
        track.insert(track.end(), {v.x, v.y, v.z, s.car.wheels[0]->rpm(), s.joint->currentForce().y});
    }
    return track;
}

std::vector<float> RunWith(const std::function<void(Checked&)>& bad, std::vector<LogLine>* log) {
    Harness h(InMemoryPrefs());
    h.NewScene();
    Checked s = BuildScene();
    std::vector<float> track = Track(h, s, bad);
    if (log) *log = h.logLines();
    return track;
}

TEST(PhysicsInputChecks, NaNForceIsRefusedWithOneLineAndTheBodyKeepsItsState) {
    Harness h(InMemoryPrefs());
    h.NewScene();
    GameObject* g = MakeBox("Crate", {0, 2, 0}, {1, 1, 1}, 3.0f);
    Rigidbody* rb = g->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->AddForce({0, 30, 0}, ForceMode::Impulse);  // gathered before the bad call: must survive it
    rb->AddForce({kNaN, 0, 0});
    h.FixedSteps(1);
    ASSERT_EQ(h.Errors().size(), 1u) << h.LogText();
    EXPECT_EQ(h.Errors()[0], "Rigidbody \"Crate\": AddForce(force) refused, not a finite value");
    EXPECT_FLOAT_EQ(rb->velocity().y, 10.0f);  // the impulse alone: 30 N·s on 3 kg
    EXPECT_EQ(rb->velocity().x, 0.0f);
    EXPECT_TRUE(IsFinite(g->transform()->position()));

    // A script repeating the call every frame adds no line; another call on it adds its own.
    for (int i = 0; i < 20; ++i) {
        rb->AddForce({kNaN, 0, 0});
        h.Frame();
    }
    rb->AddTorque({0, kInf, 0});
    EXPECT_EQ(h.Errors().size(), 2u) << h.LogText();
    EXPECT_FLOAT_EQ(rb->velocity().y, 10.0f);
}

TEST(PhysicsInputChecks, EveryEntryPointRefusesAndTheSceneMovesAsWithoutTheCall) {
    const std::vector<float> clean = RunWith(nullptr, nullptr);
    // The clean run moves: the car drives off along z and the door swings on its hinge.
    const size_t last = clean.size() - 26;
    EXPECT_GT(clean[last + 2], clean[2] + 0.05f);
    EXPECT_NE(clean[last + 14 + 3], clean[14 + 3]);
    for (const BadInput& c : BadInputs()) {
        SCOPED_TRACE(std::string(c.who) + " " + c.call);
        std::vector<LogLine> log;
        const std::vector<float> track = RunWith(c.apply, &log);
        std::vector<std::string> errors;
        for (const LogLine& l : log)
            if (l.level == LogLevel::Error) errors.push_back(l.text);
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no line" : errors[0]);
        EXPECT_EQ(errors[0], std::string(c.who) + ": " + c.call + " refused, not a finite value");
        ASSERT_EQ(track.size(), clean.size());
        EXPECT_EQ(std::memcmp(track.data(), clean.data(), clean.size() * sizeof(float)), 0)
            << "the refused input changed the motion";
    }
}

TEST(PhysicsInputChecks, RefusedFieldsGetTheirAcceptedValueBack) {
    Harness h(InMemoryPrefs());
    h.NewScene();
    Checked s = BuildScene();
    h.FixedSteps(2);
    s.car.wheels[0]->radius = kInf;
    s.car.body->mass = kNaN;
    s.joint->breakForce = kNaN;
    h.FixedSteps(1);
    EXPECT_EQ(s.car.wheels[0]->radius, 0.35f);
    EXPECT_EQ(s.car.body->mass, 1500.0f);
    EXPECT_EQ(s.joint->breakForce, Mathf::Infinity);
    EXPECT_FALSE(s.joint->broken());
    // Infinity is a break force of its own (unbreakable), not a fault.
    s.joint->breakForce = kInf;
    h.FixedSteps(1);
    EXPECT_EQ(h.Errors().size(), 3u) << h.LogText();
}

#else  // asserts live: the same calls stop at the assertion

class PhysicsInputDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

std::string Escaped(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (std::strchr("()[]{}.*+?^$|\\", ch)) out += '\\';
        out += ch;
    }
    return out;
}

TEST_F(PhysicsInputDeathTest, NaNForceStopsAtTheAssertion) {
    EXPECT_DEATH(
        {
            Harness h(InMemoryPrefs());
            h.NewScene();
            MakeBox("Crate", {0, 2, 0}, {1, 1, 1}, 3.0f)->GetComponent<Rigidbody>()->AddForce({kNaN, 0, 0});
        },
        "Rigidbody \"Crate\": AddForce\\(force\\) given a value that is not finite");
}

TEST_F(PhysicsInputDeathTest, EveryEntryPointStopsAtTheAssertion) {
    for (const BadInput& c : BadInputs()) {
        SCOPED_TRACE(std::string(c.who) + " " + c.call);
        EXPECT_DEATH(
            {
                Harness h(InMemoryPrefs());
                h.NewScene();
                Checked s = BuildScene();
                h.FixedSteps(2);
                c.apply(s);
                h.FixedSteps(1);
            },
            Escaped(std::string(c.who) + ": " + c.call + " given a value that is not finite"));
    }
}

#endif

}  // namespace
}  // namespace sling::test
