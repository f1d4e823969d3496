// The wheel model's arithmetic, free of any physics-engine type: given the ground each wheel's
// suspension ray found at the start of a physics step, it sub-steps suspension, tyre forces and
// wheel spin against a prediction of the body's motion and returns the impulse each wheel gives the
// body over the step. Equations in docs/physics.md ("Wheel model").
//
// Each stage is a function over the vehicle's array of wheels, so a step reads as the list of its
// stages (StepVehicle):
//
//   PrepareWheels                    ground frames and the suspension length the ray found
//   per sub-step: SuspensionForces   contact velocity and suspension load
//                 FrictionForces     slips and tyre forces
//                 SpinWheels         motor, road, damping and brake torque on the wheel's spin
//                 PushBody           the sub-step's impulses on the predicted body
#pragma once

#include "engine/core/Vector.h"
#include "engine/physics/WheelCollider.h"

namespace sling::wheel {

/// Below this rolling speed (units/s) slips are measured against it, so that a car at rest has
/// finite slip and a tyre can hold it on a slope.
inline constexpr float kMinRollingSpeed = 1.0f;

/// Row-major 3×3 matrix (the world inverse inertia of the body).
struct Mat3 {
    float m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    Vector3 operator*(Vector3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
};

/// The vehicle body over one physics step.
struct Body {
    float mass = 1.0f;
    Mat3 invInertia;                    ///< world space, 1/(kg·m²)
    Vector3 centerOfMass;               ///< world
    Vector3 velocity, angularVelocity;  ///< at the start of the step
    Vector3 acceleration;               ///< from everything but the wheels: gravity and added forces
    Vector3 linearFactor{1, 1, 1};      ///< 0 on frozen axes
    Vector3 angularFactor{1, 1, 1};
};

/// One wheel: its settings and the ground found by its ray (inputs), its spin and suspension length
/// (state carried from step to step) and what it did (outputs).
struct Wheel {
    // Settings, already scaled to world units.
    float radius = 0.5f, suspensionDistance = 0.3f;
    float spring = 35000.0f, damper = 4500.0f, targetPosition = 0.5f;
    float inertia = 2.5f;  ///< kg·m², 0.5·m·r²
    float dampingRate = 0.25f;
    float forceAppPointDistance = 0.0f;
    float motorTorque = 0.0f, brakeTorque = 0.0f;
    WheelFrictionCurve forwardFriction, sidewaysFriction;
    // Frame: the suspension runs from `origin` down -up; `forward` is the rolling direction (steered).
    Vector3 origin, up{0, 1, 0}, forward{0, 0, 1};
    // Ground from the ray, when grounded.
    bool grounded = false;
    Vector3 point, normal{0, 1, 0}, groundVelocity;
    float hitDistance = 0.0f;  ///< along -up from origin
    // State.
    float spin = 0.0f;       ///< rad/s
    float extension = 0.0f;  ///< suspension length, 0..suspensionDistance
    // Within a sub-step, from one stage to the next.
    Vector3 contactVelocity;  ///< of the tread against the ground
    Vector3 force;            ///< N, suspension and tyre forces on the body
    float roadTorque = 0.0f;  ///< N·m the tyre force takes off the wheel's spin
    // Outputs of the step.
    Vector3 impulse;     ///< N·s the wheel gave the body over the step
    Vector3 applyPoint;  ///< world point where it acts
    float load = 0.0f;   ///< N, suspension force of the last sub-step
    float forwardSlip = 0.0f, sidewaysSlip = 0.0f;
    Vector3 forwardDir, sidewaysDir;
};

/// Slope of a friction curve (grip per unit of slip) at |slip|, stiffness included.
float CurveSlope(const WheelFrictionCurve& curve, float slip);

/// Sub-steps `substeps` times through a physics step of `h` seconds. The body's velocities are
/// advanced by the prediction (so later sub-steps see the earlier ones' effect); the caller applies
/// each wheel's impulse to the real body.
void StepVehicle(Body& body, Wheel* wheels, int count, float h, int substeps);

// The stages of StepVehicle.

/// Clears the outputs, lays the rolling and sideways directions in the ground plane, sets the
/// suspension length the ray found and the point where the forces act. Returns the grounded wheels.
int PrepareWheels(Wheel* wheels, int count);
/// Grounded wheels: contact velocity against the ground and the suspension load (spring towards the
/// target position plus damper); the suspension length advances by `hs`.
void SuspensionForces(const Body& body, Wheel* wheels, int count, float hs);
/// Grounded wheels: slips and the tyre forces on the friction curves times the load, each stepped
/// implicitly on its curve's slope; `effectiveMass` is the body's share per grounded tyre.
void FrictionForces(const Body& body, Wheel* wheels, int count, float hs, float effectiveMass);
/// Every wheel: motor torque less the road's, then spin damping and the brake.
void SpinWheels(Wheel* wheels, int count, float hs);
/// Adds the grounded wheels' forces over `hs` to their impulses and to the predicted body.
void PushBody(Body& body, Wheel* wheels, int count, float hs);

/// A body held by code (kinematic): the wheels report the ground their rays found and push
/// nothing; the spin is left as it is.
void HoldWheels(Wheel* wheels, int count);

}  // namespace sling::wheel
