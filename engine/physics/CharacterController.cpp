/*
 * Describes the controller as a capsule and hands its movement to the current physics world;
 * without a world, Move simply shifts the transform.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace sling {

void CharacterController::Reflect(TypeBuilder<CharacterController>& t) {
    t.Field<&CharacterController::height>()
        .Field<&CharacterController::radius>()
        .Field<&CharacterController::slopeLimit>()
        .Field<&CharacterController::stepOffset>()
        .Field<&CharacterController::skinWidth>()
        .Field<&CharacterController::minMoveDistance>()
        .Field<&CharacterController::center>();
}

ColliderShapeDesc CharacterController::ShapeDesc() const {
    ColliderShapeDesc d;
    d.kind = ColliderShapeDesc::Kind::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    // Axis 1 is y, which makes the capsule upright.
    d.direction = 1;
    return d;
}

CollisionFlags CharacterController::Move(Vector3 motion) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) return w->MoveController(*this, motion);
    // With no world nothing can block the move, so the full motion is applied and the flags are
    // cleared: isGrounded() then reads false. velocity_ keeps its earlier value.
    transform()->SetPosition(transform()->position() + motion);
    flags_ = CollisionFlags::None;
    return flags_;
}

}  // namespace sling
