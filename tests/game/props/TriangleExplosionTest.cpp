// The triangle explosion: a prop touched by the car bursts into one two-sided piece per triangle,
// each thrown out by a blast of random strength at a random point near the prop's centre and gone
// within 0.7 s; the prop hides at once and goes a second later. Pieces keep the prop's scale, and a
// sub-mesh without a material of its own draws with the first.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "game/props/TriangleExplosion.h"
#include "support/Harness.h"

using namespace sling;

namespace {

class TriangleExplosionTest : public test::HarnessTest {
protected:
    void SetUp() override { h.NewScene(); }

    /// A crate prop high in the air (nothing for its pieces to land on): a box mesh of 12 triangles,
    /// one material, a trigger box and the explosion.
    GameObject* Crate(Vector3 position = {0, 20, 0}, Quaternion rotation = Quaternion::identity(),
                      Vector3 scale = Vector3::one()) {
        GameObject* g = GameObject::Create("Crate");
        g->transform()->SetPositionAndRotation(position, rotation);
        g->transform()->SetLocalScale(scale);
        g->AddComponent<MeshFilter>()->sharedMesh = Primitives::Box({1, 1, 1});
        material = std::make_shared<Material>();
        material->name = "crate";
        g->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        auto* box = g->AddComponent<BoxCollider>();
        box->isTrigger = true;
        explosion = g->AddComponent<TriangleExplosion>();
        return g;
    }

    /// A body tagged `tag` dropped into the prop's trigger volume from just above it.
    void Touch(GameObject* prop, const char* tag) {
        GameObject* car = GameObject::Create("Car");
        car->tag = tag;
        car->transform()->SetPosition(prop->transform()->position() + Vector3(0, 0.2f, 0));
        car->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        car->AddComponent<Rigidbody>()->SetIsKinematic(true);
    }

    /// The pieces now in the scene, in the order they were made.
    static std::vector<GameObject*> Pieces() {
        std::vector<GameObject*> out;
        for (const auto& root : SceneManager::GetActiveScene().roots())
            if (root->name.rfind("Triangle ", 0) == 0 && !root->isPrefab()) out.push_back(root.get());
        return out;
    }

    /// Fixed steps until the split has made its pieces; false when none came within 1 s.
    bool StepUntilSplit() {
        for (int i = 0; i < 50; ++i) {
            h.FixedSteps(1);
            if (!Pieces().empty()) return true;
        }
        return false;
    }

