// Ray casts: the nearest hit, starting inside colliders, layer masks and trigger volumes.
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTestScene.h"
#include "support/Harness.h"

namespace sling::test {
namespace {

// Casts rays into small scenes built from boxes and checks which collider the nearest hit reports
// and how far away it is. SetUp opens a fresh scene, so a ray meets just what its own test has
// made. Expected distances come from box centres and sizes. Only the moving-body test runs a
// physics step, so elsewhere a cast must see new or changed colliders at once.
class RaycastTest : public HarnessTest {
protected:
    void SetUp() override { h.NewScene(); }
};

std::shared_ptr<Mesh> CubeMesh() {
    auto m = std::make_shared<Mesh>();
    // Bits 0, 1 and 2 of the index pick the signs of x, y and z: vertex 5 is binary 101, so (0.5,
    // -0.5, 0.5). The triangle list depends on this numbering.
    for (int i = 0; i < 8; ++i)
        m->vertices.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    // Wound clockwise seen from outside (the left-handed convention): faces point out.
    m->subMeshes.push_back({0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                            2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    return m;
}

TEST_F(RaycastTest, NearestHitWithPointNormalAndDistance) {
    GameObject* ground = MakeGround();
    // Far is made first, so taking the first match instead of the nearest would fail. Near's front
    // face is at z = 10 - 1 = 9, Far's at 19.
    MakeBox("Far", {0, 0.5f, 20}, {2, 1, 2});
    GameObject* near = MakeBox("Near", {0, 0.5f, 10}, {2, 1, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, near->GetComponent<Collider>());
    EXPECT_EQ(hit.transform, near->transform());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

    ASSERT_TRUE(Physics::Raycast({3, 5, 3}, {0, -1, 0}, hit, 10.0f));
    EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({3, 5, 3}, {0, -1, 0}, hit, 4.0f)) << "beyond maxDistance";
}

TEST_F(RaycastTest, RayStartingInsideAColliderIgnoresIt) {
    MakeGround();
    struct Case {
        const char* name;
        Collider* (*make)(GameObject*);
    };
    const Case cases[] = {
        {"box", [](GameObject* g) -> Collider* { return g->AddComponent<BoxCollider>(); }},
        {"sphere", [](GameObject* g) -> Collider* { return g->AddComponent<SphereCollider>(); }},
        {"capsule", [](GameObject* g) -> Collider* { return g->AddComponent<CapsuleCollider>(); }},
        {"convex mesh",
         [](GameObject* g) -> Collider* {
             auto* mc = g->AddComponent<MeshCollider>();
             mc->sharedMesh = CubeMesh();
             mc->convex = true;
             return mc;
         }},
        {"mesh",
         [](GameObject* g) -> Collider* {
             auto* mc = g->AddComponent<MeshCollider>();
             mc->sharedMesh = CubeMesh();
             return mc;
         }},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        // Earlier shapes stay in the scene; the spacing keeps them out of later vertical rays.
        x += 10.0f;
        GameObject* g = GameObject::Create(c.name);
        g->transform()->SetPosition({x, 5, 0});
        Collider* collider = c.make(g);
        RaycastHit hit;
        // The ray starts at the shape's centre. In the plain mesh it leaves through the bottom
        // face 0.5 below, so a triangle met from behind must not count, and the ground at y = 0 is
        // hit instead.
        ASSERT_TRUE(Physics::Raycast({x, 5, 0}, {0, -1, 0}, hit)) << c.name;
        EXPECT_NE(hit.collider, collider) << c.name;
        EXPECT_NEAR(hit.distance, 5.0f, 1e-3f) << c.name << ": the ground below";
        // From outside, the same collider is hit.
        ASSERT_TRUE(Physics::Raycast({x, 9, 0}, {0, -1, 0}, hit)) << c.name;
        EXPECT_EQ(hit.collider, collider) << c.name;
    }
}

TEST_F(RaycastTest, LayerMasksChooseWhatIsHit) {
    MakeGround();
    GameObject* wall = MakeBox("Wall", {0, 2, 5}, {4, 4, 1});
    wall->layer = 8;
    RaycastHit hit;
    // Bit n of the mask admits layer n, so 1 << 8 admits the wall and 1 << 0 does not. The ray
    // runs level at y = 2 and never meets the ground.
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit, 100.0f, 1 << 8));
    EXPECT_EQ(hit.transform, wall->transform());
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit, 100.0f, 1 << 0))
        << "the wall's layer is masked out";
    // The ground is 2 units below, so only the mask can cause this miss; the same ray with all
    // layers hits.
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, hit, 100.0f, 0)) << "an empty mask never hits";
    EXPECT_TRUE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, hit, 100.0f, Physics::AllLayers));
}

TEST_F(RaycastTest, TriggerVolumesAreHitAndSaySo) {
    GameObject* volume = MakeBox("Zone", {0, 0, 5}, {4, 4, 1}, 0.0f, true);
    MakeBox("Wall", {0, 0, 10}, {4, 4, 1});
    RaycastHit hit;
    // The trigger's near face is at 5 - 0.5 = 4.5, ahead of the wall's at 9.5. A trigger ends the
    // ray like a solid, so callers must check isTrigger themselves.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, volume->GetComponent<Collider>());
    EXPECT_TRUE(hit.collider->isTrigger);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(RaycastTest, HitsABodyAndNamesIt) {
    GameObject* box = MakeBox("Crate", {0, 0, 5}, {1, 1, 1}, 3.0f);
    // Kinematic, so gravity cannot move the crate during the step below and the second distance
    // comes from SetPosition alone: 8 - 0.5 = 7.5.
    box->GetComponent<Rigidbody>()->SetIsKinematic(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody, box->GetComponent<Rigidbody>());
    // A body moved by code is found where it now is, before any step has run.
    box->transform()->SetPosition({0, 0, 8});
    h.FixedSteps(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

TEST_F(RaycastTest, DisabledCollidersAreNotHit) {
    GameObject* wall = MakeBox("Wall", {0, 0, 5}, {4, 4, 1});
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // Enabled again first, so the inactive object is the sole reason for the last miss.
    wall->GetComponent<BoxCollider>()->SetEnabled(true);
    wall->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

}  // namespace
}  // namespace sling::test
