/*
 * Gathers what game code asks of a body and leaves the motion to the current PhysicsWorld. Forces
 * and torques are checked for finite values and summed into one accumulator per mode; the
 * relative, positional and explosion variants end in those same sums. A changed kinematic state or
 * centre of mass marks the body dirty in the world. Each call that needs the world looks it up
 * anew and copes with there being none, so the local fields must give a usable answer on their
 * own.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Transform.h"
#include "engine/physics/CheckedField.h"
#include "engine/physics/PhysicsWorld.h"

namespace sling {

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field<&Rigidbody::mass>()
        .Field<&Rigidbody::drag>()
        .Field<&Rigidbody::angularDrag>()
        .Field<&Rigidbody::useGravity>()
        .Field<&Rigidbody::isKinematic_>()
        .Field<&Rigidbody::interpolation>()
        .Field<&Rigidbody::constraints>()
        .Method("Sleep", &Rigidbody::Sleep)
        .Method("WakeUp", &Rigidbody::WakeUp);
}

// Unregisters only while state_ is set, so a body without simulation state makes no call to the
// world as it dies.
Rigidbody::~Rigidbody() {
    if (state_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

// Writing the value it already has returns early and keeps the current velocities. A real switch
// zeroes both, in either direction, so a body made dynamic again starts from rest.
void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    velocity_ = angularVelocity_ = Vector3::zero();
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->MarkBodyDirty(*this);
}

Vector3 Rigidbody::centerOfMass() const {
    // A custom centre wins even when state_ exists. Without one the centre held in state_ is used,
    // and while there is no state the stored field stands in, which is zero after
    // ResetCenterOfMass.
    if (customCenterOfMass_ || !state_) return centerOfMass_;
    return state_->comLocal;
}

void Rigidbody::SetCenterOfMass(Vector3 localPoint) {
    if (!SLING_CHECK_INPUT(IsFinite(localPoint), *this, "SetCenterOfMass(localPoint)")) return;
    centerOfMass_ = localPoint;
    // The flag, not the value, marks a custom centre, so (0, 0, 0) can be set on purpose and still
    // override the colliders.
    customCenterOfMass_ = true;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->MarkBodyDirty(*this);
}

void Rigidbody::ResetCenterOfMass() {
    centerOfMass_ = Vector3::zero();
    customCenterOfMass_ = false;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->MarkBodyDirty(*this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    return transform()->TransformPoint(centerOfMass());
}

void Rigidbody::Sleep() {
    velocity_ = angularVelocity_ = Vector3::zero();
    if (isKinematic_) return;  // a kinematic body never moves on its own anyway
    // Stored as well as passed on, because IsSleeping falls back on this flag when there is no
    // world.
    sleepRequested_ = true;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetSleeping(*this, true);
}

void Rigidbody::WakeUp() {
    sleepRequested_ = false;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetSleeping(*this, false);
}

bool Rigidbody::IsSleeping() const {
    if (PhysicsWorld* w = PhysicsWorld::Current()) return w->IsSleeping(*this);
    return sleepRequested_;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!SLING_CHECK_INPUT(IsFinite(force), *this, "AddForce(force)")) return;
    switch (mode) {
        case ForceMode::Force: force_ += force; break;
        case ForceMode::Acceleration: acceleration_ += force; break;
        case ForceMode::Impulse: impulse_ += force; break;
        case ForceMode::VelocityChange: velocityChange_ += force; break;
    }
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    if (!SLING_CHECK_INPUT(IsFinite(force), *this, "AddRelativeForce(force)")) return;
    AddForce(transform()->TransformDirection(force), mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (!SLING_CHECK_INPUT(IsFinite(force), *this, "AddForceAtPosition(force)")) return;
    if (!SLING_CHECK_INPUT(IsFinite(position), *this, "AddForceAtPosition(position)")) return;
    AddForce(force, mode);
    const Vector3 lever = position - worldCenterOfMass();
    // A mass written by code is checked by the next step; until then the accepted one turns the body.
    const float m = std::isfinite(mass) ? mass : acceptedMass_;
    // Turning from a mass-free mode still depends on the body: it is the force the mode stands for.
    switch (mode) {
        case ForceMode::Force: torque_ += Vector3::Cross(lever, force); break;
        // With m = 2, an acceleration of 3 at a perpendicular lever of 1 adds a torque of 6, just
        // as ForceMode::Force does with a force of 6.
        case ForceMode::Acceleration: torque_ += Vector3::Cross(lever, force * m); break;
        case ForceMode::Impulse: angularImpulse_ += Vector3::Cross(lever, force); break;
        case ForceMode::VelocityChange: angularImpulse_ += Vector3::Cross(lever, force * m); break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!SLING_CHECK_INPUT(IsFinite(torque), *this, "AddTorque(torque)")) return;
    switch (mode) {
        case ForceMode::Force: torque_ += torque; break;
        case ForceMode::Acceleration: angularAcceleration_ += torque; break;
        case ForceMode::Impulse: angularImpulse_ += torque; break;
        case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
    }
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    if (!SLING_CHECK_INPUT(IsFinite(torque), *this, "AddRelativeTorque(torque)")) return;
    AddTorque(transform()->TransformDirection(torque), mode);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    if (!SLING_CHECK_INPUT(IsFinite(explosionForce), *this, "AddExplosionForce(explosionForce)")) return;
    if (!SLING_CHECK_INPUT(IsFinite(explosionPosition), *this, "AddExplosionForce(explosionPosition)"))
        return;
    if (!SLING_CHECK_INPUT(IsFinite(explosionRadius), *this, "AddExplosionForce(explosionRadius)")) return;
    if (!SLING_CHECK_INPUT(IsFinite(upwardsModifier), *this, "AddExplosionForce(upwardsModifier)")) return;
    const Vector3 centre = explosionPosition - Vector3::up() * upwardsModifier;
    PhysicsWorld* w = PhysicsWorld::Current();
    // Without a world the push acts at the centre of mass, where the lever is zero, so it moves
    // the body but does not turn it.
    const Vector3 at = w ? w->ClosestPointOnBody(*this, centre) : worldCenterOfMass();
    const Vector3 away = at - centre;
    const float distance = away.magnitude();
    if (explosionRadius > 0.0f && distance > explosionRadius) return;
    // Force 100 with radius 10 at distance 4 gives a falloff of 0.6, so a push of 60. The return
    // above keeps the falloff from going negative, which would pull the body in. A negative radius
    // acts like 0: full force.
    const float falloff = explosionRadius > 0.0f ? 1.0f - distance / explosionRadius : 1.0f;
    // When the blast centre lies on the nearest point there is no direction to normalise, and
    // dividing would give NaN or a huge value; the push then goes straight up.
    const Vector3 dir = distance > 1e-5f ? away / distance : Vector3::up();
    AddForceAtPosition(dir * (explosionForce * falloff), at, mode);
}

void Rigidbody::CheckInputs() {
    physics_detail::CheckFinite(*this, "mass", mass, acceptedMass_);
    physics_detail::CheckFinite(*this, "drag", drag, acceptedDrag_);
    physics_detail::CheckFinite(*this, "angularDrag", angularDrag, acceptedAngularDrag_);
}

}  // namespace sling
