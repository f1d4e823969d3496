// Playing levels one after another in one game session, as a player does: the keys a level pick
// writes, the gameplay scene, the gameplay upgrades bought by the fixed rule before the pull, the shot
// on the fixed timeline (app/PlayTimeline.h) and, after a win, the success sequence with whatever the
// level's completion writes. `play --reach`, `chain` and the solver's store all come from here.
//
// The upgrade rule, in the gameplay scene before the pull: repeat { if the engine is below its top
// level, its button takes presses and the car's balance pays its next level, buy it; else the same
// for the boost; else stop }. A press is made only when it buys: never a video.
#pragma once

#include <string>

#include "app/Witnesses.h"

namespace sling {
class Runtime;
}

/// The keys the level selection writes for a pick of `level` of `mode` with `car`.
void WriteLevelPick(int mode, int level, int car);

/// Buys gameplay upgrades by the rule on the open gameplay scene (a frame between two presses, so
/// each button sees the balance the last one left); the number bought.
int BuyGameplayUpgrades(sling::Runtime& rt);

/// One level played through: the pick, the scene, the upgrades, `shot` and, after a win, the success
/// sequence and the success panel's continue button, as a player moves on. False with one line in `error`
/// when the scene cannot be played; `won` says the outcome.
bool PlayLevelShot(sling::Runtime& rt, int mode, int level, int car, const ShotWitness& shot, bool& won,
                   std::string& error);

/// Plays levels 0..level-1 of `mode` with car 0 by their first-play witnesses, stopping at the first
/// that does not win. 0 when all won; 1 with the line in `message` naming the level whose witness did
/// not win (or that has none); 2 with the line in `message` when a level could not be played or the
/// table lacks an entry.
int ReachLevel(sling::Runtime& rt, int mode, int level, const WitnessTable& witnesses, std::string& message);

/// "pull 120, aim -30".
std::string ShotText(const ShotWitness& shot);