    std::shared_ptr<Material> material;
    TriangleExplosion* explosion = nullptr;
};

TEST_F(TriangleExplosionTest, ACubeBurstsIntoTwelveTwoSidedPiecesThatFlyApartAndVanish) {
    GameObject* crate = Crate({0, 20, 0}, Quaternion::Euler(0, 30, 0));
    Ref<GameObject> prop = crate;
    const std::shared_ptr<Mesh> source = crate->GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_EQ(source->GetTriangles(0).size(), 36u);
    Touch(crate, "Player");
    ASSERT_TRUE(StepUntilSplit());
    const double splitAt = Time::time();

    std::vector<GameObject*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 12u);
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        GameObject* p = pieces[i];
        EXPECT_EQ(p->name, "Triangle " + std::to_string(i));
        EXPECT_EQ(p->transform()->parent(), nullptr);
        EXPECT_EQ(p->transform()->position(), crate->transform()->position());
        EXPECT_TRUE(Quaternion::Angle(p->transform()->rotation(), crate->transform()->rotation()) < 0.01f);
        ASSERT_NE(p->GetComponent<Rigidbody>(), nullptr);
        ASSERT_NE(p->GetComponent<MeshRenderer>(), nullptr);
        EXPECT_EQ(p->GetComponent<MeshRenderer>()->sharedMaterial(), material);
        const Mesh* m = p->GetComponent<MeshFilter>()->sharedMesh.get();
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->vertices.size(), 3u);
        EXPECT_EQ(m->GetTriangles(0), (std::vector<uint32_t>{0, 1, 2, 2, 1, 0})) << "drawn from both sides";
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t at = source->GetTriangles(0)[i * 3 + k];
            EXPECT_EQ(m->vertices[k], source->vertices[at]);
            EXPECT_EQ(m->normals[k], source->normals[at]);
            EXPECT_EQ(m->uv[k].x, source->uv[at].x);
            EXPECT_EQ(m->uv[k].y, source->uv[at].y);
        }
    }
    EXPECT_FALSE(crate->GetComponent<BoxCollider>()->enabled()) << "it bursts once";
    EXPECT_FALSE(crate->GetComponent<MeshRenderer>()->enabled()) << "the prop hides as it bursts";

    std::vector<Ref<GameObject>> refs(pieces.begin(), pieces.end());
    h.FixedSteps(5);
    // Apart: every piece has moved off the prop's centre, and no two the same way.
    std::vector<Vector3> moved;
    for (const auto& r : refs) {
        ASSERT_TRUE(r);
        moved.push_back(r->transform()->position() - crate->transform()->position());
        EXPECT_GT(moved.back().magnitude(), 0.05f) << r->name;
    }
    for (size_t a = 0; a < moved.size(); ++a)
        for (size_t b = a + 1; b < moved.size(); ++b)
            EXPECT_GT(Vector3::Distance(moved[a], moved[b]), 1e-3f) << a << " and " << b;

    while (Time::time() - splitAt < 0.72) h.FixedSteps(1);
    for (const auto& r : refs) EXPECT_FALSE(r) << "a piece lives at most 0.7 s";
    EXPECT_TRUE(prop) << "the prop itself goes only after a second";
    while (Time::time() - splitAt < 1.05) h.FixedSteps(1);
    EXPECT_FALSE(prop);
}

TEST_F(TriangleExplosionTest, EachPieceDrawsItsBlastOffsetThenStrengthThenLife) {
    GameObject* crate = Crate();
    // The split starts 0.11 s after the touch; nothing else draws in between.
    Touch(crate, "Player");
    Random::InitState(2024);
    ASSERT_TRUE(StepUntilSplit());
    const double splitAt = Time::time();
    std::vector<GameObject*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 12u);

    struct Draws {
        Vector3 offset;
        int strength;
        float life;
    };
    Random::InitState(2024);
    std::vector<Draws> expected;
    for (size_t i = 0; i < pieces.size(); ++i) {
        Draws d;
        d.offset.x = Random::Range(-0.1f, 0.1f);
        d.offset.y = Random::Range(0.0f, 0.1f);
        d.offset.z = Random::Range(-0.1f, 0.1f);
        d.strength = Random::Range(30, 1000);
        d.life = 0.2f + Random::Range(0.0f, 0.5f);
        expected.push_back(d);
    }

    // One step of the blast: a piece has no collider, so the blast meets it at its centre, a
    // distance |offset| from the blast's centre, and pushes it away with strength × (1 - d / 5).
    h.FixedSteps(1);
    const float step = Time::fixedDeltaTime();
    std::vector<Ref<GameObject>> refs(pieces.begin(), pieces.end());
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(pieces[i]->name);
        const Draws& d = expected[i];
        const float distance = d.offset.magnitude();
        const Vector3 push =
            (-d.offset / distance) * (static_cast<float>(d.strength) * (1.0f - distance / 5.0f));
        const Vector3 want = push * step + Physics::gravity * step;
        const Vector3 got = pieces[i]->GetComponent<Rigidbody>()->velocity();
        EXPECT_LT(Vector3::Distance(got, want), 1e-3f * want.magnitude() + 1e-3f)
            << "velocity " << got.x << ", " << got.y << ", " << got.z << " wanted " << want.x << ", "
            << want.y << ", " << want.z;
    }

    // Each piece goes at the end of the frame its life runs out in (frames of one step).
    std::map<size_t, double> goneAt;
    while (goneAt.size() < refs.size() && Time::time() - splitAt < 1.0) {
        h.FixedSteps(1);
        for (size_t i = 0; i < refs.size(); ++i)
            if (!refs[i] && !goneAt.count(i)) goneAt[i] = Time::time() - splitAt;
    }
    ASSERT_EQ(goneAt.size(), refs.size());
    for (size_t i = 0; i < refs.size(); ++i)
        EXPECT_NEAR(goneAt[i], expected[i].life, step + 1e-4) << "piece " << i;
}

