// Trigger and collision messages: who hears them, how often, and what a contact reports.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsTestScene.h"
#include "support/Harness.h"

namespace sling::test {
namespace {

// Puts boxes on collision courses and reads what their PhysicsRecorder components heard: names for
// trigger enters and exits, full records for collisions. MakeBox with a mass gives a moving body,
// without one a static box, and a final true makes it a trigger. A fixed step is 0.02 s, which
// turns the speeds below into units per step. Recorders are added before the steps that should
// produce messages, and no ground exists unless a test makes it.
class ContactTest : public HarnessTest {
protected:
    void SetUp() override { h.NewScene(); }
};

TEST_F(ContactTest, TriggerEnterAndExitReachBothSidesOnce) {
    GameObject* volume = MakeBox("Volume", {0, 5, 0}, {4, 1, 4}, 0.0f, true);
    GameObject* ball = MakeBox("Ball", {0, 8, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    auto* volumeLog = volume->AddComponent<PhysicsRecorder>();
    auto* ballLog = ball->AddComponent<PhysicsRecorder>();
    h.FixedSteps(100);  // falls through the volume and on
    // The volume's underside is at 4.5, so below 3 the ball has surely left it and the exits are
    // due.
    ASSERT_LT(ball->transform()->position().y, 3.0f);
    EXPECT_EQ(volumeLog->enters, std::vector<std::string>{"Ball"});
    EXPECT_EQ(ballLog->enters, std::vector<std::string>{"Volume"});
    EXPECT_EQ(volumeLog->exits, std::vector<std::string>{"Ball"});
    EXPECT_EQ(ballLog->exits, std::vector<std::string>{"Volume"});
    EXPECT_TRUE(volumeLog->collisions.empty()) << "a volume stops nothing";
}

// A body placed by code has no velocity to find contacts with; the overlap at each new place must
// be enough. The car overlaps the volume while its z is between 8.5 and 11.5, which takes several
// steps, yet it enters once.
TEST_F(ContactTest, KinematicBodyMovedByCodeSetsOffAStaticTrigger) {
    GameObject* volume = MakeBox("Volume", {0, 0, 10}, {2, 2, 2}, 0.0f, true);
    GameObject* car = MakeBox("Car", {0, 0, 0}, {1, 1, 1}, 1.0f);
    car->GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto* volumeLog = volume->AddComponent<PhysicsRecorder>();
    auto* carLog = car->AddComponent<PhysicsRecorder>();
    for (int i = 0; i < 30; ++i) {
        car->transform()->SetPosition({0, 0, i * 0.5f});
        h.FixedSteps(1);
    }
    EXPECT_EQ(volumeLog->enters, std::vector<std::string>{"Car"});
    EXPECT_EQ(carLog->enters, std::vector<std::string>{"Volume"});
    EXPECT_EQ(carLog->exits, std::vector<std::string>{"Volume"});
}

// Disabling a behaviour does not silence its physics messages, whereas the application's pause
// notice does skip disabled ones.
TEST_F(ContactTest, MessagesReachDisabledBehavioursOnActiveObjects) {
    GameObject* volume = MakeBox("Volume", {0, 5, 0}, {4, 1, 4}, 0.0f, true);
    MakeBox("Ball", {0, 6, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    auto* log = volume->AddComponent<PhysicsRecorder>();
    log->SetEnabled(false);
    h.FixedSteps(30);
    EXPECT_EQ(log->enters.size(), 1u);
}

TEST_F(ContactTest, ThinVolumeCrossedAt120UnitsPerSecondIsNotMissed) {
    // Steps of 2.4 units land the ball at x = 0 and 2.4, never inside the 0.5-unit slab at 1..1.5.
    GameObject* slab = MakeBox("Slab", {1.25f, 0, 0}, {0.5f, 4, 4}, 0.0f, true);
    GameObject* ball = MakeBox("Ball", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, 1.0f);
    Rigidbody* rb = ball->GetComponent<Rigidbody>();
    rb->useGravity = false;
    // VelocityChange ignores the mass, so this sets 120 units/s outright. With gravity off the
    // ball keeps to a straight line.
    rb->AddForce({120, 0, 0}, ForceMode::VelocityChange);
    auto* slabLog = slab->AddComponent<PhysicsRecorder>();
    auto* ballLog = ball->AddComponent<PhysicsRecorder>();
    h.FixedSteps(5);
    ASSERT_GT(ball->transform()->position().x, 5.0f);
    EXPECT_EQ(slabLog->enters, std::vector<std::string>{"Ball"});
    EXPECT_EQ(ballLog->enters, std::vector<std::string>{"Slab"});
    // The exit must follow as well, although no step ever ended with the ball inside.
    EXPECT_EQ(slabLog->exits.size(), 1u);
}

TEST_F(ContactTest, TriggerOnABodyMeetsStaticVolumes) {
    // The car's own trigger volume (a child) entering an air zone: both sides hear of it.
    GameObject* zone = MakeBox("Air", {0, 0, 6}, {4, 4, 1}, 0.0f, true);
    GameObject* car = MakeBox("Car", {0, 0, 0}, {1, 1, 1}, 1.0f);
    GameObject* sensor = MakeBox("Sensor", {0, 0, 0}, {1.2f, 1.2f, 1.2f}, 0.0f, true);
    // As a child of the car, the sensor belongs to the car's body, so its trigger messages reach
    // the recorder on the car.
    sensor->transform()->SetParent(car->transform(), true);
    Rigidbody* rb = car->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->AddForce({0, 0, 10}, ForceMode::VelocityChange);
    auto* zoneLog = zone->AddComponent<PhysicsRecorder>();
    auto* carLog = car->AddComponent<PhysicsRecorder>();
    h.FixedSteps(100);
    // The zone hears of the car's box and of its sensor; the car hears of the zone through both.
    std::sort(zoneLog->enters.begin(), zoneLog->enters.end());
    EXPECT_EQ(zoneLog->enters, (std::vector<std::string>{"Car", "Sensor"}));
    EXPECT_EQ(carLog->enters, (std::vector<std::string>{"Air", "Air"}));
}

// The relative velocity is the other side's minus one's own: 0 - 12 = -12 for the box, 12 - 0 = 12
// for the wall. It must be taken before the solver stops the box, or both would read close to
// zero.
TEST_F(ContactTest, ImpactAt12UnitsPerSecondReportsTheVelocityBeforeTheSolve) {
    GameObject* wall = MakeBox("Wall", {5, 0, 0}, {1, 10, 10});
    GameObject* box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, 1.0f);
    Rigidbody* rb = box->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->AddForce({12, 0, 0}, ForceMode::VelocityChange);
    auto* boxLog = box->AddComponent<PhysicsRecorder>();
    auto* wallLog = wall->AddComponent<PhysicsRecorder>();
    // The box's front has 4 units to cover at 0.24 a step, so it arrives after about 17 of the 40
    // steps.
    h.FixedSteps(40);
    ASSERT_EQ(boxLog->collisions.size(), 1u);
    ASSERT_EQ(wallLog->collisions.size(), 1u);
    const Collision& hit = boxLog->collisions[0];
    EXPECT_EQ(hit.gameObject, wall);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.relativeVelocity.x, -12.0f, 0.05f);
    EXPECT_NEAR(hit.relativeVelocity.y, 0.0f, 0.05f);
    ASSERT_FALSE(hit.contacts.empty());
    for (const ContactPoint& p : hit.contacts) {
        EXPECT_NEAR(p.normal.x, -1.0f, 1e-3f) << "from the wall towards the box";
        EXPECT_NEAR(p.point.x, 4.5f, 0.05f) << "on the wall's face";
        EXPECT_EQ(p.otherCollider, wall->GetComponent<Collider>());
    }
    EXPECT_GT(hit.impulse.magnitude(), 5.0f) << "the wall stopped about 12 units/s of a 1 kg box";
    EXPECT_LT(rb->velocity().x, 1.0f);

    // The wall's record is the mirror image: the velocity and the normal change sign, and here the
    // other side does have a body.
    const Collision& seen = wallLog->collisions[0];
    EXPECT_EQ(seen.gameObject, box);
    EXPECT_EQ(seen.rigidbody, rb);
    EXPECT_NEAR(seen.relativeVelocity.x, 12.0f, 0.05f);
    EXPECT_NEAR(seen.contacts[0].normal.x, 1.0f, 1e-3f);
}

TEST_F(ContactTest, FastBodyDoesNotTunnelThroughAThinWall) {
    // 150 units/s is 3 units a step; the wall is 0.2 thick.
    GameObject* wall = MakeBox("Wall", {10, 0, 0}, {0.2f, 10, 10});
    GameObject* car = MakeBox("Car", {0, 0, 0}, {1, 1, 1}, 1.0f);
    Rigidbody* rb = car->GetComponent<Rigidbody>();
    rb->useGravity = false;
    // Checked only at the ends of steps, the car would be at x = 9 with its front at 9.5, then at
    // 12 with its rear at 11.5, and would never touch the wall at 9.9 to 10.1. The path between
    // steps has to be tested too.
    rb->AddForce({150, 0, 0}, ForceMode::VelocityChange);
    auto* log = car->AddComponent<PhysicsRecorder>();
    h.FixedSteps(20);
    EXPECT_LT(car->transform()->position().x, 10.0f) << "stopped on the near side";
    ASSERT_EQ(log->collisions.size(), 1u);
    EXPECT_EQ(log->collisions[0].gameObject, wall);
    EXPECT_NEAR(log->collisions[0].relativeVelocity.x, -150.0f, 0.5f) << "the full speed of the crash";
}

TEST_F(ContactTest, ResolvedContactDoesNotEnterAgain) {
    MakeGround();
    GameObject* box = MakeBox("Box", {0, 2, 0}, {1, 1, 1}, 1.0f);
    auto* log = box->AddComponent<PhysicsRecorder>();
    // Long enough to land, settle and rest. A contact that keeps being resolved must count as one,
    // not as a new hit every step.
    h.FixedSteps(200);
    EXPECT_EQ(log->collisions.size(), 1u);
}

TEST_F(ContactTest, KinematicPiecesHearDynamicHitsButNotEachOther) {
    GameObject* a = MakeBox("PieceA", {0, 0, 0}, {1, 1, 1}, 1.0f);
    GameObject* b = MakeBox("PieceB", {0.9f, 0, 0}, {1, 1, 1}, 1.0f);  // overlapping its neighbour
    a->GetComponent<Rigidbody>()->SetIsKinematic(true);
    b->GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto* logA = a->AddComponent<PhysicsRecorder>();
    GameObject* ball = MakeBox("Ball", {-3, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    ball->GetComponent<Rigidbody>()->useGravity = false;
    // The ball stays still at first, so a record made in these steps could only come from the
    // overlapping neighbour.
    h.FixedSteps(5);
    EXPECT_TRUE(logA->collisions.empty()) << "kinematic neighbours never touch";
    ball->GetComponent<Rigidbody>()->AddForce({5, 0, 0}, ForceMode::VelocityChange);
    // The gap from the ball to the piece is 2.25 units at 0.1 a step, about 23 steps.
    h.FixedSteps(50);
    ASSERT_EQ(logA->collisions.size(), 1u);
    EXPECT_EQ(logA->collisions[0].gameObject, ball);
    EXPECT_NEAR(logA->collisions[0].relativeVelocity.magnitude(), 5.0f, 0.05f);
}

}  // namespace
}  // namespace sling::test
