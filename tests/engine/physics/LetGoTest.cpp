// A body that code holds and moves, then lets go (the car on the sling, pulled back and released):
// it starts from rest where it was put, and the parts jointed to it ride along in place while it is
// carried and after it is let go, however fast code was moving it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsTestScene.h"
#include "support/Harness.h"

namespace sling::test {
namespace {

class LetGoTest : public HarnessTest {
protected:
    void SetUp() override { h.NewScene(); }
};

TEST_F(LetGoTest, AKinematicBodyLetGoMidMoveStartsFromRest) {
    // Moved 0.2 a step (10 units/s) and let go right after the last move, or after a still step.
    for (bool still : {false, true}) {
        SCOPED_TRACE(still ? "held still first" : "let go mid-move");
        h.NewScene();
        GameObject* box = MakeBox("Box", {0, 5, 0}, {1, 1, 1}, 100.0f);
        Rigidbody& rb = *box->GetComponent<Rigidbody>();
        rb.useGravity = false;
        rb.SetIsKinematic(true);
        h.FixedSteps(1);
        for (int i = 1; i <= 5; ++i) {
            box->transform()->SetPosition({0.2f * i, 5, 0});
            h.FixedSteps(1);
        }
        if (still) h.FixedSteps(1);
        rb.SetIsKinematic(false);
        h.FixedSteps(10);
        EXPECT_NEAR(rb.velocity().magnitude(), 0.0f, 1e-4f);
        EXPECT_NEAR(box->transform()->position().x, 1.0f, 1e-4f);
    }
}

TEST_F(LetGoTest, APanelRidesInPlaceWhileItsBodyIsCarriedAndAfterItIsLetGo) {
    // A kinematic car moved by code every frame (a drag of the sling) with a panel locked to it: the
    // panel's weight must not pull it down inside the car during the move, and once the car is let go
    // the panel hangs where it belongs.
    const Vector3 hung(0, 0.3f, 1.2f);
    for (int frames : {10, 60}) {
        SCOPED_TRACE(frames);
        h.NewScene();
        GameObject* car = MakeBox("Car", {0, 5, 0}, {1.8f, 1.0f, 4.0f}, 1000.0f);
        Rigidbody& body = *car->GetComponent<Rigidbody>();
        body.useGravity = false;
        body.SetIsKinematic(true);
        GameObject* panel = MakeBox("Panel", {}, {1.0f, 0.05f, 0.6f}, 15.0f);
        panel->transform()->SetParent(car->transform(), false);
        panel->transform()->SetLocalPosition(hung);
        Ref<ConfigurableJoint> j = panel->AddComponent<ConfigurableJoint>();
        j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
        j->angularXMotion = j->angularYMotion = j->angularZMotion = ConfigurableJointMotion::Locked;
        j->connectedBody = &body;
        h.FixedSteps(2);
        float worst = 0.0f;
        for (int i = 1; i <= frames; ++i) {
            car->transform()->SetPosition({10.0f * i / frames, 5, 0});
            h.Frame();
            Vector3 offset = car->transform()->InverseTransformPoint(panel->transform()->position());
            worst = std::max(worst, (offset - hung).magnitude());
        }
        EXPECT_LT(worst, 0.02f) << "the panel sagged inside the car while it was carried";
        body.SetIsKinematic(false);  // at once, as a player lets go of the knob
        h.Frames(30);
        Vector3 offset = car->transform()->InverseTransformPoint(panel->transform()->position());
        EXPECT_NEAR((offset - hung).magnitude(), 0.0f, 0.02f) << "the panel was locked out of place";
        EXPECT_NEAR(car->transform()->position().x, 10.0f, 0.02f) << "the car started from rest";
        ASSERT_TRUE(j) << "the let-go tore the panel off";
    }
}

TEST_F(LetGoTest, AFlyingBodyTurnedByCodeFliesOnWithItsPanel) {
    // A stunt's roll: code turns a flying car a little every frame. The car and its locked panel are
    // both free bodies, so they must keep flying, not be held where the turn found them.
    h.NewScene();
    GameObject* car = MakeBox("Car", {0, 50, 0}, {1.8f, 1.0f, 4.0f}, 1000.0f);
    Rigidbody& body = *car->GetComponent<Rigidbody>();
    body.useGravity = false;
    GameObject* panel = MakeBox("Panel", {}, {1.0f, 0.05f, 0.6f}, 15.0f);
    panel->transform()->SetParent(car->transform(), false);
    panel->transform()->SetLocalPosition({0, 0.3f, 1.2f});
    panel->GetComponent<Rigidbody>()->useGravity = false;
    Ref<ConfigurableJoint> j = panel->AddComponent<ConfigurableJoint>();
    j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
    j->angularXMotion = j->angularYMotion = j->angularZMotion = ConfigurableJointMotion::Locked;
    j->connectedBody = &body;
    h.FixedSteps(2);
    body.AddForce(Vector3(20, 0, 0), ForceMode::VelocityChange);
    panel->GetComponent<Rigidbody>()->AddForce(Vector3(20, 0, 0), ForceMode::VelocityChange);
    h.FixedSteps(1);
    const float start = car->transform()->position().x;
    for (int i = 0; i < 60; ++i) {
        car->transform()->Rotate(Vector3(0, 0, 300) * (1.0f / 60.0f));
        h.Frame();
    }
    EXPECT_NEAR(car->transform()->position().x - start, 20.0f, 2.0f) << "the car was held back by its turn";
    ASSERT_TRUE(j);
    Vector3 offset = car->transform()->InverseTransformPoint(panel->transform()->position());
    EXPECT_NEAR((offset - Vector3(0, 0.3f, 1.2f)).magnitude(), 0.0f, 0.05f) << "the panel came off its place";
}

}  // namespace
}  // namespace sling::test
