/*
 * Counts delay down and loads nextScene once; the loading flag stops later frames repeating it.
 */
#include "game/presentation/EntryScene.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

void EntryScene::Update() {
    delay -= sling::Time::deltaTime();
    if (loading || delay > 0.0f) return;
    loading = true;
    sling::SceneManager::LoadScene(nextScene);
}
