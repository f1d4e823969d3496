// Rigid bodies: resting, kinematic switching, frozen rotation, force timing and drag.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsTestScene.h"
#include "support/Harness.h"

namespace sling::test {
namespace {

// Drives single rigid bodies through a counted number of fixed steps and compares their pose and
// velocity with values worked out by hand. Each test builds its bodies in a fresh scene, sets
// fields such as gravity, drag or constraints, applies forces, then steps through the harness. The
// expected numbers assume a step of 0.02 s and a velocity update that comes before the position
// update. Many tests switch gravity off so that the force under test is the only thing that moves
// the body.
class RigidbodyTest : public HarnessTest {
protected:
    void SetUp() override { h.NewScene(); }
};

TEST_F(RigidbodyTest, BoxFallsOntoTheGroundAndRestsOnIt) {
    MakeGround();
    GameObject* box = MakeBox("Box", {0, 3, 0}, {1, 1, 1}, 2.0f);
    Rigidbody* rb = box->GetComponent<Rigidbody>();
    // Half a second of free fall drops the box by about 1.28, to y = 1.72, still clear of the
    // ground. The next 175 steps leave time to land and settle with its centre half a box height,
    // 0.5, above the ground.
    h.FixedSteps(25);
    EXPECT_LT(box->transform()->position().y, 2.5f) << "the box should be falling";
    h.FixedSteps(175);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.05f);
    const Quaternion r = box->transform()->rotation();
    EXPECT_NEAR(Quaternion::Angle(r, Quaternion::identity()), 0.0f, 1.0f) << "a flat landing stays flat";
}

TEST_F(RigidbodyTest, BodyWithoutColliderFallsFreely) {
    GameObject* g = GameObject::Create("Piece");
    g->transform()->SetPosition({0, 10, 0});
    g->AddComponent<Rigidbody>();
    h.FixedSteps(50);  // one second
    // Semi-implicit Euler: y = 10 - g·h²·n(n+1)/2.
    const float hstep = Time::fixedDeltaTime();
    // Velocity is updated first, so step k moves the body by g·h²·k, and the sum over 50 steps is
    // 1275·g·h², about 5.003. The continuous formula g·t²/2 gives 4.905, which the 1e-3 tolerance
    // would reject.
    const float expected = 10.0f - 9.81f * hstep * hstep * 50 * 51 / 2;
    EXPECT_NEAR(g->transform()->position().y, expected, 1e-3f);
    EXPECT_NEAR(g->GetComponent<Rigidbody>()->velocity().y, -9.81f, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicBodyHoldsUntilReleased) {
    MakeGround();
    GameObject* box = MakeBox("Box", {0, 5, 0}, {1, 1, 1}, 1.0f);
    Rigidbody* rb = box->GetComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    h.FixedSteps(30);
    EXPECT_FLOAT_EQ(box->transform()->position().y, 5.0f);
    EXPECT_EQ(rb->velocity(), Vector3::zero());

    // Code moves it; physics follows and leaves it there.
    box->transform()->SetPosition({2, 4, 0});
    h.FixedSteps(10);
    EXPECT_EQ(box->transform()->position(), Vector3(2, 4, 0));

    rb->SetIsKinematic(false);
    // Release starts from zero velocity: ten steps drop the body by g·h²·55, about 0.22, from 4 to
    // 3.78, at a speed near 1.96. Both bounds sit inside those values.
    h.FixedSteps(10);
    EXPECT_LT(box->transform()->position().y, 3.9f);
    EXPECT_LT(rb->velocity().y, -1.0f);

    // Switching back must discard the falling speed gathered above; otherwise the body would drift
    // from the held position or report a velocity.
    rb->SetIsKinematic(true);
    const Vector3 held = box->transform()->position();
    h.FixedSteps(10);
    EXPECT_EQ(box->transform()->position(), held);
    EXPECT_EQ(rb->velocity(), Vector3::zero());
}

TEST_F(RigidbodyTest, CodeWritesMoveDynamicBodiesToo) {
    GameObject* box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, 1.0f);
    // Without gravity nothing but the write moves the box, so its position can be compared
    // exactly. The steps after the write show that the simulation does not put the old pose back.
    box->GetComponent<Rigidbody>()->useGravity = false;
    h.FixedSteps(2);
    box->transform()->SetPosition({5, 1, -3});
    h.FixedSteps(2);
    EXPECT_EQ(box->transform()->position(), Vector3(5, 1, -3));
}

TEST_F(RigidbodyTest, FrozenRotationHoldsUnderAnOffCentrePush) {
    struct Case {
        RigidbodyConstraints constraints;
        bool turns;
    };
    const Case cases[] = {{RigidbodyConstraints::None, true}, {RigidbodyConstraints::FreezeRotation, false}};
    float x = 0.0f;
    for (const Case& c : cases) {
        x += 10.0f;  // each case well clear of the others
        GameObject* box = MakeBox("Box", {x, 10, 0}, {1, 1, 1}, 1.0f);
        Rigidbody* rb = box->GetComponent<Rigidbody>();
        rb->useGravity = false;
        rb->constraints = c.constraints;
        h.FixedSteps(1);
        // The push along z acts 0.5 off centre in both x and y, giving a torque of (2.5, -2.5, 0).
        // Freezing rotation must cancel that torque yet leave the linear part whole: impulse 5 on
        // 1 kg gives 5 units/s in both cases.
        rb->AddForceAtPosition({0, 0, 5}, {x + 0.5f, 10.5f, 0}, ForceMode::Impulse);
        h.FixedSteps(20);
        const float angle = Quaternion::Angle(box->transform()->rotation(), Quaternion::identity());
        SCOPED_TRACE(c.turns ? "free" : "frozen");
        if (c.turns)
            EXPECT_GT(angle, 10.0f);
        else
            EXPECT_NEAR(angle, 0.0f, 1e-3f);
        EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-3f) << "the push still moves it";
    }
}

