// The destruction component: damage adds up at a point within a radius; at the threshold the prop
// gives way to its fragments.
#include <gtest/gtest.h>

#include "engine/physics/Destructible.h"
#include "engine/physics/PhysicsTestScene.h"
#include "support/Harness.h"

namespace sling::test {
namespace {

// Damages or directly breaks a Destructible prop, then inspects the pieces that replace it.
// ApplyDamage collects damage until the threshold is met, while Initialize breaks the prop at
// once. Either way the prop's object is switched off and pieces() lists what took its place: the
// prepared fragments if there are some, otherwise generated boxes. Breaking happens once; later
// calls leave the pieces as they are.
class DestructibleTest : public HarnessTest {
protected:
    void SetUp() override { h.NewScene(); }
};

TEST_F(DestructibleTest, PropSwapsToItsFragmentsAtTheThreshold) {
    MakeGround();
    GameObject* crate = MakeBox("Crate", {0, 1, 0}, {2, 2, 2});
    auto* d = crate->AddComponent<Destructible>();
    d->damageThreshold = 50.0f;
    std::vector<GameObject*> halves;
    for (float x : {-0.5f, 0.5f}) {
        GameObject* half = MakeBox(x < 0 ? "Left" : "Right", {x, 1, 0}, {1, 2, 2});
        half->transform()->SetParent(crate->transform(), true);
        // The halves wait as inactive children and have no body yet; breaking must supply one.
        half->SetActive(false);
        d->fragments.push_back(half);
        halves.push_back(half);
    }
    h.FixedSteps(1);

    d->ApplyDamage(20.0f, {0, 2, 0}, 1.0f);
    d->ApplyDamage(100.0f, {10, 1, 0}, 2.0f);  // the prop lies outside this hit's radius
    EXPECT_FLOAT_EQ(d->damage(), 20.0f);
    EXPECT_FALSE(d->broken());
    EXPECT_TRUE(crate->activeSelf());

    // The side of the crate is at x = 1, exactly 0.5 from this point, so the distance is taken to
    // the prop's surface and a hit at the very edge of the radius counts. 20 + 30 = 50 meets the
    // threshold, which is enough to break it.
    d->ApplyDamage(30.0f, {1.5f, 1, 0}, 0.5f);
    EXPECT_TRUE(d->broken());
    EXPECT_FALSE(crate->activeSelf());
    ASSERT_EQ(d->pieces().size(), 2u);
    for (GameObject* half : halves) {
        // Being active in the hierarchy requires leaving the crate, because a child of an inactive
        // object stays inactive.
        EXPECT_TRUE(half->activeInHierarchy()) << half->name;
        EXPECT_EQ(half->transform()->parent(), nullptr) << "it no longer hangs on the prop";
        Rigidbody* rb = half->GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_FALSE(rb->isKinematic());
    }
    h.FixedSteps(5);
    // Thrown away from the hit at x = 1.5: the right half further than the left.
    EXPECT_LT(halves[0]->GetComponent<Rigidbody>()->velocity().x, 0.1f);
    EXPECT_LT(halves[1]->GetComponent<Rigidbody>()->velocity().x, 0.0f);
    EXPECT_GT(halves[1]->GetComponent<Rigidbody>()->velocity().magnitude(), 0.5f);

    d->ApplyDamage(1000.0f, {0, 1, 0}, 5.0f);  // a broken prop takes no more
    EXPECT_EQ(d->pieces().size(), 2u);
}

TEST_F(DestructibleTest, PropWithoutFragmentsBreaksIntoBoxesFillingItsBounds) {
    GameObject* crate = MakeBox("Crate", {0, 10, 0}, {2, 2, 2}, 8.0f);
    auto* d = crate->AddComponent<Destructible>();
    d->piecesPerAxis = 2;
    h.FixedSteps(1);
    // Taken before the break, since the crate has a mass and has already been falling for a step.
    const Vector3 centre = crate->transform()->position();
    d->Initialize();
    EXPECT_TRUE(d->broken());
    EXPECT_FALSE(crate->activeSelf());
    // Two pieces along each of three axes make 2 x 2 x 2 = 8, each 2 / 2 = 1 unit wide, with
    // centres half a unit from the middle.
    ASSERT_EQ(d->pieces().size(), 8u);
    Vector3 sum;
    for (size_t i = 0; i < d->pieces().size(); ++i) {
        GameObject* p = d->pieces()[i].Get();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name, "Crate fragment " + std::to_string(i));
        Rigidbody* rb = p->GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_FLOAT_EQ(rb->mass, 1.0f) << "the prop's 8 kg shared out";
        ASSERT_NE(p->GetComponent<BoxCollider>(), nullptr);
        EXPECT_EQ(p->GetComponent<BoxCollider>()->size, Vector3(1, 1, 1));
        ASSERT_NE(p->GetComponent<MeshFilter>(), nullptr);
        const Vector3 local = p->transform()->position() - centre;
        EXPECT_NEAR(std::fabs(local.x), 0.5f, 1e-5f);
        EXPECT_NEAR(std::fabs(local.y), 0.5f, 1e-5f);
        EXPECT_NEAR(std::fabs(local.z), 0.5f, 1e-5f);
        sum += local;
    }
    // With each offset at plus or minus 0.5, the sum vanishes only if every axis has four pieces
    // on each side.
    EXPECT_NEAR(sum.magnitude(), 0.0f, 1e-4f) << "one piece per octant";
    h.FixedSteps(5);
    for (const auto& p : d->pieces()) {
        const Vector3 out = p->transform()->position() - centre;
        EXPECT_GT(Vector3::Dot(p->GetComponent<Rigidbody>()->velocity(), out), 0.0f) << "flying outwards";
    }
}

TEST_F(DestructibleTest, InitializeTwiceBreaksOnce) {
    GameObject* crate = MakeBox("Crate", {0, 10, 0}, {1, 1, 1});
    auto* d = crate->AddComponent<Destructible>();
    d->Initialize();
    // The count is compared with itself, so the test holds whatever the default number of pieces
    // is.
    const size_t pieces = d->pieces().size();
    d->Initialize();
    EXPECT_EQ(d->pieces().size(), pieces);
}

}  // namespace
}  // namespace sling::test
