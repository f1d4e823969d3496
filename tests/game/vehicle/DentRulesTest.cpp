// The dent arithmetic: which contacts dent, how far a vertex moves with its distance from the
// contact point, the wrinkle, the limit every vertex stays within, the normals and bounds that
// follow the moved vertices, and the quick dent against the dent done the plain way on a car body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/Mesh.h"
#include "engine/core/MeshAssets.h"
#include "engine/core/Quaternion.h"
#include "game/vehicle/CrashDamage.h"

using sling::Mesh;
using sling::Quaternion;
using sling::Vector3;

namespace {

Vector3 Direction(float degreesFromNormal) {
    float a = degreesFromNormal * 3.14159265f / 180.0f;
    return {std::sin(a), 0.0f, -std::cos(a)};  // against the normal (0, 0, 1) at the given angle
}

TEST(DentRules, WhichContactsDent) {
    const Vector3 up(0, 1, 0), side(0, 0, 1);
    struct Case {
        const char* name;
        Vector3 relativeVelocity, up, normal;
        bool dents;
        float c;
    };
    const Case cases[] = {
        // Landing flat on the wheels or on the roof weakens the impact to nothing, whatever the speed.
        {"flat landing", {0, -40, 0}, up, up, false, 0.0f},
        {"flat landing, forward speed too", {-25, -9, 0}, up, up, false, 0.0f},
        {"on the roof", {0, 30, 0}, up, -up, false, 0.0f},
        // Straight into a wall on the car's side: nothing weakened, all of it into the surface.
        {"side impact at 12", {0, 0, -12}, up, side, true, 1.0f},
        {"side impact at 5", {0, 0, -5}, up, side, true, 1.0f},
        {"side impact at 4.9", {0, 0, -4.9f}, up, side, false, 1.0f},
        // A glancing contact at 80 degrees to the normal puts only cos 80 = 0.17 of it into the
        // surface: it dents only from 5 / 0.17 = 28.8 on.
        {"glancing at 28", Direction(80) * 28.0f, up, side, false, 0.1736f},
        {"glancing at 30", Direction(80) * 30.0f, up, side, true, 0.1736f},
        // Half-way between the up axis and the side: the impact is halved first.
        {"45 degree slope at 12", {0, -12, 0}, up, Vector3(0, 1, 1).normalized(), false, 0.7071f},
        {"no relative velocity", {0, 0, 0}, up, side, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DentTest t = TestDent(c.relativeVelocity, c.up, c.normal);
        EXPECT_EQ(t.dents, c.dents);
        EXPECT_NEAR(t.c, c.c, 1e-3f);
    }
    DentTest slope = TestDent({0, -12, 0}, up, Vector3(0, 1, 1).normalized());
    EXPECT_NEAR(slope.impact.magnitude(), 12.0f * (1.0f - 0.7071f), 1e-3f);
}

/// A mesh of loose vertices (one triangle per three) for the kernel to push around.
Mesh Points(std::vector<Vector3> at) {
    Mesh m;
    m.vertices = std::move(at);
    while (m.vertices.size() % 3) m.vertices.push_back({9, 9, 9});
    std::vector<uint32_t> tris;
    for (uint32_t i = 0; i < m.vertices.size(); ++i) tris.push_back(i);
    m.SetTriangles(tris, 0);
    m.RecalculateNormals();
    m.RecalculateBounds();
    return m;
}

TEST(DentRules, FalloffWithDistance) {
    // Contact point at the origin, radius 0.5, no wrinkle: each vertex moves by push x f x c with
    // f = (0.5 - d) / 0.5, and one on the radius or beyond stays.
    Mesh m = Points({{0, 0, 0}, {0.25f, 0, 0}, {0, 0.4f, 0}, {0.5f, 0, 0}, {0, 0, 0.7f}, {0, 0, -0.4999f}});
    const std::vector<Vector3> original = m.vertices;
    DentNeighbours around(m);
    const Vector3 push(0, 0, -0.24f), points[] = {{0, 0, 0}};
    int moved = DentMesh(m, original, around, points, push, 0.5f, 0.5f, 0.0f);
    const float expectedF[] = {1.0f, 0.5f, 0.2f, 0.0f, 0.0f, 0.0002f};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        Vector3 shift = m.vertices[i] - original[i];
        EXPECT_NEAR((shift - push * expectedF[i] * 0.5f).magnitude(), 0.0f, 1e-5f);
    }
    EXPECT_EQ(m.vertices[3], original[3]) << "a vertex on the radius is left alone";
    EXPECT_EQ(m.vertices[4], original[4]);
    EXPECT_EQ(moved, 4);
}

TEST(DentRules, WrinkleDependsOnTheVertexAlone) {
    const Vector3 v(0.1f, 0.2f, 0.3f);
    Mesh m = Points({v});
    const std::vector<Vector3> original = m.vertices;
    DentNeighbours around(m);
    const Vector3 points[] = {v};
    DentMesh(m, original, around, points, Vector3::zero(), 1.0f, 0.5f, 1.0f);
    Vector3 wrinkle =
        Vector3(std::sin(1000.0f * v.y), std::sin(1000.0f * v.z), std::sin(1000.0f * v.x)).normalized() /
        500.0f;
    EXPECT_NEAR((m.vertices[0] - v - wrinkle).magnitude(), 0.0f, 1e-6f);
    EXPECT_NEAR((m.vertices[0] - v).magnitude(), 0.002f, 1e-6f);
}

TEST(DentRules, ContactPointsTakeTurnsOnTheMovedVertex) {
    // The second point finds the vertex where the first one pushed it.
    Mesh m = Points({{0, 0, 0}});
    const std::vector<Vector3> original = m.vertices;
    DentNeighbours around(m);
    const Vector3 points[] = {{0, 0, 0}, {0, 0, -0.3f}};
    DentMesh(m, original, around, points, Vector3(0, 0, -0.2f), 1.0f, 0.5f, 0.0f);
    // First: f = 1, to z = -0.2. Second: d = 0.1, f = 0.8, to z = -0.36.
    EXPECT_NEAR(m.vertices[0].z, -0.36f, 1e-5f);
}

TEST(DentRules, RepeatedDentsStopAtTheLimit) {
    Mesh m = Points({{0, 0, 0}, {0.1f, 0, 0}, {0, 0.2f, 0}});
    const std::vector<Vector3> original = m.vertices;
    DentNeighbours around(m);
    const Vector3 points[] = {{0, 0, 0.3f}};
    for (int dent = 0; dent < 40; ++dent) {
        DentMesh(m, original, around, points, Vector3(0, 0, -0.2f), 1.0f, 2.0f, 1.0f);
        for (size_t i = 0; i < original.size(); ++i)
            ASSERT_LE((m.vertices[i] - original[i]).magnitude(), kDentLimit + 1e-5f) << "dent " << dent;
    }
    EXPECT_NEAR((m.vertices[0] - original[0]).magnitude(), kDentLimit, 1e-4f) << "and they get there";
}

TEST(DentRules, AVertexPushedAwayIsStillFoundWhereItIs) {
    // The first dent pushes the vertex half a unit along -z; a second dent 0.4 from where it now is
    // (0.9 from where it was set up) still moves it.
    Mesh m = Points({{0, 0, 0}, {0, 0, 2}, {2, 0, 0}});
    const std::vector<Vector3> original = m.vertices;
    DentNeighbours around(m);
    const Vector3 first[] = {{0, 0, 0.1f}};
    DentMesh(m, original, around, first, Vector3(0, 0, -2), 1.0f, 0.5f, 0.0f);
    ASSERT_NEAR(m.vertices[0].z, -kDentLimit, 1e-5f);
    const Vector3 second[] = {{0, 0, -0.9f}};
    EXPECT_EQ(DentMesh(m, original, around, second, Vector3(0.1f, 0, 0), 1.0f, 0.5f, 0.0f), 1);
    EXPECT_GT(m.vertices[0].x, 0.0f);
}

TEST(DentRules, TheTurnAppliesToTheWholeStep) {
    Mesh m = Points({{0, 0, 0}});
    const std::vector<Vector3> original = m.vertices;
    DentNeighbours around(m);
    const Vector3 points[] = {{0, 0, 0}};
    DentMesh(m, original, around, points, Vector3(0.1f, 0, 0), 1.0f, 0.5f, 0.0f, Quaternion::Euler(0, 90, 0));
    EXPECT_NEAR((m.vertices[0] - Vector3(0, 0, -0.1f)).magnitude(), 0.0f, 1e-5f);
}

/// A bumpy sheet of quads, two sub-meshes, some vertices shared along the seam between them.
Mesh Sheet(int n) {
    Mesh m;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            m.vertices.push_back({x * 0.1f, 0.02f * std::sin(x * 1.3f + z * 0.7f), z * 0.1f});
    std::vector<uint32_t> a, b;
    auto id = [n](int x, int z) { return static_cast<uint32_t>(z * (n + 1) + x); };
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            auto& tris = x < n / 2 ? a : b;
            tris.insert(tris.end(),
                        {id(x, z), id(x, z + 1), id(x + 1, z + 1), id(x, z), id(x + 1, z + 1), id(x + 1, z)});
        }
    m.SetTriangles(a, 0);
    m.SetTriangles(b, 1);
    m.RecalculateNormals();
    m.RecalculateBounds();
    return m;
}

