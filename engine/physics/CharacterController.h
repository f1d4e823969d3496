// A walking body: an upright capsule moved only by Move, which slides it along what it meets, climbs
// steps up to stepOffset and stands on slopes up to slopeLimit. Bodies collide with it and it sets
// off trigger volumes, but it feels no forces (the caller applies gravity).
#pragma once

#include "engine/physics/Collider.h"

namespace sling {

/// Where the last Move touched something, as bit flags.
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

class CharacterController final : public Collider {
    SLING_TYPE(CharacterController, Collider)
public:
    float height = 2.0f;             ///< units, caps included
    float radius = 0.5f;             ///< units
    float slopeLimit = 45.0f;        ///< degrees: steeper ground is a wall
    float stepOffset = 0.3f;         ///< units: higher edges are walls
    float skinWidth = 0.08f;         ///< units kept between the capsule and what it touches
    float minMoveDistance = 0.001f;  ///< shorter moves are ignored
    Vector3 center;                  ///< local offset of the capsule

    /// Moves by `motion` (world units), sliding along what it meets; returns where it touched.
    CollisionFlags Move(Vector3 motion);
    /// Whether the last Move touched ground below.
    bool isGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    /// Units/s of the last Move.
    Vector3 velocity() const { return velocity_; }

    ColliderShapeDesc ShapeDesc() const override;

    static void Reflect(TypeBuilder<CharacterController>& t);

private:
    friend class PhysicsWorld;
    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_;
};

}  // namespace sling
