// A rigid body: puts its object (and the colliders below it that have no body of their own) under
// physics. Units: metres ("units"), kilograms, seconds, newtons. Every number handed in must be
// finite: a call with NaN or an infinity stops at an assertion in a debug build and is refused (one
// error line, the body keeps its state) in a release build; a field written with one (mass, drag,
// angularDrag) is refused when the next step reads it and keeps its last accepted value.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Vector.h"

namespace sling {

namespace physics_detail {
struct BodyState;
}
class PhysicsWorld;

/// How AddForce and its relatives read their vector.
enum class ForceMode {
    Force,           ///< newtons, spread over the next physics step (depends on mass and step length)
    Acceleration,    ///< units/s², spread over the next step (ignores mass)
    Impulse,         ///< N·s, applied at once in the next step (depends on mass)
    VelocityChange,  ///< units/s, applied at once in the next step (ignores mass)
};

/// Axes a body may not move or turn along (world axes), as bit flags.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

/// Rendering only: Interpolate draws the body between its last two physics poses.
enum class RigidbodyInterpolation { None, Interpolate };

class Rigidbody final : public Component {
    SLING_TYPE(Rigidbody, Component)
public:
    ~Rigidbody() override;

    float mass = 1.0f;          ///< kg
    float drag = 0.0f;          ///< 1/s: each step v <- v / (1 + drag·h); may grow without bound
    float angularDrag = 0.05f;  ///< 1/s: the same for the spin
    bool useGravity = true;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    /// A kinematic body is moved only by its transform; it pushes dynamic bodies and triggers
    /// volumes but feels no forces. Switchable at any time.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);

    /// Centre of mass in the body's local space. Until set, the volume-weighted centre of its colliders.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 localPoint);
    /// Back to the centre computed from the colliders.
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    /// Units/s after the last physics step; zero for kinematic and sleeping bodies.
    Vector3 velocity() const { return velocity_; }
    /// Radians/s after the last physics step.
    Vector3 angularVelocity() const { return angularVelocity_; }

    /// Stops the body until something touches it or a force is added.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // Forces are gathered until the next physics step (a force added in Update acts in the next
    // step), then applied and cleared.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// Force given in the body's local axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// Force applied at a world point: also turns the body about its centre of mass.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// A blast at `explosionPosition`: pushes away from it at the point of the body nearest to it,
    /// fading linearly to nothing at `explosionRadius` (radius 0: full force at any distance).
    /// `upwardsModifier` lowers the blast centre, which lifts the body.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Rigidbody>& t);

private:
    friend class PhysicsWorld;

    /// Refuses fields written with values that are not finite, putting back the last accepted ones
    /// (the physics world calls it before it reads them).
    void CheckInputs();

    float acceptedMass_ = mass, acceptedDrag_ = drag, acceptedAngularDrag_ = angularDrag;
    bool isKinematic_ = false;
    Vector3 centerOfMass_;
    bool customCenterOfMass_ = false;
    bool sleepRequested_ = false;

    // Gathered for the next step, in the units of each mode.
    Vector3 force_, acceleration_, impulse_, velocityChange_;
    Vector3 torque_, angularAcceleration_, angularImpulse_, angularVelocityChange_;

    Vector3 velocity_, angularVelocity_;
    physics_detail::BodyState* state_ = nullptr;
};

}  // namespace sling

SLING_ENUM_NAMES(sling::ForceMode, {"Force", sling::ForceMode::Force},
                 {"Acceleration", sling::ForceMode::Acceleration}, {"Impulse", sling::ForceMode::Impulse},
                 {"VelocityChange", sling::ForceMode::VelocityChange})
SLING_ENUM_NAMES(sling::RigidbodyConstraints, {"None", sling::RigidbodyConstraints::None},
                 {"FreezePositionX", sling::RigidbodyConstraints::FreezePositionX},
                 {"FreezePositionY", sling::RigidbodyConstraints::FreezePositionY},
                 {"FreezePositionZ", sling::RigidbodyConstraints::FreezePositionZ},
                 {"FreezeRotationX", sling::RigidbodyConstraints::FreezeRotationX},
                 {"FreezeRotationY", sling::RigidbodyConstraints::FreezeRotationY},
                 {"FreezeRotationZ", sling::RigidbodyConstraints::FreezeRotationZ},
                 {"FreezePosition", sling::RigidbodyConstraints::FreezePosition},
                 {"FreezeRotation", sling::RigidbodyConstraints::FreezeRotation},
                 {"FreezeAll", sling::RigidbodyConstraints::FreezeAll})
SLING_ENUM_NAMES(sling::RigidbodyInterpolation, {"None", sling::RigidbodyInterpolation::None},
                 {"Interpolate", sling::RigidbodyInterpolation::Interpolate})
