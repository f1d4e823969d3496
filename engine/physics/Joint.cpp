#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsWorld.h"

namespace sling {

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
