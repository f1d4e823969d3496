// The stunt courses: one compact description per level, written in C++ with the pieces of
// tools/courses/Pieces.h, registered by the file of its world (Jungle.cpp, City.cpp, Beach.cpp).
// `coursegen` writes each course's prefab under scenes/prefabs/courses/<world>/, the worlds'
// materials and textures under assets/, and scenes/courses/index.json (what each level is, for the
// docs); `scenegen` reads the same descriptions for the gameplay scene's per-level fields.
//
// Every course is laid out in the sling's frame: the sling stands at the origin and the car is
// thrown towards -x; +y is up and z runs across the course. The launch lane starts behind the sling
// (the pull draws the car back along +x).
#pragma once

#include <string>
#include <vector>

#include "tools/gen/Scene.h"

namespace courses {

using gen::Obj;
using gen::ordered_json;
using sling::Vector3;

/// One level: what the gameplay scene needs of it and the course itself.
struct Level {
    int mode = 0, level = 0;     ///< mode 0 jungle, 1 city, 2 beach; level 0..19 within the mode
    std::string title;           ///< a short name ("Log Bridge"), for the docs
    std::string pieces;          ///< the main pieces in a few words, for the docs
    std::string info;            ///< the instruction panel's text: what to hit, what to avoid
    Vector3 aim{-40, 0.02f, 0};  ///< the aim point the car faces on the sling
    Obj course{"Course"};        ///< the layout, spawned at the origin
};

using Builder = Level (*)();

/// A world's own assets (materials, textures, meshes), written before its courses.
using AssetWriter = bool (*)(const std::string& root);

/// Registers a level's builder at static initialisation.
struct Register {
    Register(int mode, int level, Builder build);
};

/// Registers a world's asset writer at static initialisation.
struct RegisterWorld {
    RegisterWorld(int mode, AssetWriter write);
};

/// Every registered level, built, in global order (mode, then level).
std::vector<Level> BuildAll();
/// The asset writers of the worlds, by mode.
std::vector<std::pair<int, AssetWriter>> Worlds();

/// "jungle", "city" or "beach".
const char* WorldName(int mode);
/// The prefab path of a level's course: "courses/jungle/level07".
std::string PrefabPath(int mode, int level);
/// The tutorial course's prefab path.
inline const char* kTutorialPrefab = "courses/tutorial";

/// The tutorial course, written beside the levels.
Obj TutorialCourse();

}  // namespace courses
