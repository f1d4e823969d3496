#include "engine/physics/WheelModel.h"

#include <algorithm>
#include <cmath>

namespace sling {

float WheelFrictionCurve::Evaluate(float slip) const {
    const float s = std::fabs(slip);
    float value;
    if (s <= extremumSlip) {
        // Rises as 2u - u² from the origin: steepest at zero slip, flat at the extremum.
        if (extremumSlip <= 0.0f) {
            value = extremumValue;
        } else {
            const float u = s / extremumSlip;
            value = extremumValue * (2.0f * u - u * u);
        }
    } else if (s < asymptoteSlip) {
        // A cubic with flat ends from the extremum down (or up) to the asymptote.
        const float v = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        value = extremumValue + (asymptoteValue - extremumValue) * v * v * (3.0f - 2.0f * v);
    } else {
        value = asymptoteValue;
    }
    return value * stiffness;
}

namespace wheel {

float CurveSlope(const WheelFrictionCurve& c, float slip) {
    const float s = std::fabs(slip);
    float slope;
    if (s <= c.extremumSlip) {
        slope = c.extremumSlip > 0.0f ? c.extremumValue * 2.0f * (1.0f - s / c.extremumSlip) / c.extremumSlip
                                      : 0.0f;
    } else if (s < c.asymptoteSlip) {
        const float span = c.asymptoteSlip - c.extremumSlip;
        const float v = (s - c.extremumSlip) / span;
        slope = (c.asymptoteValue - c.extremumValue) * 6.0f * v * (1.0f - v) / span;
    } else {
        slope = 0.0f;
    }
    return slope * c.stiffness;
}

namespace {

float SignOf(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

Vector3 Mul(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

}  // namespace

int PrepareWheels(Wheel* wheels, int count) {
    int grounded = 0;
    for (int i = 0; i < count; ++i) {
        Wheel& w = wheels[i];
        w.impulse = Vector3::zero();
        w.load = 0.0f;
        w.forwardSlip = w.sidewaysSlip = 0.0f;
        if (w.grounded) {
            ++grounded;
            w.extension = Mathf::Clamp(w.hitDistance - w.radius, 0.0f, w.suspensionDistance);
            // Rolling and sideways directions lie in the ground plane.
            Vector3 f = w.forward - w.normal * Vector3::Dot(w.forward, w.normal);
            w.forwardDir = f.normalized();
            if (w.forwardDir.sqrMagnitude() == 0.0f) w.forwardDir = w.forward;
            w.sidewaysDir = Vector3::Cross(w.normal, w.forwardDir);
        } else {
            w.extension = w.suspensionDistance;
            w.forwardDir = w.forward;
            w.sidewaysDir = Vector3::Cross(w.up, w.forward);
        }
        // Forces act at the base of the wheel as it hangs now, raised by forceAppPointDistance.
        w.applyPoint = w.origin - w.up * (w.extension + w.radius - w.forceAppPointDistance);
    }
    return grounded;
}

void HoldWheels(Wheel* wheels, int count) {
    for (int i = 0; i < count; ++i) {
        Wheel& w = wheels[i];
        w.impulse = Vector3::zero();
        w.load = 0.0f;
        w.forwardSlip = w.sidewaysSlip = 0.0f;
        w.forwardDir = w.forward;
        if (w.grounded) {
            w.extension = Mathf::Clamp(w.hitDistance - w.radius, 0.0f, w.suspensionDistance);
            w.sidewaysDir = Vector3::Cross(w.normal, w.forward).normalized();
        } else {
            w.extension = w.suspensionDistance;
            w.sidewaysDir = Vector3::Cross(w.up, w.forward);
        }
    }
}

void SuspensionForces(const Body& body, Wheel* wheels, int count, float hs) {
    for (int i = 0; i < count; ++i) {
        Wheel& w = wheels[i];
        if (!w.grounded) continue;
        const Vector3 r = w.point - body.centerOfMass;
        w.contactVelocity = body.velocity + Vector3::Cross(body.angularVelocity, r) - w.groundVelocity;

        // Spring towards the target position plus damper on the travel speed.
        const float compressionRate = -Vector3::Dot(w.contactVelocity, w.up);
        const float compression = w.suspensionDistance - w.extension;
        const float load =
            w.spring * (compression - w.targetPosition * w.suspensionDistance) + w.damper * compressionRate;
        w.load = std::max(load, 0.0f);
        w.extension = Mathf::Clamp(w.extension - compressionRate * hs, 0.0f, w.suspensionDistance);
    }
}

void FrictionForces(const Body& body, Wheel* wheels, int count, float hs, float effectiveMass) {
    for (int i = 0; i < count; ++i) {
        Wheel& w = wheels[i];
        if (!w.grounded) continue;
        const float inertia = std::max(w.inertia, 1e-4f);
        const float load = w.load;
        const Vector3 rel = w.contactVelocity;
        const float vx = Vector3::Dot(rel, w.forwardDir);
        const float vy = Vector3::Dot(rel, w.sidewaysDir);
        const float roll = w.spin * w.radius;
        const float slipSpeed = roll - vx;  // > 0: the tread runs ahead of the ground
        const float forwardScale = std::max({std::fabs(vx), std::fabs(roll), kMinRollingSpeed});
        const float sideScale = std::max(std::fabs(vx), kMinRollingSpeed);
        const float sx = slipSpeed / forwardScale;
        const float sy = vy / sideScale;
        // What the rest of the body's forces do along each tyre direction this sub-step.
        const float ax = Vector3::Dot(body.acceleration, w.forwardDir);
        const float ay = Vector3::Dot(body.acceleration, w.sidewaysDir);

        // Tyre forces are stiff against slip; each is stepped implicitly on the curve's slope
        // (linearised), so the slip settles where the curve says whatever the sub-step.
        // invTreadMass: how fast a force at the tread changes the slip speed (wheel spin and body).
        const float invTreadMass = w.radius * w.radius / inertia + 1.0f / effectiveMass;
        const float fx0 = SignOf(slipSpeed) * w.forwardFriction.Evaluate(sx) * load;
        const float dfx = std::max(CurveSlope(w.forwardFriction, sx), 0.0f) * load / forwardScale;
        const float du = hs * (w.motorTorque * w.radius / inertia - ax - invTreadMass * fx0) /
                         (1.0f + hs * invTreadMass * dfx);
        const float fxMax = std::max(w.forwardFriction.extremumValue, w.forwardFriction.asymptoteValue) *
                            w.forwardFriction.stiffness * load;
        const float fx = Mathf::Clamp(fx0 + dfx * du, -fxMax, fxMax);

        const float fy0 = -SignOf(vy) * w.sidewaysFriction.Evaluate(sy) * load;
        const float dfy = std::max(CurveSlope(w.sidewaysFriction, sy), 0.0f) * load / sideScale;
        const float dvy = hs * (ay + fy0 / effectiveMass) / (1.0f + hs * dfy / effectiveMass);
        const float fyMax = std::max(w.sidewaysFriction.extremumValue, w.sidewaysFriction.asymptoteValue) *
                            w.sidewaysFriction.stiffness * load;
        const float fy = Mathf::Clamp(fy0 - dfy * dvy, -fyMax, fyMax);

        w.roadTorque = fx * w.radius;
        w.force = w.up * load + w.forwardDir * fx + w.sidewaysDir * fy;
        w.forwardSlip = -sx;
        w.sidewaysSlip = sy;
    }
}

void SpinWheels(Wheel* wheels, int count, float hs) {
    for (int i = 0; i < count; ++i) {
        Wheel& w = wheels[i];
        const float inertia = std::max(w.inertia, 1e-4f);
        float torque = w.motorTorque;
        if (w.grounded) torque -= w.roadTorque;
        // Motor and road torque, then damping and brake (both can only slow it).
        w.spin += hs * torque / inertia;
        w.spin /= 1.0f + hs * std::max(w.dampingRate, 0.0f) / inertia;
        const float brakeStep = hs * std::max(w.brakeTorque, 0.0f) / inertia;
        if (std::fabs(w.spin) <= brakeStep)
            w.spin = 0.0f;
        else
            w.spin -= SignOf(w.spin) * brakeStep;
    }
}

void PushBody(Body& body, Wheel* wheels, int count, float hs) {
    const float invMass = body.mass > 0.0f ? 1.0f / body.mass : 0.0f;
    Vector3 dv = body.acceleration * hs;
    Vector3 dw;
    for (int i = 0; i < count; ++i) {
        Wheel& w = wheels[i];
        if (!w.grounded) continue;
        w.impulse += w.force * hs;
        dv += w.force * (invMass * hs);
        dw += body.invInertia * Vector3::Cross(w.applyPoint - body.centerOfMass, w.force) * hs;
    }
    body.velocity += Mul(dv, body.linearFactor);
    body.angularVelocity += Mul(dw, body.angularFactor);
}

void StepVehicle(Body& body, Wheel* wheels, int count, float h, int substeps) {
    if (substeps < 1) substeps = 1;
    const float hs = h / static_cast<float>(substeps);
    const int grounded = PrepareWheels(wheels, count);
    // The share of the body each grounded tyre moves: limits a tyre force to what stops its slip.
    const float effectiveMass = body.mass / static_cast<float>(std::max(grounded, 1));
    for (int step = 0; step < substeps; ++step) {
        SuspensionForces(body, wheels, count, hs);
        FrictionForces(body, wheels, count, hs, effectiveMass);
        SpinWheels(wheels, count, hs);
        PushBody(body, wheels, count, hs);
    }
}

}  // namespace wheel
}  // namespace sling
