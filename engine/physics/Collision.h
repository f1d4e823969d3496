// What a contact looks like to the game: the other party, where and how hard the two met. Handed to
// OnCollisionEnter from the side of the receiving object; valid for the duration of the call.
#pragma once

#include <vector>

#include "engine/core/Vector.h"

namespace sling {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of a contact, in world space.
struct ContactPoint {
    Vector3 point;   ///< halfway between the two surfaces
    Vector3 normal;  ///< unit, pointing from the other collider towards this one
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0.0f;  ///< distance between the surfaces; negative when they overlap
};

/// A contact that began in the last physics step, seen from the receiving object.
struct Collision {
    GameObject* gameObject =
        nullptr;                     ///< the other body's object, or the other collider's when it has no body
    Collider* collider = nullptr;    ///< the other collider
    Rigidbody* rigidbody = nullptr;  ///< the other collider's body, null for static geometry
    Transform* transform = nullptr;  ///< transform of `gameObject`
    /// Velocity of the other body minus this one's (units/s), taken before the step's contact solve:
    /// a car driving into a wall at 12 units/s sees a relative velocity of 12 pointing back at it.
    Vector3 relativeVelocity;
    Vector3 impulse;  ///< total impulse the solve applied to this side (N·s), along the normals
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    ContactPoint GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

}  // namespace sling