TEST(DentRules, NormalsAndBoundsFollowTheMovedVertices) {
    Mesh m = Sheet(40);
    const std::vector<Vector3> original = m.vertices;
    DentNeighbours around(m);
    // Across the seam of the two sub-meshes and over one edge of the sheet, so the bounds change.
    const Vector3 points[] = {{2.0f, 0, 2.0f}, {2.1f, 0, 2.2f}, {3.9f, 0, 0.1f}, {0.0f, 0, 3.9f}};
    m.ClearDirty();
    const uint64_t version = m.version();
    int moved = DentMesh(m, original, around, points, Vector3(0.05f, -0.3f, 0.02f), 0.9f, 0.5f, 1.0f);
    ASSERT_GT(moved, 50);

    Mesh whole = m;
    whole.RecalculateNormals();
    whole.RecalculateBounds();
    ASSERT_EQ(m.normals.size(), whole.normals.size());
    for (size_t i = 0; i < m.normals.size(); ++i)
        ASSERT_LT((m.normals[i] - whole.normals[i]).magnitude(), 1e-5f)
            << "vertex " << i << " has the normal of the whole-mesh recompute";
    EXPECT_EQ(m.bounds().center, whole.bounds().center);
    EXPECT_EQ(m.bounds().extents, whole.bounds().extents);
    EXPECT_LT(m.bounds().min().y, -0.2f);

    // The renderer is told about every vertex whose position or normal changed.
    EXPECT_GT(m.version(), version);
    for (size_t i = 0; i < m.vertices.size(); ++i)
        if (m.vertices[i] != original[i]) {
            EXPECT_GE(i, m.dirtyFirst());
            EXPECT_LT(i, m.dirtyEnd());
        }
}