/// Adds one force from Update, in the frame given.
class PushOnce : public ScriptBehaviour {
    SLING_TYPE(PushOnce, ScriptBehaviour)
public:
    // The counter is raised before it is compared, so pushFrame = 1 means the first Update.
    // Testing for equality makes the push happen once, however many frames follow.
    int frame = 0, pushFrame = 1;
    Vector3 force;
    void Update() override {
        if (++frame == pushFrame) GetComponent<Rigidbody>()->AddForce(force);
    }
};

TEST_F(RigidbodyTest, ForceAddedInUpdateActsInTheNextStep) {
    GameObject* box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, 2.0f);
    Rigidbody* rb = box->GetComponent<Rigidbody>();
    rb->useGravity = false;
    auto* push = box->AddComponent<PushOnce>();
    push->force = {100, 0, 0};
    const float hstep = Time::fixedDeltaTime();
    // A frame as long as one fixed step runs exactly one step, and that step comes before Update.
    // The force therefore waits for the second frame, where it adds 100 / 2 · 0.02 = 1 unit/s. The
    // third frame shows that it is not applied twice.
    h.Frame(hstep);  // step, then Update adds the force
    EXPECT_EQ(rb->velocity(), Vector3::zero()) << "no step has run since the force was added";
    h.Frame(hstep);  // the step applies it over one step
    EXPECT_NEAR(rb->velocity().x, 100.0f / 2.0f * hstep, 1e-4f);
    h.Frame(hstep);  // and it is gone afterwards
    EXPECT_NEAR(rb->velocity().x, 100.0f / 2.0f * hstep, 1e-4f);
}

TEST_F(RigidbodyTest, ForceModesScaleAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectedVelocity;  // after one step, push 10 on a 2 kg body, h = 0.02
    };
    const float hstep = Time::fixedDeltaTime();
    // Two questions separate the modes: is the push divided by mass, and is it multiplied by the
    // step? With 10 on 2 kg at 0.02 s the results are 0.1, 0.2, 5 and 10, so no two modes can be
    // confused.
    const Case cases[] = {{ForceMode::Force, 10.0f / 2.0f * hstep},
                          {ForceMode::Acceleration, 10.0f * hstep},
                          {ForceMode::Impulse, 10.0f / 2.0f},
                          {ForceMode::VelocityChange, 10.0f}};
    float x = 0.0f;
    for (const Case& c : cases) {
        x += 10.0f;
        GameObject* box = MakeBox("Box", {x, 0, 0}, {1, 1, 1}, 2.0f);
        Rigidbody* rb = box->GetComponent<Rigidbody>();
        rb->useGravity = false;
        rb->AddForce({10, 0, 0}, c.mode);
        h.FixedSteps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedVelocity, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST_F(RigidbodyTest, DragFiveSlowsByTheFormula) {
    GameObject* box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, 1.0f);
    Rigidbody* rb = box->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->drag = 5.0f;
    rb->AddForce({10, 0, 0}, ForceMode::VelocityChange);
    const float hstep = Time::fixedDeltaTime();
    float expected = 10.0f;
    for (int n = 1; n <= 20; ++n) {
        h.FixedSteps(1);
        // Drag divides the speed by 1 + drag·h = 1.1 each step, the first included: 10, 9.09,
        // 8.26, down to about 1.49 after 20. Multiplying by 1 - drag·h would give 9.0 at once and
        // fail. The tolerance shrinks with the value to stay relative.
        expected /= 1.0f + 5.0f * hstep;
        ASSERT_NEAR(rb->velocity().x, expected, 1e-4f * expected) << "step " << n;
    }
}

