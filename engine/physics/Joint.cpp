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
    t.Field("secondaryAxis", &ConfigurableJoint::secondaryAxis)
        .Field("xMotion", &ConfigurableJoint::xMotion)
        .Field("yMotion", &ConfigurableJoint::yMotion)
        .Field("zMotion", &ConfigurableJoint::zMotion)
        .Field("angularXMotion", &ConfigurableJoint::angularXMotion)
        .Field("angularYMotion", &ConfigurableJoint::angularYMotion)
        .Field("angularZMotion", &ConfigurableJoint::angularZMotion)
        .Field("linearLimit", &ConfigurableJoint::linearLimit)
        .Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)
        .Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit)
        .Field("angularYLimit", &ConfigurableJoint::angularYLimit)
        .Field("angularZLimit", &ConfigurableJoint::angularZLimit);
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
