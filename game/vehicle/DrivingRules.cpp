/*
 * Stateless formulas that turn throttle, slip and speed into torques, sound levels and a particle
 * rate, mostly by interpolating between two end values. Motor torque takes its upgrade factor from
 * the launch rules, so level 50 multiplies it by 5.5.
 */
#include "game/vehicle/DrivingRules.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "game/vehicle/LaunchRules.h"

using namespace sling;

float WheelMotorTorque(bool canTorque, float motorTorque, float motorInput, int engineLevel) {
    return canTorque ? motorTorque * motorInput * UpgradeFactor(engineLevel) : 0.0f;
}

float WheelBrakeTorque(bool canBrake, float brakeTorque, float motorInput) {
    return canBrake ? brakeTorque * Mathf::Lerp(1.0f, 0.0f, motorInput) : 0.0f;
}

float WheelSlip(float forwardSlip, float sidewaysSlip) {
    return Mathf::Clamp01(std::fabs(forwardSlip) + std::fabs(sidewaysSlip));
}

float TotalSlip(float slipSum, int wheelCount) {
    if (wheelCount <= 0) return 0.0f;
    return Mathf::Clamp01(slipSum / static_cast<float>(wheelCount));
}

float EnginePitch(float minPitch, float maxPitch, float speed) {
    return Mathf::Lerp(minPitch, maxPitch, speed / 150.0f);
}

float WindVolume(float speed) {
    return Mathf::Lerp(0.0f, 1.0f, speed / 150.0f);
}

float SpeedingRate(float speed) {
    return Mathf::Lerp(0.0f, 50.0f, speed / 200.0f);
}

// With step 0.1 a controllable car goes from 0 to 0.1, then to 0.19 if the result is passed back
// in.
float EngineVolume(float current, bool controllable, float step) {
    return Mathf::Lerp(current, controllable ? 1.0f : 0.0f, step);
}
