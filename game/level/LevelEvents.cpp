/*
 * Builds event names from fixed tables indexed by mode and step, then passes them to Analytics. A
 * mode outside the tables is dropped before any lookup.
 */
#include "game/level/LevelEvents.h"

#include <string>

#include "engine/core/Log.h"
#include "game/ads/Analytics.h"

namespace LevelEvents {

void Send(Step step, int mode, int n) {
    if (mode < 0 || mode > 2) return;
    static const char* const customEvent[] = {"Jungle_Mode", "City_Mode", "Beach_Mode"};
    static const char* const parameter[] = {"Start", "Restart", "Home", "Fail", "Success"};
    // Mode 2's success event keeps the city name, as the game has always sent it.
    static const char* const logger[5][3] = {
        {"JungleModeStartLevelNumber: ", "CityModeStartLevelNumber: ", "BeachModeStartLevelNumber: "},
        {"JungleModeRestartLevelNumber: ", "CityModeRestartLevelNumber: ", "BeachModeRestartLevelNumber: "},
        {"JungleModeGoToHomeLevelNumber: ", "CityModeGoToHomeLevelNumber: ",
         "BeachModeGoToHomeLevelNumber: "},
        {"JungleModeFailedLevelNumber: ", "CityModeFailedLevelNumber: ", "BeachModeFailedLevelNumber: "},
        {"JungleModeSuccessLevelNumber: ", "CityModeSuccessLevelNumber: ", "CityModeSuccessLevelNumber: "},
    };
    // The step's numeric value picks the entry in parameter and the row in logger, so both must
    // keep the order of the Step enum. Send(Step::Fail, 1, 7) sends "City_Mode" with Fail = 7,
    // then "CityModeFailedLevelNumber: 7".
    int s = static_cast<int>(step);
    Analytics::CustomEvent(customEvent[mode], {{parameter[s], n}});
    Analytics::LogEvent(logger[s][mode] + std::to_string(n));
}

void SendLegacyFail(int mode, int currentLevel) {
    // The mode indexes names directly, so it has to be checked first.
    if (mode < 0 || mode > 2) return;
    static const char* const names[] = {"City Level Fail ", "Beach Level Fail ", "Jungle Level Fail "};
    std::string text = names[mode] + std::to_string(currentLevel);
    sling::Log::Info(text);
    Analytics::BuiltInEvent(text);
}

}  // namespace LevelEvents
