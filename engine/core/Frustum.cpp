#include "engine/core/Frustum.h"

#include <cmath>

namespace sling {

namespace {
Vector4 Row(const Matrix4x4& m, int r) {
    return {m(r, 0), m(r, 1), m(r, 2), m(r, 3)};
}

Vector4 Add(Vector4 a, Vector4 b, float s) {
    return {a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
}

float Value(const Vector4& p, Vector3 q) {
    return p.x * q.x + p.y * q.y + p.z * q.z + p.w;
}
}  // namespace

Frustum Frustum::FromMatrix(const Matrix4x4& viewProj) {
    // A point is inside when −w <= x, y, z <= w in clip space: each bound is a plane made of the
    // matrix's last row plus or minus one of the others.
    const Vector4 r0 = Row(viewProj, 0), r1 = Row(viewProj, 1), r2 = Row(viewProj, 2), r3 = Row(viewProj, 3);
    Frustum f;
    f.planes[0] = Add(r3, r0, 1);
    f.planes[1] = Add(r3, r0, -1);
    f.planes[2] = Add(r3, r1, 1);
    f.planes[3] = Add(r3, r1, -1);
    f.planes[4] = Add(r3, r2, 1);
    f.planes[5] = Add(r3, r2, -1);
    return f;
}

Frustum Frustum::Normalized() const {
    Frustum f = *this;
    for (Vector4& p : f.planes) {
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (len > 0) p = {p.x / len, p.y / len, p.z / len, p.w / len};
    }
    return f;
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const Vector4& p : planes) {
        float d = Value(p, b.center);
        float r = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
        if (d < -r) return false;
    }
    return true;
}

bool Frustum::IntersectsSphere(Vector3 centre, float radius) const {
    for (const Vector4& p : planes)
        if (Value(p, centre) < -radius) return false;
    return true;
}

bool Frustum::Contains(Vector3 point) const {
    for (const Vector4& p : planes)
        if (Value(p, point) < 0) return false;
    return true;
}

}  // namespace sling