TEST(DentRules, ManyDentsKeepTheNormalsOfTheWholeMesh) {
    // Dents all over the sheet, overlapping and pushed both ways: every normal stays what a
    // whole-mesh recompute gives.
    Mesh m = Sheet(30);
    const std::vector<Vector3> original = m.vertices;
    DentNeighbours around(m);
    for (int dent = 0; dent < 60; ++dent) {
        const Vector3 points[] = {{0.1f * (dent % 29), 0, 0.05f * ((dent * 7) % 59)},
                                  {0.1f * ((dent * 3) % 29), 0.1f, 0.1f * (dent % 29)}};
        DentMesh(m, original, around, points, Vector3(0.03f, dent % 2 ? 0.2f : -0.25f, 0), 0.8f, 0.4f, 1.0f);
    }
    Mesh whole = m;
    whole.RecalculateNormals();
    float worst = 0.0f;
    for (size_t i = 0; i < m.normals.size(); ++i)
        worst = std::max(worst, (m.normals[i] - whole.normals[i]).magnitude());
    EXPECT_LT(worst, 1e-5f);
}

TEST(DentRules, AMeshWithoutNormalsGetsThemAll) {
    Mesh m = Sheet(6);
    const std::vector<Vector3> original = m.vertices;
    DentNeighbours around(m);
    m.normals.clear();
    const Vector3 points[] = {{0.3f, 0, 0.3f}};
    DentMesh(m, original, around, points, Vector3(0, -0.1f, 0), 1.0f, 0.5f, 0.0f);
    Mesh whole = m;
    whole.RecalculateNormals();
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    for (size_t i = 0; i < m.normals.size(); ++i)
        EXPECT_LT((m.normals[i] - whole.normals[i]).magnitude(), 1e-5f);
}