TEST_F(RigidbodyTest, InterpolatedBodyFillsBothPoses) {
    GameObject* box = MakeBox("Box", {0, 10, 0}, {1, 1, 1}, 1.0f);
    Rigidbody* rb = box->GetComponent<Rigidbody>();
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    h.FixedSteps(3);
    Transform* t = box->transform();
    ASSERT_TRUE(t->hasInterpolation());
    // The body is falling, so the older pose must be the higher one. The current pose has to match
    // the transform, which holds the latest simulated position and not a blended one.
    EXPECT_GT(t->previousPose().position.y, t->currentPose().position.y);
    EXPECT_EQ(t->currentPose().position, t->position());
    t->SetPosition({0, 20, 0});
    EXPECT_FALSE(t->hasInterpolation()) << "a write by code clears the blend";
}

TEST_F(RigidbodyTest, ChildCollidersBelongToTheNearestBody) {
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({0, 5, 0});
    Rigidbody* rb = car->AddComponent<Rigidbody>();
    GameObject* part = MakeBox("Bumper", {0, 5, 2}, {1, 1, 1});
    // The second argument keeps the world position, so the part stays 2 units ahead of the car. It
    // was made without a mass and has no body of its own, which is why its collider goes to the
    // car's.
    part->transform()->SetParent(car->transform(), true);
    h.FixedSteps(1);
    EXPECT_EQ(part->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    // The child moves with the body.
    h.FixedSteps(20);
    EXPECT_NEAR(part->transform()->position().y, car->transform()->position().y, 1e-4f);
    EXPECT_LT(car->transform()->position().y, 4.5f);

    // Taken off the car, the part is static geometry again and stays where it was left.
    part->transform()->SetParent(nullptr, true);
    const float left = part->transform()->position().y;
    h.FixedSteps(10);
    EXPECT_EQ(part->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    EXPECT_FLOAT_EQ(part->transform()->position().y, left);
    // The car has fallen for 21 steps when the part comes off, so it is already fast: ten more
    // steps take it about 1.04 further down while the part stays.
    EXPECT_LT(car->transform()->position().y, left - 0.5f);
}

TEST_F(RigidbodyTest, SleepStopsABodyUntilItIsPushed) {
    GameObject* box = MakeBox("Box", {0, 10, 0}, {1, 1, 1}, 1.0f);
    Rigidbody* rb = box->GetComponent<Rigidbody>();
    h.FixedSteps(1);
    // One step has lowered the box by only 0.004, so it sleeps within 0.01 of its start. Ten more
    // steps awake would break that bound.
    rb->Sleep();
    h.FixedSteps(10);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_NEAR(box->transform()->position().y, 10.0f, 0.01f);
    // The push is sideways, so the drop checked below can only come from gravity acting again once
    // the body is awake.
    rb->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    h.FixedSteps(10);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_LT(box->transform()->position().y, 9.9f);
}

TEST_F(RigidbodyTest, ExplosionPushesAwayAndFadesWithDistance) {
    GameObject* near = MakeBox("Near", {2, 0, 0}, {1, 1, 1}, 1.0f);
    GameObject* far = MakeBox("Far", {0, 0, 4}, {1, 1, 1}, 1.0f);
    GameObject* out = MakeBox("Out", {-20, 0, 0}, {1, 1, 1}, 1.0f);
    for (GameObject* g : {near, far, out}) g->GetComponent<Rigidbody>()->useGravity = false;
    h.FixedSteps(1);
    // Falloff is measured to the nearest point of the collider, not its centre: from the centre,
    // Near would get 10·(1 - 2/5) = 6. With 1 kg bodies the impulse equals the speed. Out is 19.5
    // away, beyond the radius of 5, and must get exactly nothing.
    for (GameObject* g : {near, far, out})
        g->GetComponent<Rigidbody>()->AddExplosionForce(10.0f, Vector3::zero(), 5.0f, 0.0f,
                                                        ForceMode::Impulse);
    h.FixedSteps(1);
    const Vector3 vn = near->GetComponent<Rigidbody>()->velocity();
    const Vector3 vf = far->GetComponent<Rigidbody>()->velocity();
    EXPECT_GT(vn.x, 0.0f);
    EXPECT_GT(vf.z, 0.0f);
    // Nearest points at 1.5 and 3.5 units: 10·(1 - 1.5/5) = 7 and 10·(1 - 3.5/5) = 3.
    EXPECT_NEAR(vn.magnitude(), 7.0f, 0.05f);
    EXPECT_NEAR(vf.magnitude(), 3.0f, 0.05f);
    EXPECT_EQ(out->GetComponent<Rigidbody>()->velocity(), Vector3::zero());
}

}  // namespace
}  // namespace sling::test
