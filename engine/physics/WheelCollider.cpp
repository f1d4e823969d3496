/*
 * Holds a wheel's settings, guards them against values that are not finite, and turns the last
 * step's results into what game code reads. One table of named float getters drives both the
 * copying of settings and their check, so its row order is also the index order of accepted_. The
 * queries only read stored spin, angle, extension and contact.
 */
#include "engine/physics/WheelCollider.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/CheckedField.h"
#include "engine/physics/PhysicsWorld.h"

namespace sling {

namespace {

// Shared by all wheels, so stamps from different wheels can be compared. The first call gets 1,
// which ranks above the 0 of a wheel that was never configured.
unsigned g_substepStamp = 0;

/// A setting game code writes directly: its name in log lines and where it lives.
struct CheckedSetting {
    const char* name;
    // A function rather than a member pointer, because a plain member pointer cannot reach nested
    // floats such as center.x.
    float& (*get)(WheelCollider&);
};

// clang-format off
#define SLING_WHEEL_SETTING(path) {#path, [](WheelCollider& w) -> float& { return w.path; }}
// clang-format on

constexpr CheckedSetting kSettings[] = {
    SLING_WHEEL_SETTING(center.x),
    SLING_WHEEL_SETTING(center.y),
    SLING_WHEEL_SETTING(center.z),
    SLING_WHEEL_SETTING(radius),
    SLING_WHEEL_SETTING(suspensionDistance),
    SLING_WHEEL_SETTING(suspensionSpring.spring),
    SLING_WHEEL_SETTING(suspensionSpring.damper),
    SLING_WHEEL_SETTING(suspensionSpring.targetPosition),
    SLING_WHEEL_SETTING(mass),
    SLING_WHEEL_SETTING(wheelDampingRate),
    SLING_WHEEL_SETTING(forceAppPointDistance),
    SLING_WHEEL_SETTING(motorTorque),
    SLING_WHEEL_SETTING(brakeTorque),
    SLING_WHEEL_SETTING(steerAngle),
    SLING_WHEEL_SETTING(forwardFriction.extremumSlip),
    SLING_WHEEL_SETTING(forwardFriction.extremumValue),
    SLING_WHEEL_SETTING(forwardFriction.asymptoteSlip),
    SLING_WHEEL_SETTING(forwardFriction.asymptoteValue),
    SLING_WHEEL_SETTING(forwardFriction.stiffness),
    SLING_WHEEL_SETTING(sidewaysFriction.extremumSlip),
    SLING_WHEEL_SETTING(sidewaysFriction.extremumValue),
    SLING_WHEEL_SETTING(sidewaysFriction.asymptoteSlip),
    SLING_WHEEL_SETTING(sidewaysFriction.asymptoteValue),
    SLING_WHEEL_SETTING(sidewaysFriction.stiffness),
};
#undef SLING_WHEEL_SETTING

}  // namespace

// The constant in the header sizes accepted_, so a row added to or removed from the table must
// change it too.
static_assert(std::size(kSettings) == WheelCollider::kCheckedSettings);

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
    // Needs state_ as well, so a grounded_ left over from an earlier step does not count while
    // state_ is null.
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
    // A measured extension_ is used as it is, while the fallback is a local length and needs the
    // scale: 0.3 at a y scale of 2 hangs 0.6 down.
    const float length = extension_ >= 0.0f ? extension_ : suspensionDistance * s;
    const Vector3 up = t->up();
    position = t->TransformPoint(center) - up * length;
    // The rightmost turn applies first: the wheel spins about its axle, is then steered, and last
    // takes the object's rotation. Swapping the first two would let the steering axis roll with
    // the wheel.
    rotation = t->rotation() * Quaternion::AngleAxis(steerAngle, Vector3::up()) *
               Quaternion::AngleAxis(turnAngle_ * Mathf::Rad2Deg, Vector3::right());
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold,
                                             int stepsAboveThreshold) {
    substepThreshold_ = speedThreshold;
    // At least one sub-step, since the step length is divided by this count.
    stepsBelow_ = std::max(stepsBelowThreshold, 1);
    stepsAbove_ = std::max(stepsAboveThreshold, 1);
    substepStamp_ = ++g_substepStamp;
}

// Also runs as the initialiser of accepted_, so the settings must stay declared before that
// member. The const_cast only satisfies the getters' signature; nothing is written here.
std::array<float, WheelCollider::kCheckedSettings> WheelCollider::CheckedValues() const {
    std::array<float, kCheckedSettings> values{};
    auto& self = const_cast<WheelCollider&>(*this);
    for (size_t i = 0; i < kCheckedSettings; ++i) values[i] = kSettings[i].get(self);
    return values;
}

void WheelCollider::CheckSettings() {
    for (size_t i = 0; i < kCheckedSettings; ++i)
        physics_detail::CheckFinite(*this, kSettings[i].name, kSettings[i].get(*this), accepted_[i]);
}

}  // namespace sling