TEST(DentRules, AMissOrAnEmptyMeshChangesNothing) {
    Mesh m = Sheet(4);
    const std::vector<Vector3> original = m.vertices;
    DentNeighbours around(m);
    m.ClearDirty();
    const uint64_t version = m.version();
    const Vector3 far[] = {{10, 10, 10}};
    EXPECT_EQ(DentMesh(m, original, around, far, Vector3(0, -1, 0), 1.0f, 0.5f, 1.0f), 0);
    EXPECT_EQ(m.vertices, original);
    EXPECT_EQ(m.version(), version);
    // Set-up positions for fewer vertices than the mesh has: only those are dented.
    const std::vector<Vector3> some(original.begin(), original.begin() + 3);
    const Vector3 first[] = {original[0]};
    EXPECT_EQ(DentMesh(m, some, around, first, Vector3(0, -0.1f, 0), 1.0f, 0.5f, 0.0f), 3);
}

/// The dent done the plain way: every contact point in turn over every vertex, with the library's
/// sine and Vector3's own arithmetic, then the whole mesh's normals and bounds.
void PlainDent(Mesh& m, const std::vector<Vector3>& original, std::span<const Vector3> points, Vector3 push,
               float c, float radius, float randomizeVertices) {
    std::vector<Vector3>& v = m.vertices;
    for (const Vector3& p : points)
        for (size_t i = 0; i < v.size(); ++i) {
            const float d = Vector3::Distance(p, v[i]);
            if (d >= radius) continue;
            const float f = (radius - d) / radius;
            const Vector3 wave(std::sin(1000.0f * v[i].y), std::sin(1000.0f * v[i].z),
                               std::sin(1000.0f * v[i].x));
            v[i] += push * f * c + wave.normalized() * (randomizeVertices / 500.0f);
            const Vector3 off = v[i] - original[i];
            if (off.magnitude() > kDentLimit) v[i] = original[i] + off.normalized() * kDentLimit;
        }
    m.RecalculateNormals();
    m.RecalculateBounds();
}

std::shared_ptr<Mesh> CarBody() {
    const std::string file = "assets/meshes/cars/hatchback/body.mesh.json";
    std::optional<std::string> text = sling::Content::Read(file);
    std::string error;
    return text ? sling::MeshAssets::FromJson(*text, file, error) : nullptr;
}

