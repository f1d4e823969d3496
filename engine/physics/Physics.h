// Scene-wide physics: gravity and ray casts. Ray casts see every enabled collider of the loaded
// scenes, trigger volumes included; a ray that starts inside a collider does not hit that collider.
#pragma once

#include <cstdint>

#include "engine/core/Mathf.h"
#include "engine/core/Ray.h"
#include "engine/core/Vector.h"

namespace sling {

class Collider;
class Rigidbody;
class Transform;

/// The nearest hit of a ray.
struct RaycastHit {
    Vector3 point;                   ///< world position of the hit
    Vector3 normal;                  ///< unit surface normal at the hit, facing the ray
    float distance = 0.0f;           ///< from the ray's origin to `point`, in units
    Collider* collider = nullptr;    ///< the collider hit (its isTrigger tells a volume from a solid)
    Rigidbody* rigidbody = nullptr;  ///< the body the collider belongs to, null for static geometry
    Transform* transform = nullptr;  ///< the collider's transform
};

class Physics {
public:
    /// Acceleration of every body that uses gravity, units/s². Read each physics step.
    static inline Vector3 gravity{0.0f, -9.81f, 0.0f};

    /// Layer mask of every layer.
    static constexpr int AllLayers = -1;

    /// Nearest hit along `direction` within maxDistance, on every layer, trigger volumes included.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity);
    /// As above, only against colliders whose layer is in `layerMask` (an empty mask never hits).
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance);
    }
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
    }

    /// Applies pending collider, body and transform changes to the physics world now (the step and
    /// every query do this on their own).
    static void SyncTransforms();
};

}  // namespace sling
