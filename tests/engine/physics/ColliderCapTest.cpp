// One object puts at most PhysicsWorld::kMaxCollidersPerObject colliders into the world: a hundred
// thousand on one object load, step and unload in a moment, with one error line naming the object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTestScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/Harness.h"

namespace sling::test {
namespace {

constexpr int kCap = PhysicsWorld::kMaxCollidersPerObject;

class Tag : public ScriptBehaviour {
    SLING_TYPE(Tag, ScriptBehaviour)
};

class ColliderCapTest : public HarnessTest {
protected:
    ColliderCapTest() : HarnessTest(InMemoryPrefs()) {}
    void SetUp() override { h.NewScene(); }

    /// Whether the collider is in the physics world (it has a shape there).
    static bool InWorld(const Collider& c) { return c.bounds().extents.x > 0.0f; }
};

TEST_F(ColliderCapTest, AHundredThousandCollidersOnOneObjectStopAtTheCap) {
    GameObject* heap = GameObject::Create("Heap");
    heap->transform()->SetPosition({0, 1, 0});
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 100000; ++i) boxes.push_back(heap->AddComponent<BoxCollider>());
    h.FixedSteps(3);

    ASSERT_EQ(h.Errors().size(), 1u) << h.LogText();
    EXPECT_EQ(h.Errors()[0], "\"Heap\" has more than " + std::to_string(kCap) +
                                 " colliders; the others are left out of physics");
    EXPECT_TRUE(InWorld(*boxes[0]));
    EXPECT_TRUE(InWorld(*boxes[kCap - 1]));
    EXPECT_FALSE(InWorld(*boxes[kCap]));
    EXPECT_FALSE(InWorld(*boxes.back()));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->gameObject(), heap);

    // A place freed by one of the first lets one of the others in; the line is not repeated.
    DestroyImmediate(boxes[0]);
    boxes[kCap]->SetEnabled(false);
    boxes[kCap]->SetEnabled(true);
    boxes[kCap + 1]->SetEnabled(false);
    boxes[kCap + 1]->SetEnabled(true);
    h.FixedSteps(1);
    EXPECT_TRUE(InWorld(*boxes[kCap]));
    EXPECT_FALSE(InWorld(*boxes[kCap + 1]));
    EXPECT_EQ(h.Errors().size(), 1u) << h.LogText();

    DestroyImmediate(heap);
    h.FixedSteps(1);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
}

TEST_F(ColliderCapTest, TheCapCountsCollidersNotComponents) {
    // Many components but few colliders, on a body: every collider is in.
    GameObject* crate = MakeBox("Crate", {0, 5, 0}, {1, 1, 1}, 2.0f);
    for (int i = 0; i < 2 * kCap; ++i) crate->AddComponent<Tag>();
    std::vector<SphereCollider*> spheres;
    for (int i = 0; i < 4; ++i) spheres.push_back(crate->AddComponent<SphereCollider>());
    h.FixedSteps(1);
    for (SphereCollider* s : spheres) EXPECT_TRUE(InWorld(*s));
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();

    // Exactly the cap on one object is still fine.
    GameObject* rack = GameObject::Create("Rack");
    for (int i = 0; i < kCap; ++i) rack->AddComponent<BoxCollider>();
    h.FixedSteps(1);
    EXPECT_TRUE(InWorld(*rack->GetComponents<BoxCollider>().back()));
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
}

}  // namespace
}  // namespace sling::test
