// A ray: an origin and a unit direction, in world units. Cameras make them from screen points;
// physics casts them.
#pragma once

#include "engine/core/Vector.h"

namespace sling {

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};  ///< unit length

    constexpr Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    /// The point `distance` units along the ray.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace sling
