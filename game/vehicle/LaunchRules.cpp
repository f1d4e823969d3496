/*
 * Turns a pull into launch torques and steps a running boost, with upgrade levels scaling the
 * force. Apart from the boost time, which the caller owns and passes by reference, nothing is kept
 * between calls.
 */
#include "game/vehicle/LaunchRules.h"

#include "engine/core/Mathf.h"

using namespace sling;

float UpgradeFactor(int level) {
    return Mathf::Lerp(1.0f, 10.0f, static_cast<float>(level) / 100.0f);
}

LaunchNumbers LaunchFromPull(float s, bool tutorialRun, int engineCarlevel, float newBost, float newmotor,
                             float currentBoostTorque, float currentMotorTorque) {
    LaunchNumbers n;
    // Tested before the pull's strength, so a tutorial pull of 80 still gets 40 × 80 = 3200 boost.
    if (tutorialRun) {
        n.boostTorque = 40.0f * s;
        n.motorTorque = s;
        n.brakeTorque = 500.0f * s;
        return n;
    }
    if (s < kStrongPull) {
        n.boostTorque = 40.0f * s;
        n.motorTorque = s;
        n.endOfShotDelay = 7.0f;
        return n;
    }
    if (engineCarlevel >= 0 && engineCarlevel <= 10) {
        n.boostTorque = newBost * s;
        n.motorTorque = newmotor * s;
    } else {
        n.boostTorque = currentBoostTorque;
        n.motorTorque = currentMotorTorque;
    }
    n.endOfShotDelay = 17.0f;
    return n;
}

std::optional<float> BoostModeFactor(int mode) {
    if (mode == 0) return 1.5f;
    if (mode == 1 || mode == 2) return 1.1f;
    return std::nullopt;
}

BoostPass RunBoostPass(float& boostTime, float frameTime, int mode, float boostTorque, int boostLevel) {
    BoostPass pass;
    if (!(boostTime > 0.0f)) return pass;
    pass.boosting = true;
    // The time comes off first: with 2 s left, a 0.5 s frame, mode 0, torque 100 and level 0, the
    // force is 1.5 × 100 × 1.5 = 225.
    boostTime -= frameTime;
    if (auto m = BoostModeFactor(mode)) pass.force = *m * boostTorque * boostTime * UpgradeFactor(boostLevel);
    return pass;
}
