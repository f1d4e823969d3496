/*
 * Looks up the launch multipliers and hint thresholds for a level and decides whether they apply
 * to the selected car. DecideLaunchTuning fetches the row, tests its completion flag in the
 * preferences and returns the outcome for the caller to store.
 */
#include "game/level/LaunchTuning.h"

#include "engine/core/Prefs.h"
#include "game/progress/Keys.h"

using sling::Prefs;

// The mode and the global level must agree: level 20 with mode 0 matches no row and gives nullopt.
std::optional<LaunchTuningRow> LaunchTuningFor(int mode, int L) {
    switch (mode) {
        case 0:
            if (L == 0) return LaunchTuningRow{0, 40, 40, true};
            if (L == 1) return LaunchTuningRow{1, 60, 50, false};
            if (L == 2) return LaunchTuningRow{2, 65, 55, false};
            if (L == 3) return LaunchTuningRow{3, 70, 60, false};
            // Each of these levels tests its own flag, so level 7 gives {7, 80, 65}.
            if (L >= 4 && L <= 19) return LaunchTuningRow{L, 80, 65, false};
            break;
        case 1:
            if (L == 20) return LaunchTuningRow{20, 50, 40, true};
            if (L == 21) return LaunchTuningRow{21, 70, 60, false};
            if (L == 22) return LaunchTuningRow{22, 65, 65, false};
            if (L == 23) return LaunchTuningRow{23, 70, 70, false};
            // Every later level of the mode tests the flag of level 24.
            if (L >= 24 && L <= 39) return LaunchTuningRow{24, 70, 70, false};
            break;
        case 2:
            if (L == 40) return LaunchTuningRow{40, 40, 40, true};
            if (L == 41) return LaunchTuningRow{41, 60, 60, false};
            if (L == 42) return LaunchTuningRow{42, 65, 65, false};
            if (L >= 43 && L <= 59) return LaunchTuningRow{L, 70, 70, false};
            break;
        default: break;
    }
    return std::nullopt;
}

LaunchTuningOutcome DecideLaunchTuning(int mode, int currentLevel, int car) {
    LaunchTuningOutcome outcome;
    auto row = LaunchTuningFor(mode, currentLevel);
    if (!row) return outcome;
    bool completed = Prefs::GetInt(Keys::Level(row->flagLevel, car)) == 1;
    outcome.lockUpgrades = completed;
    // A completed level gives both the lock and the values, an uncompleted first level gives the
    // values alone, and other uncompleted levels give neither. Mode 1 at level 30, for example,
    // uses row 24, so completing level 24 with this car locks the upgrades and sets 70 and 70.
    if (completed || row->always) {
        outcome.newBost = row->newBost;
        outcome.newmotor = row->newmotor;
    }
    return outcome;
}

std::optional<HandHintRow> HandHintFor(int L) {
    if (L <= 0) return std::nullopt;
    if (L == 1) return HandHintRow{1, 0};
    if (L == 2) return HandHintRow{2, 2};
    if (L == 3) return HandHintRow{3, 3};
    return HandHintRow{4, 4};
}
