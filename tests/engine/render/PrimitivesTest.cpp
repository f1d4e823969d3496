// The procedural shapes: closed, wound clockwise seen from outside, with normals and uvs for every
// vertex, and references that name them with parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/Primitives.h"

namespace sling {
namespace {

struct ShapeCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vector3 size;    ///< expected bounds size
    Vector3 centre;  ///< expected bounds centre
    bool convex;     ///< every face looks away from the centre
};

std::vector<ShapeCase> Shapes() {
    return {
        {"box",
         [] {
             return Primitives::Box({2, 1, 4});
         },
         {2, 1, 4},
         {0, 0, 0},
         true},
        {"beveledbox",
         [] {
             return Primitives::BeveledBox({2, 1, 4}, 0.2f, 3);
         },
         {2, 1, 4},
         {0, 0, 0},
         true},
        {"cylinder", [] { return Primitives::Cylinder(0.5f, 2.0f, 24); }, {1, 2, 1}, {0, 0, 0}, true},
        {"wedge",
         [] {
             return Primitives::Wedge({3, 1, 4});
         },
         {3, 1, 4},
         {0, 0.5f, 0},
         true},
        {"quarterpipe", [] { return Primitives::QuarterPipe(4, 6, 12); }, {6, 4, 4}, {0, 2, 0}, false},
        {"sphere", [] { return Primitives::Sphere(0.5f, 24, 16); }, {1, 1, 1}, {0, 0, 0}, true},
        {"capsule", [] { return Primitives::Capsule(0.5f, 3.0f, 16, 6); }, {1, 3, 1}, {0, 0, 0}, true},
        {"plane", [] { return Primitives::Plane(10, 6, 4); }, {10, 0, 6}, {0, 0, 0}, true},
    };
}

TEST(Primitives, EveryShapeIsWoundOutwardsWithFullVertexData) {
    for (const ShapeCase& c : Shapes()) {
        SCOPED_TRACE(c.name);
        auto m = c.make();
        ASSERT_TRUE(m);
        ASSERT_EQ(m->subMeshCount(), 1);
        const auto& tris = m->GetTriangles(0);
        ASSERT_FALSE(tris.empty());
        ASSERT_EQ(tris.size() % 3, 0u);
        EXPECT_EQ(m->normals.size(), m->vertices.size());
        EXPECT_EQ(m->uv.size(), m->vertices.size());
        for (const Vector3& n : m->normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);

        EXPECT_NEAR(m->bounds().size().x, c.size.x, 1e-3f);
        EXPECT_NEAR(m->bounds().size().y, c.size.y, 1e-3f);
        EXPECT_NEAR(m->bounds().size().z, c.size.z, 1e-3f);
        EXPECT_NEAR(m->bounds().center.y, c.centre.y, 1e-3f);

        int inward = 0, againstNormals = 0;
        for (size_t i = 0; i < tris.size(); i += 3) {
            Vector3 a = m->vertices[tris[i]], b = m->vertices[tris[i + 1]], cc = m->vertices[tris[i + 2]];
            // Clockwise seen from the front in a left-handed world: (b−a)×(c−a) is the front.
            Vector3 face = Vector3::Cross(b - a, cc - a);
            ASSERT_GT(face.magnitude(), 0.0f) << "degenerate triangle " << i / 3;
            Vector3 n = m->normals[tris[i]] + m->normals[tris[i + 1]] + m->normals[tris[i + 2]];
            if (Vector3::Dot(face, n) <= 0) ++againstNormals;
            Vector3 mid = (a + b + cc) / 3.0f;
            if (c.convex && Vector3::Dot(face, mid - m->bounds().center) < -1e-5f) ++inward;
        }
        EXPECT_EQ(againstNormals, 0);
        EXPECT_EQ(inward, 0);
    }
}

TEST(Primitives, ClosedShapesShareEveryEdgeBetweenTwoFaces) {
    // A watertight solid: summed face areas times normals cancel out (the divergence theorem for a
    // constant field), which fails for a missing or flipped face.
    for (const ShapeCase& c : Shapes()) {
        if (std::string(c.name) == "plane") continue;
        SCOPED_TRACE(c.name);
        auto m = c.make();
        Vector3 sum;
        const auto& tris = m->GetTriangles(0);
        for (size_t i = 0; i < tris.size(); i += 3) {
            Vector3 a = m->vertices[tris[i]], b = m->vertices[tris[i + 1]], cc = m->vertices[tris[i + 2]];
            sum += Vector3::Cross(b - a, cc - a);
        }
        EXPECT_LT(sum.magnitude(), 1e-3f);
    }
}

TEST(Primitives, TiledUvsFollowMetres) {
    auto m = Primitives::Box({4, 1, 2}, 0.5f);
    float maxU = 0;
    for (const Vector2& t : m->uv) maxU = std::fmax(maxU, std::fabs(t.x));
    EXPECT_NEAR(maxU, 1.0f, 1e-4f);  // ±2 m × 0.5 per metre
    auto unit = Primitives::Box({4, 1, 2});
    for (const Vector2& t : unit->uv) {
        EXPECT_GE(t.x, 0.0f);
        EXPECT_LE(t.x, 1.0f);
    }
}

TEST(Primitives, BevelIsClampedToTheSmallestHalfSide) {
    auto m = Primitives::BeveledBox({1, 0.2f, 1}, 5.0f, 2);
    EXPECT_NEAR(m->bounds().size().y, 0.2f, 1e-4f);
    EXPECT_NEAR(m->bounds().size().x, 1.0f, 1e-4f);
}

TEST(Primitives, ReferencesNameShapesAndParameters) {
    struct RefCase {
        const char* ref;
        bool ok;
        const char* error;  ///< part of the error line
        Vector3 size;
    };
    const RefCase cases[] = {
        {"box", true, "", {1, 1, 1}},
        {"box?size=2,1,4", true, "", {2, 1, 4}},
        {"beveledbox?size=2,1,4&bevel=0.3&segments=2", true, "", {2, 1, 4}},
        {"cylinder?radius=0.25&height=0.5", true, "", {0.5f, 0.5f, 0.5f}},
        {"plane?size=20,10", true, "", {20, 0, 10}},
        {"wedge?size=3,1,6&uvScale=0.5", true, "", {3, 1, 6}},
        {"torus", false, "unknown primitive \"torus\"", {}},
        {"box?radius=2", false, "no parameter \"radius\"", {}},
        {"box?size=2,1", false, "wants 3 number(s)", {}},
        {"sphere?radius=big", false, "not a number list", {}},
        {"sphere?radius", false, "has no value", {}},
    };
    for (const RefCase& c : cases) {
        SCOPED_TRACE(c.ref);
        std::string error;
        auto m = Primitives::FromReference(c.ref, error);
        EXPECT_EQ(m != nullptr, c.ok) << error;
        if (c.ok) {
            EXPECT_NEAR(m->bounds().size().x, c.size.x, 1e-3f);
            EXPECT_NEAR(m->bounds().size().y, c.size.y, 1e-3f);
            EXPECT_NEAR(m->bounds().size().z, c.size.z, 1e-3f);
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace sling
