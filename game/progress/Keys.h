// Every preference key the game uses, the one place any component gets a key name from. Fixed keys are
// constants named as the key itself; key families (a fixed prefix followed directly by decimal
// integers) are built by the functions below. Keys are case-sensitive.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Keys {

// Selection and level navigation.
inline constexpr std::string_view mode = "mode";                  ///< int: selected mode 0..2
inline constexpr std::string_view CurrentLevel = "CurrentLevel";  ///< int: global level L = level + 20 * mode
inline constexpr std::string_view selectedCar = "selectedCar";    ///< int: car 0..3
inline constexpr std::string_view selectedsling = "selectedsling";  ///< int: sling 0..3

// Coins.
inline constexpr std::string_view TotalModeSCore = "TotalModeSCore";  ///< int: the menus' coin balance

// Level results, counters and flags.
inline constexpr std::string_view failcount = "failcount";
inline constexpr std::string_view failc = "failc";
inline constexpr std::string_view GameRestarted_ = "GameRestarted_";
/// int: 0 normal level, 1 tutorial run in progress, 2 tutorial finished.
inline constexpr std::string_view tutorial = "tutorial";
/// int: the key "Tutorial" (capital T), 1 once the main menu's tutorial overlay is done. A separate key
/// from "tutorial"; the constant has its own name so the two are never mixed up.
inline constexpr std::string_view TutorialOverlay = "Tutorial";
inline constexpr std::string_view taturial1 =
    "taturial1";  ///< int: present once the gameplay scene has started

// Upgrades and launch tuning.
/// int: the key "boost" with no car index, the boost level last bought with coins in a level. Named apart
/// from the family builder boost(mode, car).
inline constexpr std::string_view boostLastBought = "boost";
inline constexpr std::string_view newmotor = "newmotor";  ///< float: engine multiplier of the next launch
inline constexpr std::string_view newBost = "newBost";    ///< float: boost multiplier of the next launch

// Rewards and timers.
inline constexpr std::string_view Days = "Days";  ///< int: daily tiles claimed in the current ladder
/// int: the moment the next daily reward unlocks, local time, one field per key.
inline constexpr std::string_view year = "year";
inline constexpr std::string_view month = "month";
inline constexpr std::string_view day = "day";
inline constexpr std::string_view hour = "hour";
inline constexpr std::string_view minute = "minute";
inline constexpr std::string_view second = "second";
inline constexpr std::string_view watchv = "watchv";
inline constexpr std::string_view watchtime = "watchtime";
inline constexpr std::string_view Firstdate = "Firstdate";  ///< string: date-time text, "" when not locked
inline constexpr std::string_view WatchYes = "WatchYes";
inline constexpr std::string_view TIMER_KEY = "TIMER_KEY";  ///< string: date-time text of the last free spin

// Settings and first-run flags.
/// int: the main menu's music toggle, 1 = on. Read with MusicWhenAbsent as its default: until the
/// main menu first writes it, the music plays; a stored 0 (the toggle off) keeps it silent.
inline constexpr std::string_view Music = "Music";
inline constexpr int MusicWhenAbsent = 1;
inline constexpr std::string_view PrivacyPolicy = "PrivacyPolicy";
inline constexpr std::string_view backMusic = "backMusic";
inline constexpr std::string_view bgMusicOff = "bgMusicOff";
inline constexpr std::string_view LevelSel = "LevelSel";
inline constexpr std::string_view MS = "MS";
inline constexpr std::string_view GS = "GS";

// Key families. Mode-suffixed families write nothing after the prefix for mode 0 ("Quest", "Quest1",
// "Quest2").

/// "Quest" + mode: the level within the mode last picked on its panel.
std::string Quest(int mode);
/// "NewLevel" + mode: the same value, kept for the gameplay scene.
std::string NewLevel(int mode);
/// "SavedQuest" + mode: highest unlocked level within the mode.
std::string SavedQuest(int mode);

/// "TotalScore" + car: the per-car balance.
std::string TotalScore(int car);
/// The balance slot of car 0..2 in mode 0..2: "TempCar" + (3 * mode + car + 1). Car 3 (and anything
/// outside those ranges) has no slot: nullopt, and its balance is neither restored nor saved.
std::optional<std::string> TempCar(int mode, int car);

/// "Level" + (L + 1) + car: 1 once `car` has completed global level L (Level11 = level 0, car 1).
std::string Level(int globalLevel, int car);

/// "car" + c: non-zero once car 1..3 is owned (car 0 is always owned and has no key).
std::string carOwned(int car);
/// "sling" + s: non-zero once sling 1..3 is owned (sling 0 is always owned and has no key).
std::string slingOwned(int sling);
/// "car" + (car + 1) + "lvls": garage upgrade level of car 0..3.
std::string carlvls(int car);

/// "engine" / "engine1" / "engine2" + car: engine upgrade level of the car in mode 0, 1, 2. A mode
/// outside 0..2 has no key: nullopt, and the level stays 0.
std::optional<std::string> engine(int mode, int car);
/// "boost" / "boost1" / "boost2" + car, as engine().
std::optional<std::string> boost(int mode, int car);

/// carObjectName + mode + currentLevel + "bonus": bonus upgrade level of a spawned car for one level of
/// one mode.
std::string bonus(std::string_view carObjectName, int mode, int currentLevel);

/// vehicleObjectName + "_EngineLevel" / "_BoostLevel" / "_BonusLevel": the vehicle's own upgrade getters.
std::string EngineLevel(std::string_view vehicleObjectName);
std::string BoostLevel(std::string_view vehicleObjectName);
std::string BonusLevel(std::string_view vehicleObjectName);

}  // namespace Keys
