#include "game/progress/Keys.h"

namespace Keys {
namespace {

std::string WithMode(std::string_view prefix, int mode) {
    std::string key(prefix);
    if (mode != 0) key += std::to_string(mode);
    return key;
}

bool IsMode(int mode) {
    return mode >= 0 && mode <= 2;
}

}  // namespace

std::string Quest(int mode) {
    return WithMode("Quest", mode);
}
std::string NewLevel(int mode) {
    return WithMode("NewLevel", mode);
}
std::string SavedQuest(int mode) {
    return WithMode("SavedQuest", mode);
}

std::string TotalScore(int car) {
    return "TotalScore" + std::to_string(car);
}

std::optional<std::string> TempCar(int mode, int car) {
    if (!IsMode(mode) || car < 0 || car > 2) return std::nullopt;
    return "TempCar" + std::to_string(3 * mode + car + 1);
}

std::string Level(int globalLevel, int car) {
    return "Level" + std::to_string(globalLevel + 1) + std::to_string(car);
}

std::string carOwned(int car) {
    return "car" + std::to_string(car);
}
std::string slingOwned(int sling) {
    return "sling" + std::to_string(sling);
}
std::string carlvls(int car) {
    return "car" + std::to_string(car + 1) + "lvls";
}

std::optional<std::string> engine(int mode, int car) {
    if (!IsMode(mode)) return std::nullopt;
    return WithMode("engine", mode) + std::to_string(car);
}

std::optional<std::string> boost(int mode, int car) {
    if (!IsMode(mode)) return std::nullopt;
    return WithMode("boost", mode) + std::to_string(car);
}

std::string bonus(std::string_view carObjectName, int mode, int currentLevel) {
    return std::string(carObjectName) + std::to_string(mode) + std::to_string(currentLevel) + "bonus";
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