TEST(DentRules, TheQuickDentIsThePlainDent) {
    // The hatchback's body (2 562 vertices, several sub-meshes): a head-on crash with the four
    // corners of the body collider's front face, then dents at the sides, the roof and the tail,
    // some of them into vertices the first ones moved; and dents all over a sheet.
    struct Dent {
        std::vector<Vector3> points;
        Vector3 push;
        float c, radius;
    };
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        std::vector<Dent> dents;
    };
    const Vector3 nose[] = {
        {0.84f, 0.36f, 1.842f}, {0.84f, 1.42f, 1.842f}, {-0.84f, 1.42f, 1.842f}, {-0.84f, 0.36f, 1.842f}};
    std::vector<Dent> sheetDents;
    for (int d = 0; d < 30; ++d)
        sheetDents.push_back(
            {{{0.1f * (d % 29), 0, 0.05f * ((d * 7) % 59)}, {0.1f * ((d * 3) % 29), 0.1f, 0.1f * (d % 29)}},
             {0.03f, d % 2 ? 0.2f : -0.25f, 0},
             0.8f,
             0.4f});
    const Case cases[] = {
        {"car body",
         CarBody(),
         {{{nose, nose + 4}, {0, 0, -0.24f}, 1.0f, 0.5f},
          {{{0.8f, 0.7f, 1.5f}, {0.85f, 0.6f, 0.2f}}, {-0.3f, 0, 0.05f}, 0.9f, 0.5f},
          {{{0.0f, 1.45f, 0.3f}}, {0, -0.2f, 0}, 0.6f, 0.7f},
          {{{0.0f, 0.8f, 1.9f}, {-0.8f, 0.9f, 1.6f}}, {0, 0, -0.3f}, 1.0f, 0.5f},
          {{{0.0f, 0.6f, -1.95f}}, {0, 0.02f, 0.2f}, 0.4f, 0.3f}}},
        {"sheet", std::make_shared<Mesh>(Sheet(30)), sheetDents},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.mesh);
        Mesh quick = *c.mesh, plain = *c.mesh;
        const std::vector<Vector3> original = c.mesh->vertices;
        DentNeighbours around(quick);
        for (size_t d = 0; d < c.dents.size(); ++d) {
            SCOPED_TRACE(d);
            const Dent& dent = c.dents[d];
            const std::vector<Vector3> before = plain.vertices;
            int moved = DentMesh(quick, original, around, dent.points, dent.push, dent.c, dent.radius, 1.0f);
            PlainDent(plain, original, dent.points, dent.push, dent.c, dent.radius, 1.0f);
            int plainMoved = 0;
            float worst = 0.0f;
            for (size_t i = 0; i < original.size(); ++i) {
                plainMoved += !(plain.vertices[i] == before[i]);
                worst = std::max(worst, (quick.vertices[i] - plain.vertices[i]).magnitude());
            }
            EXPECT_GT(moved, 0);
            EXPECT_EQ(moved, plainMoved);
            EXPECT_LT(worst, 1e-6f);
            EXPECT_LT((quick.bounds().min() - plain.bounds().min()).magnitude(), 1e-6f);
            EXPECT_LT((quick.bounds().max() - plain.bounds().max()).magnitude(), 1e-6f);
        }
        // Every vertex on a triangle with a moved corner has the normal of the whole-mesh recompute,
        // bit for bit; every other vertex keeps the mesh's own.
        Mesh whole = quick;
        whole.RecalculateNormals();
        std::vector<bool> near(original.size(), false);
        for (const auto& tris : quick.subMeshes)
            for (size_t i = 0; i + 2 < tris.size(); i += 3)
                if (!(quick.vertices[tris[i]] == original[tris[i]]) ||
                    !(quick.vertices[tris[i + 1]] == original[tris[i + 1]]) ||
                    !(quick.vertices[tris[i + 2]] == original[tris[i + 2]]))
                    near[tris[i]] = near[tris[i + 1]] = near[tris[i + 2]] = true;
        int recomputed = 0, wrong = 0;
        float worstNormal = 0.0f;
        for (size_t i = 0; i < original.size(); ++i) {
            recomputed += near[i];
            wrong += !(quick.normals[i] == (near[i] ? whole.normals[i] : c.mesh->normals[i]));
            if (near[i])
                worstNormal = std::max(worstNormal, (quick.normals[i] - plain.normals[i]).magnitude());
        }
        EXPECT_GT(recomputed, 100);
        EXPECT_EQ(wrong, 0);
        EXPECT_LT(worstNormal, 1e-5f) << "against the plain dent's normals";
    }
}

TEST(DentRules, TheFourLaneStepIsTheOneVertexStep) {
    // A turn by -1 (no turn at all) takes each vertex on its own, one step after the other; no turn
    // takes them four at a time. The two give the same dent, bit for bit.
    std::shared_ptr<Mesh> body = CarBody();
    ASSERT_TRUE(body);
    const std::vector<Vector3> original = body->vertices;
    Mesh fours = *body, ones = *body;
    DentNeighbours aroundFours(fours), aroundOnes(ones);
    const Quaternion noTurn(0, 0, 0, -1);
    for (int d = 0; d < 12; ++d) {
        const Vector3 points[] = {original[(d * 211) % original.size()],
                                  original[(d * 977 + 5) % original.size()]};
        const Vector3 push(0.05f * (d % 3) - 0.05f, -0.2f, 0.1f);
        const int a = DentMesh(fours, original, aroundFours, points, push, 0.8f, 0.45f, 1.5f);
        const int b = DentMesh(ones, original, aroundOnes, points, push, 0.8f, 0.45f, 1.5f, noTurn);
        ASSERT_EQ(a, b);
    }
    EXPECT_EQ(fours.vertices, ones.vertices);
    EXPECT_EQ(fours.normals, ones.normals);
    EXPECT_NE(fours.vertices, original);
}

}  // namespace
