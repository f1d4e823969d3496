// View volumes read from view-projection matrices, and the box, sphere and point tests the
// renderer culls with.
#include <gtest/gtest.h>

#include "engine/core/Frustum.h"

namespace sling {
namespace {

// Looking along +z from the origin: 90° high and wide, 1 to 100 m. The side planes are x = ±z, y = ±z.
Frustum Wide() {
    return Frustum::FromMatrix(Matrix4x4::Perspective(90.0f, 1.0f, 1.0f, 100.0f));
}

TEST(Frustum, PointsInsideAndOutsideAPerspectiveView) {
    struct PointCase {
        Vector3 p;
        bool inside;
    };
    const PointCase cases[] = {
        {{0, 0, 50}, true},    {{40, 0, 50}, true},   {{-40, 40, 50}, true},
        {{60, 0, 50}, false},  {{0, -60, 50}, false}, {{0, 0, 0.5f}, false},  // before the near plane
        {{0, 0, 150}, false},  {{0, 0, -50}, false},                          // beyond the far plane, behind
        {{0, 0, 1.01f}, true}, {{0, 0, 99.9f}, true},
    };
    const Frustum f = Wide();
    for (const PointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << "," << c.p.z);
        EXPECT_EQ(f.Contains(c.p), c.inside);
        // A point is a box without extent and a sphere without radius.
        EXPECT_EQ(f.Intersects(Bounds{c.p, {}}), c.inside);
        EXPECT_EQ(f.Normalized().IntersectsSphere(c.p, 0.0f), c.inside);
    }
}

TEST(Frustum, BoxesPassWhenAnyPartCouldShow) {
    struct BoxCase {
        const char* name;
        Bounds box;
        bool passes;
    };
    const BoxCase cases[] = {
        {"inside", {{0, 0, 10}, {1, 1, 1}}, true},
        {"straddling the right side", {{10.5f, 0, 10}, {1, 1, 1}}, true},
        {"straddling the near plane", {{0, 0, 0.5f}, {1, 1, 1}}, true},
        {"wholly right", {{13, 0, 10}, {1, 1, 1}}, false},
        {"wholly behind", {{0, 0, -3}, {1, 1, 1}}, false},
        {"wholly beyond the far plane", {{0, 0, 102}, {1, 1, 1}}, false},
        {"enclosing the whole view", {{0, 0, 0}, {500, 500, 500}}, true},
    };
    const Frustum f = Wide();
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.Intersects(c.box), c.passes);
    }
}

TEST(Frustum, NormalizedPlanesMeasureMetresForSpheres) {
    const Frustum f = Wide().Normalized();
    // The near plane is z = 1: a point 4 m in front of it reads 4.
    const Vector4& nearPlane = f.planes[4];
    EXPECT_NEAR(nearPlane.x * 0 + nearPlane.y * 0 + nearPlane.z * 5 + nearPlane.w, 4.0f, 1e-4f);
    // Centre 3 m in front of the camera's back (z = −2): outside the near plane by 3 m.
    EXPECT_FALSE(f.IntersectsSphere({0, 0, -2}, 2.5f));
    EXPECT_TRUE(f.IntersectsSphere({0, 0, -2}, 3.5f));
    // 10√2/2 ≈ 7.07 m from the right side plane x = z at (20, 0, 10).
    EXPECT_FALSE(f.IntersectsSphere({20, 0, 10}, 7.0f));
    EXPECT_TRUE(f.IntersectsSphere({20, 0, 10}, 7.2f));
}

TEST(Frustum, AnOrthographicViewIsABox) {
    const Frustum f = Frustum::FromMatrix(Matrix4x4::Ortho(-4, 4, -2, 2, 0.5f, 20));
    EXPECT_TRUE(f.Contains({3.9f, 1.9f, 19}));
    EXPECT_FALSE(f.Contains({4.1f, 0, 10}));
    EXPECT_FALSE(f.Contains({0, 2.1f, 10}));
    EXPECT_FALSE(f.Contains({0, 0, 0.4f}));
    EXPECT_TRUE(f.Intersects(Bounds{{5, 0, 10}, {1.5f, 0.1f, 0.1f}}));
    EXPECT_FALSE(f.Intersects(Bounds{{6, 0, 10}, {1.5f, 0.1f, 0.1f}}));
}

TEST(Frustum, PlanesFollowTheViewThroughTheMatrix) {
    // The same view turned to look along +x: what was ahead is now to the side and vice versa.
    const Matrix4x4 view = Matrix4x4::Rotate(Quaternion::Inverse(Quaternion::Euler(0, 90, 0)));
    const Frustum f = Frustum::FromMatrix(Matrix4x4::Perspective(90.0f, 1.0f, 1.0f, 100.0f) * view);
    EXPECT_TRUE(f.Contains({50, 0, 0}));
    EXPECT_FALSE(f.Contains({0, 0, 50}));
    EXPECT_FALSE(f.Intersects(Bounds{{-10, 0, 0}, {1, 1, 1}}));
}

}  // namespace
}  // namespace sling