TEST_F(TriangleExplosionTest, PiecesKeepTheScaledPropsShapeAndAMissingMaterialFallsBackToTheFirst) {
    // Two sub-meshes, one material: the second sub-mesh's pieces draw with the first material.
    GameObject* crate = Crate({4, 20, -3}, Quaternion::Euler(10, 40, 0), {3, 1, 2});
    auto mesh = Primitives::Box({1, 1, 1});
    std::vector<uint32_t> all = mesh->GetTriangles(0);
    mesh->subMeshes = {std::vector<uint32_t>(all.begin(), all.begin() + 6),
                       std::vector<uint32_t>(all.begin() + 6, all.begin() + 15)};
    crate->GetComponent<MeshFilter>()->sharedMesh = mesh;
    explosion->StartCoroutine(explosion->SplitMesh(true));
    ASSERT_TRUE(StepUntilSplit());

    const std::vector<GameObject*> pieces = Pieces();
    const std::vector<std::string> names = {"Triangle 0", "Triangle 1", "Triangle 0", "Triangle 1",
                                            "Triangle 2"};
    ASSERT_EQ(pieces.size(), names.size());
    const Transform* prop = crate->transform();
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i]->name, names[i]) << "numbered within its sub-mesh";
        EXPECT_EQ(pieces[i]->GetComponent<MeshRenderer>()->sharedMaterial(), material);
        const Transform* t = pieces[i]->transform();
        EXPECT_EQ(t->localScale(), prop->lossyScale());
        // Where it starts, each corner stands where the triangle's corner stood on the prop.
        const std::vector<uint32_t>& indices = mesh->subMeshes[i < 2 ? 0 : 1];
        const size_t triangle = i < 2 ? i : i - 2;
        const Mesh& own = *pieces[i]->GetComponent<MeshFilter>()->sharedMesh;
        for (size_t k = 0; k < 3; ++k)
            EXPECT_LT(Vector3::Distance(t->TransformPoint(own.vertices[k]),
                                        prop->TransformPoint(mesh->vertices[indices[triangle * 3 + k]])),
                      1e-4f);
    }
}

TEST_F(TriangleExplosionTest, OnlyTheCarSetsItOff) {
    GameObject* crate = Crate();
    Touch(crate, "Untagged");
    h.RunSeconds(1.5f);
    EXPECT_TRUE(Pieces().empty());
    EXPECT_TRUE(crate->GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(crate->GetComponent<MeshRenderer>()->enabled());
}

TEST_F(TriangleExplosionTest, APropWithoutAMeshMakesNoPiecesAndStillGoesUnlessKept) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "kept");
        GameObject* bare = GameObject::Create("Bare");
        bare->AddComponent<BoxCollider>()->isTrigger = true;
        auto* e = bare->AddComponent<TriangleExplosion>();
        Ref<GameObject> ref = bare;
        e->StartCoroutine(e->SplitMesh(destroy));
        h.RunSeconds(0.5f);
        EXPECT_TRUE(Pieces().empty());
        ASSERT_TRUE(ref);
        EXPECT_FALSE(bare->GetComponent<BoxCollider>()->enabled());
        h.RunSeconds(1.0f);
        EXPECT_EQ(static_cast<bool>(ref), !destroy);
    }
}

}  // namespace
