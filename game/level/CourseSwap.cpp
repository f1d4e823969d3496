/*
 * Finds the controller's spawned course among the active scene's roots by its "(Clone)" name,
 * destroys it, then instantiates the given course at the controller's position with the course's
 * own rotation.
 */
#include "game/level/CourseSwap.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/level/GameManager.h"

using namespace sling;

bool ReplaceLevelCourse(GameManager& gm, GameObject& course, std::string& error) {
    const int L = gm.currentLevel;
    if (L < 0 || L >= static_cast<int>(gm.levelObjects.size()) || !gm.levelObjects[L]) {
        error = "the gameplay scene has no layout for this level";
        return false;
    }
    const std::string spawned = gm.levelObjects[L]->name + "(Clone)";
    for (auto& root : SceneManager::GetActiveScene().roots())
        if (root->name == spawned) {
            DestroyImmediate(root.get());
            // The destroy may change the root list, so the walk stops here.
            break;
        }
    Instantiate(&course, gm.transform()->position(), course.transform()->rotation());
    return true;
}
