/*
 * Keeps the time-reward button out of the way of the tutorial overlay by calling the hide and show
 * callbacks held by TimeReward, each tested before use.
 */
#include "game/menus/Tutorial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/progress/Keys.h"
#include "game/rewards/TimeReward.h"

using namespace sling;

void Tutorial::Start() {
    if (Prefs::GetInt(Keys::TutorialOverlay) == 1) {
        // Returns before the hide callback, so a completed tutorial does not hide the reward
        // button.
        gameObject()->SetActive(false);
        return;
    }
    if (TimeReward* reward = TimeReward::instance.Get(); reward && reward->HideTimerewarddelegate)
        reward->HideTimerewarddelegate();
}

void Tutorial::OnDisable() {
    if (SceneManager::GetActiveScene().name() != "mainmenu") return;
    if (TimeReward* reward = TimeReward::instance.Get(); reward && reward->ShowTimerewarddelegate)
        reward->ShowTimerewarddelegate();
}

void Tutorial::CompleteTutorial() {
    Prefs::SetInt(Keys::TutorialOverlay, 1);
}
