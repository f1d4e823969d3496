// A wheel of a vehicle body: a suspension ray from the wheel centre down the object's -up axis, a
// spring and damper holding the body up, and tyre forces from two friction curves times the load.
// The wheel keeps its own spin, driven by motor torque and stopped by brake torque and the road,
// so slip is measured, not assumed. The model and its equations are in docs/physics.md. Every
// setting must be finite: one written with NaN or an infinity stops at an assertion in a debug build
// and, in a release build, is refused when the next step reads it (one error line; the wheel keeps
// the value it had).
#pragma once

#include <array>

#include "engine/physics/Collider.h"

namespace sling {

namespace physics_detail {
struct WheelState;
}

/// Spring of a wheel's suspension, in the original engine's terms.
struct JointSpring {
    SLING_RECORD(JointSpring)
    float spring = 35000.0f;      ///< N/m: force per metre of compression
    float damper = 4500.0f;       ///< N·s/m: force per metre per second of travel
    float targetPosition = 0.5f;  ///< rest point along the travel: 0 fully extended, 1 fully compressed

    static void Reflect(TypeBuilder<JointSpring>& t) {
        t.Field<&JointSpring::spring>().Field<&JointSpring::damper>().Field<&JointSpring::targetPosition>();
    }
};

/// Tyre grip against slip: rises from (0, 0) to the extremum, then falls to the asymptote and stays
/// flat. Values are forces per newton of load (friction coefficients).
struct WheelFrictionCurve {
    SLING_RECORD(WheelFrictionCurve)
    float extremumSlip = 0.4f, extremumValue = 1.0f;
    float asymptoteSlip = 0.8f, asymptoteValue = 0.5f;
    float stiffness = 1.0f;  ///< multiplies both values; a crash drops it to 0.5

    /// Grip at a slip (the sign of the slip is ignored), stiffness included.
    float Evaluate(float slip) const;

    static void Reflect(TypeBuilder<WheelFrictionCurve>& t) {
        t.Field<&WheelFrictionCurve::extremumSlip>()
            .Field<&WheelFrictionCurve::extremumValue>()
            .Field<&WheelFrictionCurve::asymptoteSlip>()
            .Field<&WheelFrictionCurve::asymptoteValue>()
            .Field<&WheelFrictionCurve::stiffness>();
    }
};

/// The ground under a wheel after the last physics step.
struct WheelHit {
    Vector3 point;        ///< where the suspension ray met the ground
    Vector3 normal;       ///< ground normal there
    Vector3 forwardDir;   ///< rolling direction along the ground
    Vector3 sidewaysDir;  ///< across the wheel along the ground (to the right)
    float force = 0.0f;   ///< N: suspension force, the tyre's load
    /// Slip along the rolling direction: negative while the wheel spins faster than the ground
    /// passes (accelerating), positive while it turns slower (braking); -1..1.
    float forwardSlip = 0.0f;
    /// Slip across the wheel: sideways speed over rolling speed (at least 1 unit/s).
    float sidewaysSlip = 0.0f;
    Collider* collider = nullptr;  ///< the ground collider
};

class WheelCollider final : public Collider {
    SLING_TYPE(WheelCollider, Collider)
public:
    Vector3 center;                   ///< wheel centre in local space: the top of its travel
    float radius = 0.5f;              ///< units
    float suspensionDistance = 0.3f;  ///< units of travel below `center`
    JointSpring suspensionSpring;
    float mass = 20.0f;                  ///< kg: with the radius gives the spin inertia 0.5·m·r²
    float wheelDampingRate = 0.25f;      ///< N·m·s: spin damping torque per rad/s
    float forceAppPointDistance = 0.0f;  ///< units above the contact where the forces act on the body
    float motorTorque = 0.0f;            ///< N·m, positive drives forward
    float brakeTorque = 0.0f;            ///< N·m, at least 0
    float steerAngle = 0.0f;             ///< degrees about the wheel's up axis
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

    /// Spin in revolutions per minute.
    float rpm() const;
    bool isGrounded() const;
    /// The ground under the wheel; false (and `hit` untouched) when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    /// Centre and rotation of the visible wheel: hanging at the suspension's current length and
    /// turned by its spin and steering.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

    /// Sub-steps of the vehicle this wheel belongs to: `stepsBelowThreshold` per physics step while
    /// the body is slower than `speedThreshold` (units/s), `stepsAboveThreshold` otherwise.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold);

    /// Settings checked each step (centre, radius, travel, spring, mass, damping, torques, steering,
    /// both friction curves).
    static constexpr size_t kCheckedSettings = 24;

    ColliderShapeDesc ShapeDesc() const override { return {}; }

    static void Reflect(TypeBuilder<WheelCollider>& t);

private:
    friend class PhysicsWorld;
    std::array<float, kCheckedSettings> CheckedValues() const;
    /// Refuses settings that are not finite, putting back the last accepted values (the physics
    /// world calls it before it reads them).
    void CheckSettings();

    std::array<float, kCheckedSettings> accepted_ = CheckedValues();
    // Sub-stepping, stamped so that the vehicle follows the latest call on any of its wheels.
    float substepThreshold_ = 5.0f;
    int stepsBelow_ = 1, stepsAbove_ = 1;
    unsigned substepStamp_ = 0;
    // Results of the last step (kept here so they survive a rebuilt vehicle).
    float spin_ = 0.0f;        ///< rad/s
    float turnAngle_ = 0.0f;   ///< radians turned so far, 0..2π
    float extension_ = -1.0f;  ///< suspension length in units; <0 until first measured
    bool grounded_ = false;
    WheelHit hit_;
};

}  // namespace sling
