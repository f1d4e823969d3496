// The walking capsule: stands on ground, slides along walls, climbs low steps, stops at high ones.
#include <gtest/gtest.h>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTestScene.h"
#include "support/Harness.h"

namespace sling::test {
namespace {

// Drives a CharacterController by hand with small Move calls and checks where the capsule ends up.
// SetUp drops the walker in at y = 1.5 over ground whose top is at 0; standing, its centre is at
// about 1. The controller does not fall by itself here, so each test first moves it down until it
// lands.
class CharacterControllerTest : public HarnessTest {
protected:
    void SetUp() override {
        h.NewScene();
        MakeGround();
        walker = GameObject::Create("Walker");
        walker->transform()->SetPosition({0, 1.5f, 0});
        cc = walker->AddComponent<CharacterController>();
    }
    GameObject* walker = nullptr;
    CharacterController* cc = nullptr;
};

TEST_F(CharacterControllerTest, FallsOntoTheGroundAndStands) {
    // Twenty moves ask for 2 units down where 0.5 is enough; the surplus is stopped by the ground.
    for (int i = 0; i < 20; ++i) cc->Move({0, -0.1f, 0});
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(walker->transform()->position().y, 1.0f, cc->skinWidth + 0.01f);
    cc->Move({1, 0, 0});
    EXPECT_NEAR(walker->transform()->position().x, 1.0f, 1e-4f);
    EXPECT_FALSE(cc->isGrounded()) << "a level move touches nothing";
}

TEST_F(CharacterControllerTest, SlidesAlongAWall) {
    MakeBox("Wall", {3, 1, 0}, {1, 4, 20});
    for (int i = 0; i < 10; ++i) cc->Move({0, -0.1f, 0});
    // The wall's near face is at 3 - 0.5 = 2.5, so the centre must stop one radius short of it.
    // The z part of the same move is kept in full.
    const CollisionFlags f = cc->Move({5, 0, 2});
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Sides));
    const Vector3 p = walker->transform()->position();
    EXPECT_LT(p.x, 2.5f - cc->radius + 0.01f) << "stopped at the wall";
    EXPECT_GT(p.x, 1.8f);
    EXPECT_NEAR(p.z, 2.0f, 0.05f) << "the part along the wall still moves";
}

TEST_F(CharacterControllerTest, ClimbsAStepLowerThanStepOffset) {
    struct Case {
        float height;
        bool climbs;
    };
    float z = 0.0f;
    for (const Case& c : {Case{0.2f, true}, Case{0.6f, false}}) {
        z += 10.0f;  // each case on its own strip of ground
        walker->transform()->SetPosition({0, 1.5f, z});
        // Centred at half its height, the step rests on the ground and spans x from 2 to 4.
        MakeBox("Step", {3, c.height / 2, z}, {2, c.height, 4});
        for (int i = 0; i < 10; ++i) cc->Move({0, -0.1f, 0});
        for (int i = 0; i < 15; ++i) {  // to x = 3, the middle of the step
            cc->Move({0.2f, 0, 0});
            // The downward move after each level one keeps the walker on the ground, or on the
            // step once it is up.
            cc->Move({0, -0.1f, 0});
        }
        const float x = walker->transform()->position().x;
        SCOPED_TRACE(c.height);
        if (c.climbs) {
            EXPECT_GT(x, 2.5f);
            EXPECT_NEAR(walker->transform()->position().y, 1.0f + c.height, 0.1f);
        } else {
            EXPECT_LT(x, 2.0f - cc->radius + 0.01f);
        }
    }
}

TEST_F(CharacterControllerTest, GroundProbeDoesNotHitTheWalkersOwnCapsule) {
    for (int i = 0; i < 10; ++i) cc->Move({0, -0.1f, 0});
    // The walk camera's probe: from 0.1 above the body's position, 0.2 down; it starts inside the capsule.
    RaycastHit hit;
    // With the centre near y = 1 the short ray ends around 0.9, still inside the capsule, so a hit
    // could only be the walker itself. The long one ends near -0.9, past the ground.
    const Vector3 origin = walker->transform()->position() + Vector3(0, 0.1f, 0);
    EXPECT_FALSE(Physics::Raycast(origin, {0, -1, 0}, hit, 0.2f));
    EXPECT_TRUE(Physics::Raycast(origin, {0, -1, 0}, hit, 2.0f));
    EXPECT_NE(hit.collider, cc);
}

}  // namespace
}  // namespace sling::test
