/*
 * Keeps a row of scene buttons hidden until asked for, and loads a scene by index.
 */
#include "game/menus/DebugUI.h"

#include "engine/core/SceneManager.h"

using namespace sling;

void DebugUI::Start() {
    if (buttons) buttons->SetActive(false);
}

void DebugUI::ActivateButtons() {
    if (buttons) buttons->SetActive(!buttons->activeSelf());
}

void DebugUI::GoToScene(int index) {
    SceneManager::LoadScene(index);
}
