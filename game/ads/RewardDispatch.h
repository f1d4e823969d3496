// What a completed rewarded video grants. A reward button does not hand its request to the video: it
// sets a reward selector just before it asks for the video, and when the video reports the reward the
// dispatch checks every selector in a fixed order and grants each one that is set, so one video can
// grant several rewards and a selector set while no video was ready is granted by the next one.
//
// The order, the same for every video:
//   1. doubleCoins  100 coins, shown on the level's coin label
//   2. shop::v      100 coins and one counted coin video ("WatchYes")
//   3. GameManager::s  the level is passed (NextLevel)
//   4. the log line "completedvideo"
//   5. EngineCar    one engine level for the selected car in the stored mode ("newmotor")
//   6. BoostCar     one boost level, the same way ("newBost")
//   7. Wheel        one spin of the fortune wheel
//   8. in the main menu (build index 1) only: the coin shop's congratulations, after any video
//
// Selectors outlive scenes, so a grant may come in a scene that lacks what its step shows on (a level
// skip asked for in a level, granted in the main menu). Such a step is skipped with one log line and
// its selector is cleared, so it never fires later in yet another scene; the step's store writes
// (coins, the upgrade level and its launch value) still apply.
#pragma once

#include <optional>

/// The four selectors an ad component carries (MediationManager's own, or the second network's copy).
struct RewardSelectors {
    bool& doubleCoins;
    bool& EngineCar;
    bool& BoostCar;
    bool& Wheel;
};

namespace RewardDispatch {

/// The launch value a video's upgrade writes, by the level stored before the video: 40 at -1, then
/// 50, 55, 60, 65, 70 for 0..4; at 4 the upgrade button stops taking presses. Any other level writes
/// nothing (its stored level is still raised by one).
struct VideoUpgrade {
    float value = 0.0f;
    bool lastLevel = false;
};
std::optional<VideoUpgrade> UpgradeByVideo(int storedLevel);

/// Steps 1 to 7 over `selectors` (the coin-video and level-skip statics included), clearing each
/// selector it grants.
void GrantSelected(RewardSelectors selectors);

}  // namespace RewardDispatch
