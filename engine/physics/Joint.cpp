/*
 * Ties joints to the current physics world and hands it their settings. Enabling registers a
 * joint, disabling or destroying it unregisters it, and with no world these steps do nothing.
 * CheckInputs puts back the last accepted value of a refused field before the world reads the
 * settings; CurrentMotions then returns the motions and limits as one value that can be compared
 * with an earlier one.
 */
#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/physics/CheckedField.h"
#include "engine/physics/PhysicsWorld.h"

namespace sling {

// The derived part is already gone here, so Unregister must not call CurrentMotions, which is pure
// virtual at this level.
Joint::~Joint() {
    if (state_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

void Joint::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Joint::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

void Joint::CheckInputs() {
    using physics_detail::CheckField;
    using physics_detail::CheckFinite;
    CheckFinite(*this, "anchor", anchor, acceptedAnchor_);
    CheckFinite(*this, "axis", axis, acceptedAxis_);
    // An infinite break force or torque is the unbreakable joint.
    CheckField(*this, "breakForce", breakForce, acceptedBreakForce_, !std::isnan(breakForce));
    CheckField(*this, "breakTorque", breakTorque, acceptedBreakTorque_, !std::isnan(breakTorque));
}

void ConfigurableJoint::CheckInputs() {
    using physics_detail::CheckFinite;
    // The override replaces the base check, so anchor, axis and break values are covered only
    // through this call.
    Joint::CheckInputs();
    CheckFinite(*this, "secondaryAxis", secondaryAxis, acceptedSecondaryAxis_);
    CheckFinite(*this, "linearLimit.limit", linearLimit.limit, acceptedLimits_[0]);
    CheckFinite(*this, "lowAngularXLimit.limit", lowAngularXLimit.limit, acceptedLimits_[1]);
    CheckFinite(*this, "highAngularXLimit.limit", highAngularXLimit.limit, acceptedLimits_[2]);
    CheckFinite(*this, "angularYLimit.limit", angularYLimit.limit, acceptedLimits_[3]);
    CheckFinite(*this, "angularZLimit.limit", angularZLimit.limit, acceptedLimits_[4]);
}

void ConfigurableJoint::Reflect(TypeBuilder<ConfigurableJoint>& t) {
    t.Field<&ConfigurableJoint::secondaryAxis>()
        .Field<&ConfigurableJoint::xMotion>()
        .Field<&ConfigurableJoint::yMotion>()
        .Field<&ConfigurableJoint::zMotion>()
        .Field<&ConfigurableJoint::angularXMotion>()
        .Field<&ConfigurableJoint::angularYMotion>()
        .Field<&ConfigurableJoint::angularZMotion>()
        .Field<&ConfigurableJoint::linearLimit>()
        .Field<&ConfigurableJoint::lowAngularXLimit>()
        .Field<&ConfigurableJoint::highAngularXLimit>()
        .Field<&ConfigurableJoint::angularYLimit>()
        .Field<&ConfigurableJoint::angularZLimit>();
}

// Limits are reported even for motions that are not Limited, so changing one still makes the
// Motions differ. A NaN never compares equal to itself, which is why CheckInputs has to come
// first.
Joint::Motions ConfigurableJoint::CurrentMotions() const {
    return {{xMotion, yMotion, zMotion, angularXMotion, angularYMotion, angularZMotion},
            linearLimit.limit,
            lowAngularXLimit.limit,
            highAngularXLimit.limit,
            angularYLimit.limit,
            angularZLimit.limit};
}

Joint::Motions FixedJoint::CurrentMotions() const {
    using M = ConfigurableJointMotion;
    return {{M::Locked, M::Locked, M::Locked, M::Locked, M::Locked, M::Locked}, 0, 0, 0, 0, 0};
}

}  // namespace sling
