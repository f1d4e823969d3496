// Playing another course on a level's store: the copy of the level's own course that the level
// controller spawned is taken away and a copy of `course` stands in its place, where the controller
// spawns courses. A designer's check (`play --course`) and the tests that measure a fixed course use it.
#pragma once

#include <string>

namespace sling {
class GameObject;
}

class GameManager;

/// False with one line in `error` when the scene has no layout for its current level.
bool ReplaceLevelCourse(GameManager& gm, sling::GameObject& course, std::string& error);
