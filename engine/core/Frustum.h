// The six planes of a view volume, read from a view-projection matrix, and the tests the renderer
// culls with. GL-free, like the rest of the math.
#pragma once

#include "engine/core/Mesh.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace sling {

/// A view volume as six planes (left, right, bottom, top, near, far). Each plane is
/// (a, b, c, d) with a·x + b·y + c·z + d >= 0 for the points inside; the planes are not
/// normalised unless `Normalized` made them so (the box and sphere tests below need unit normals
/// only for the sphere).
struct Frustum {
    Vector4 planes[6];

    /// The planes of `viewProj` (clip space −w..w on every axis, as GL's projection gives).
    static Frustum FromMatrix(const Matrix4x4& viewProj);
    /// The same volume with unit plane normals, so a plane's value is a distance in metres.
    Frustum Normalized() const;

    /// False only when the axis-aligned box lies wholly outside one plane (a box near a corner of
    /// the volume may pass while outside: a cheap, conservative test).
    bool Intersects(const Bounds& box) const;
    /// False only when the sphere lies wholly outside one plane. Needs unit normals (`Normalized`).
    bool IntersectsSphere(Vector3 centre, float radius) const;
    /// The point is inside or on every plane.
    bool Contains(Vector3 point) const;
};

}  // namespace sling
