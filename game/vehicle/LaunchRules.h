// The numbers of a launch: how the player's pull and the level's launch tuning become the car's boost
// and motor torques, and how each pass of a boost sequence pushes the car.
#pragma once

#include <optional>

/// Upgrade level L scales a force by Lerp(1, 10, L / 100): 1 at level 0, 10 from level 100 on.
float UpgradeFactor(int level);

/// What a launch sets on the car. Values the launch leaves alone keep the car's own.
struct LaunchNumbers {
    float boostTorque = 0.0f;
    float motorTorque = 0.0f;
    std::optional<float> brakeTorque;     ///< only the tutorial run replaces the brake torque
    std::optional<float> endOfShotDelay;  ///< seconds until the end-of-shot check; none in the tutorial
};

/// A pull below this is a weak one (the car gets only the pull itself as tuning).
inline constexpr float kStrongPull = 70.0f;

/// The launch for pull s: the tutorial's fixed figures; a weak pull (s < 70) from s alone, checked
/// after 7 s; a strong one from the stored launch tuning times s, checked after 17 s. A strong pull
/// with an engine upgrade level outside 0..10 keeps the car's current torques.
LaunchNumbers LaunchFromPull(float s, bool tutorialRun, int engineCarlevel, float newBost, float newmotor,
                             float currentBoostTorque, float currentMotorTorque);

/// The push of the boost by mode: 1.5 in mode 0, 1.1 in modes 1 and 2; none in any other mode.
std::optional<float> BoostModeFactor(int mode);

/// One pass of a boost sequence. All running sequences of a car share boostTime, so each pass takes
/// its frame time off it and pushes with what is left.
struct BoostPass {
    bool boosting = false;  ///< boostTime was left at the start of the pass
    float force = 0.0f;     ///< along the car's forward axis (0 when the mode has no factor)
};
BoostPass RunBoostPass(float& boostTime, float frameTime, int mode, float boostTorque, int boostLevel);
