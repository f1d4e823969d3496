/*
 * Builds key strings by joining fixed text, object names and plain decimal integers, with no
 * padding between or around the numbers. The mode-suffixed families share WithMode, and those that
 * can refuse a mode ask IsMode first. The functions keep no state and touch no storage; a changed
 * format would leave values saved under the old key unread.
 */
#include "game/progress/Keys.h"

namespace Keys {
namespace {

std::string WithMode(std::string_view prefix, int modeIndex) {
    std::string key(prefix);
    if (modeIndex != 0) key += std::to_string(modeIndex);
    return key;
}

bool IsMode(int modeIndex) {
    return modeIndex >= 0 && modeIndex <= 2;
}

}  // namespace

std::string Quest(int modeIndex) {
    return WithMode("Quest", modeIndex);
}
std::string NewLevel(int modeIndex) {
    return WithMode("NewLevel", modeIndex);
}
std::string SavedQuest(int modeIndex) {
    return WithMode("SavedQuest", modeIndex);
}

std::string TotalScore(int car) {
    return "TotalScore" + std::to_string(car);
}

std::optional<std::string> TempCar(int modeIndex, int car) {
    if (!IsMode(modeIndex) || car < 0 || car > 2) return std::nullopt;
    // Mode 1 with car 2 gives 3 * 1 + 2 + 1 = 6, "TempCar6". Car 3 of mode 0 would land on slot 4,
    // which belongs to car 0 of mode 1.
    return "TempCar" + std::to_string(3 * modeIndex + car + 1);
}

std::string Level(int globalLevel, int car) {
    // The car is the last digit, so keys stay distinct while it is a single digit: level 10 with
    // car 1 gives "Level111".
    return "Level" + std::to_string(globalLevel + 1) + std::to_string(car);
}

std::string carOwned(int car) {
    return "car" + std::to_string(car);
}
std::string slingOwned(int sling) {
    return "sling" + std::to_string(sling);
}
std::string carlvls(int car) {
    // Counts cars from 1, unlike carOwned: car 0 gives "car1lvls" here but "car0" there.
    return "car" + std::to_string(car + 1) + "lvls";
}

std::optional<std::string> engine(int modeIndex, int car) {
    if (!IsMode(modeIndex)) return std::nullopt;
    // Mode 1 with car 1 gives "engine11", as mode 0 with car 11 would, so the car must stay a
    // single digit.
    return WithMode("engine", modeIndex) + std::to_string(car);
}

std::optional<std::string> boost(int modeIndex, int car) {
    if (!IsMode(modeIndex)) return std::nullopt;
    return WithMode("boost", modeIndex) + std::to_string(car);
}

std::string bonus(std::string_view carObjectName, int modeIndex, int currentLevel) {
    return std::string(carObjectName) + std::to_string(modeIndex) + std::to_string(currentLevel) + "bonus";
}

std::string EngineLevel(std::string_view vehicleObjectName) {
    return std::string(vehicleObjectName) + "_EngineLevel";
}
std::string BoostLevel(std::string_view vehicleObjectName) {
    return std::string(vehicleObjectName) + "_BoostLevel";
}
std::string BonusLevel(std::string_view vehicleObjectName) {
    return std::string(vehicleObjectName) + "_BonusLevel";
}

}  // namespace Keys
