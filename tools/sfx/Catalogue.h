// Every sound asset the generator writes, with the file name the game refers to and the kind of
// sound it is (the asset checks treat loops and one-shots differently).
#pragma once

#include "tools/sfx/Effects.h"
#include "tools/sfx/Music.h"

namespace sfx {

enum class Kind { OneShot, Loop, Music };

struct Asset {
    const char* name;  ///< file name without ".wav" under assets/sounds/
    Kind kind;
    Buffer (*render)();
};

inline const Asset kAssets[] = {
    {"engine_loop", Kind::Loop, EngineLoop},
    {"wind", Kind::Loop, WindLoop},
    {"boost", Kind::Loop, BoostLoop},
    {"skid", Kind::Loop, SkidLoop},
    {"engine_start", Kind::OneShot, EngineStart},
    {"accelerate", Kind::OneShot, Accelerate},
    {"crash_1", Kind::OneShot, Crash1},
    {"crash_2", Kind::OneShot, Crash2},
    {"crash_3", Kind::OneShot, Crash3},
    {"coin", Kind::OneShot, Coin},
    {"bricks", Kind::OneShot, Bricks},
    {"blast", Kind::OneShot, Blast},
    {"stretch", Kind::OneShot, Stretch},
    {"release", Kind::OneShot, Release},
    {"fail", Kind::OneShot, FailJingle},
    {"win", Kind::OneShot, WinJingle},
    {"click", Kind::OneShot, Click},
    {"typewriter", Kind::OneShot, TypewriterTick},
    {"wheel_tick", Kind::OneShot, WheelTick},
    {"reward", Kind::OneShot, Reward},
    {"music_menu", Kind::Music, MenuMusic},
    {"music_game", Kind::Music, GameMusic},
};

}  // namespace sfx
