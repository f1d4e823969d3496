// The procedural shapes: closed, wound clockwise seen from outside, with normals and uvs for every
// vertex, and references that name them with parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/Primitives.h"

namespace sling {
namespace {

// Builds each procedural shape and judges the mesh by its geometry: bounds, winding, normals, uvs
// and whether the surface closes. One table of shapes with their expected bounds feeds both the
// winding case and the closed-surface case, so a shape added there gets both checks. The remaining
// cases cover limits. Calls from code have extreme values clamped, while the same kind of value in
// a text reference is refused with an error line.
struct ShapeCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vector3 size;    ///< expected bounds size
    Vector3 centre;  ///< expected bounds centre
    bool convex;     ///< every face looks away from the centre
};

// The wedge and the quarter pipe stand on y = 0, so their centres lie at half their height; the
// other shapes are centred on the origin. The quarter pipe is hollowed out, so some of its faces
// look towards the centre and it is not marked convex.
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
            // A triangle without area has a zero cross product and no direction, so the sign tests
            // below would mean nothing for it.
            ASSERT_GT(face.magnitude(), 0.0f) << "degenerate triangle " << i / 3;
            // The sum is not normalised, since only the sign of its dot product with the face is
            // used.
            Vector3 n = m->normals[tris[i]] + m->normals[tris[i + 1]] + m->normals[tris[i + 2]];
            if (Vector3::Dot(face, n) <= 0) ++againstNormals;
            Vector3 mid = (a + b + cc) / 3.0f;
            // For a convex shape the way from the centre to a face agrees with the way the face
            // looks. The small negative margin matters for the plane, whose centre lies in its own
            // surface and gives about zero.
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
        // The plane is an open sheet, so its faces add up instead of cancelling: 10 × 6 m gives a
        // sum of length 120.
        if (std::string(c.name) == "plane") continue;
        SCOPED_TRACE(c.name);
        auto m = c.make();
        Vector3 sum;
        const auto& tris = m->GetTriangles(0);
        for (size_t i = 0; i < tris.size(); i += 3) {
            Vector3 a = m->vertices[tris[i]], b = m->vertices[tris[i + 1]], cc = m->vertices[tris[i + 2]];
            // Each cross product is twice the triangle's area along its facing, so large and small
            // triangles weigh in correctly without a division.
            sum += Vector3::Cross(b - a, cc - a);
        }
        EXPECT_LT(sum.magnitude(), 1e-3f);
    }
}

TEST(Primitives, TiledUvsFollowMetres) {
    auto m = Primitives::Box({4, 1, 2}, 0.5f);
    float maxU = 0;
    // With a scale the u values run to both sides of zero, hence the absolute value.
    for (const Vector2& t : m->uv) maxU = std::fmax(maxU, std::fabs(t.x));
    EXPECT_NEAR(maxU, 1.0f, 1e-4f);  // ±2 m × 0.5 per metre
    // Without a scale the uvs stretch once over a face whatever its size, so they stay within 0 to
    // 1.
    auto unit = Primitives::Box({4, 1, 2});
    for (const Vector2& t : unit->uv) {
        EXPECT_GE(t.x, 0.0f);
        EXPECT_LE(t.x, 1.0f);
    }
}

TEST(Primitives, BevelIsClampedToTheSmallestHalfSide) {
    // The bevel asked for is 5, but half the smallest side is only 0.1. The box must keep its
    // outer size when the bevel is cut down.
    auto m = Primitives::BeveledBox({1, 0.2f, 1}, 5.0f, 2);
    EXPECT_NEAR(m->bounds().size().y, 0.2f, 1e-4f);
    EXPECT_NEAR(m->bounds().size().x, 1.0f, 1e-4f);
}

TEST(Primitives, ATinyCellOnABigBoxStopsAtTheMostCellsAFaceTakes) {
    // Called from code the builder has no parser in front of it: the cell count is bounded while
    // still a float, so it cannot overflow the integer it becomes.
    auto fine = Primitives::BeveledBox({10, 10, 10}, 0.1f, 1, 0.0f, 1e-3f);
    // 10 / 1e-9 is 1e10 cells, more than a 32-bit integer holds, while 10 / 1e-3 is 10000, which
    // fits but is also over the bound. Equal vertex counts show that both end at the same limit.
    auto tiny = Primitives::BeveledBox({10, 10, 10}, 0.1f, 1, 0.0f, 1e-9f);
    auto long1 = Primitives::BeveledBox({1e4f, 1, 1}, 0.1f, 1, 0.0f, 0.1f);
    // Here the size is the extreme value and the cell is ordinary: 1e31 cells against 100000 for
    // the box above.
    auto huge = Primitives::BeveledBox({1e30f, 1, 1}, 0.1f, 1, 0.0f, 0.1f);
    ASSERT_TRUE(fine && tiny && long1 && huge);
    EXPECT_EQ(tiny->vertices.size(), fine->vertices.size());  // both at 256 cells a side
    EXPECT_EQ(huge->vertices.size(), long1->vertices.size());
}

TEST(Primitives, ReferencesNameShapesAndParameters) {
    // The size is compared only when ok is true and the error fragment only when it is false, so
    // each row leaves the other one empty.
    struct RefCase {
        const char* ref;
        bool ok;
        const char* error;  ///< part of the error line
        Vector3 size;
    };
    // The rows go from valid references through unknown names and malformed values to numbers out
    // of range, then values at the edges that are still accepted. With three sides and radius 0.5
    // the cylinder reaches from −0.25 to 0.5 in x, which is 0.75, and 2 × 0.5 × sin 120° ≈ 0.866
    // in z.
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
        // Values whose float-to-int conversion used to overflow, and their neighbours in range.
        {"sphere?segments=1e30",
         false,
         "parameter \"segments=1e30\" is out of range (a count from 0 to 4096)",
         {}},
        {"plane?subdivisions=1e30", false, "\"subdivisions=1e30\" is out of range", {}},
        {"cylinder?segments=3e9", false, "\"segments=3e9\" is out of range", {}},
        {"beveledbox?segments=1e10", false, "\"segments=1e10\" is out of range", {}},
        {"capsule?rings=-1", false, "\"rings=-1\" is out of range", {}},
        {"beveledbox?size=10,10,10&cell=1e-9",
         false,
         "\"cell=1e-9\" is out of range (0 (no cells) or 0.001",
         {}},
        {"beveledbox?size=1e30,1,1&cell=0.1", false, "\"size=1e30,1,1\" is out of range", {}},
        {"plane?size=500,500&uvScale=1e9", false, "\"uvScale=1e9\" is out of range", {}},
        {"sphere?segments=4096&rings=4096", true, "", {1, 1, 1}},
        {"cylinder?segments=0", true, "", {0.75f, 2, 0.8660254f}},  // three sides at the least
        {"beveledbox?size=2,1,4&cell=0.001", true, "", {2, 1, 4}},
        {"beveledbox?size=2,1,4&cell=0", true, "", {2, 1, 4}},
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
            // Only a fragment is searched for, but in the range rows it repeats the parameter as
            // written, so the message must quote the author's own text and not a converted number.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace sling
