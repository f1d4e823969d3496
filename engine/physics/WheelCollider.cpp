#include "engine/physics/WheelCollider.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace sling {

namespace {
unsigned g_substepStamp = 0;
}

void WheelCollider::Reflect(TypeBuilder<WheelCollider>& t) {
    t.Field<&WheelCollider::center>()
        .Field<&WheelCollider::radius>()
        .Field<&WheelCollider::suspensionDistance>()
        .Field<&WheelCollider::suspensionSpring>()
        .Field<&WheelCollider::mass>()
        .Field<&WheelCollider::wheelDampingRate>()
        .Field<&WheelCollider::forceAppPointDistance>()
        .Field<&WheelCollider::motorTorque>()
        .Field<&WheelCollider::brakeTorque>()
        .Field<&WheelCollider::steerAngle>()
        .Field<&WheelCollider::forwardFriction>()
        .Field<&WheelCollider::sidewaysFriction>();
}

float WheelCollider::rpm() const {
    return spin_ * 60.0f / (2.0f * Mathf::PI);
}

bool WheelCollider::isGrounded() const {
    return grounded_ && state_;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!isGrounded()) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform* t = transform();
    const float s = std::max(std::fabs(t->lossyScale().y), 1e-6f);
    const float length = extension_ >= 0.0f ? extension_ : suspensionDistance * s;
    const Vector3 up = t->up();
    position = t->TransformPoint(center) - up * length;
    rotation = t->rotation() * Quaternion::AngleAxis(steerAngle, Vector3::up()) *
               Quaternion::AngleAxis(turnAngle_ * Mathf::Rad2Deg, Vector3::right());
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold,
                                             int stepsAboveThreshold) {
    substepThreshold_ = speedThreshold;
    stepsBelow_ = std::max(stepsBelowThreshold, 1);
    stepsAbove_ = std::max(stepsAboveThreshold, 1);
    substepStamp_ = ++g_substepStamp;
}

}  // namespace sling
