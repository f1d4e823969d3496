// The per-level launch tuning and the hand hints over the upgrade buttons. Both are fixed tables of
// the game, keyed by the global level index L (level within the mode + 20 * mode).
#pragma once

#include <optional>

/// One row of the launch-tuning table: the completion flag it tests and the tuning it writes.
struct LaunchTuningRow {
    int flagLevel;   ///< global level whose completion flag ("Level" + (L + 1) + car) is tested
    float newBost;   ///< boost multiplier written for the next launch
    float newmotor;  ///< engine multiplier written for the next launch
    bool always;     ///< written even when the flag is not set (the first level of each mode)
};

/// The row for a level of a mode; none for a level outside its mode's range or a mode outside 0..2.
std::optional<LaunchTuningRow> LaunchTuningFor(int mode, int currentLevel);

/// What the level set-up does with the tuning of its level.
struct LaunchTuningOutcome {
    bool lockUpgrades = false;               ///< the car already completed the level: upgrades are locked
    std::optional<float> newBost, newmotor;  ///< values to store; none leaves the stored tuning alone
};

/// Reads the car's completion flag of the row and decides; writes nothing.
LaunchTuningOutcome DecideLaunchTuning(int mode, int currentLevel, int car);

/// One row of the hand hints: the completion flag that silences them and the upgrade level at or
/// below which a hand points at an upgrade button.
struct HandHintRow {
    int flagLevel;
    int threshold;
};

/// The row for a global level; none at level 0. Every level from 4 on, in every mode, tests the flag
/// of level 4 ("Level5" + car) with threshold 4.
std::optional<HandHintRow> HandHintFor(int currentLevel);
