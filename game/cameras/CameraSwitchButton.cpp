/*
 * Polls the game's current car from OnEnable and Update, and derives both the button's visibility
 * and the view camera's mode from it. Refresh first compares the launched car with the one it
 * remembers, then updates the button, so the camera goes back to following even where no button is
 * set.
 */
#include "game/cameras/CameraSwitchButton.h"

#include "engine/core/Log.h"
#include "game/level/GameManager.h"
#include "game/vehicle/C_CarController.h"

using namespace sling;

GameObject* CameraSwitchButton::LaunchedCar() const {
    GameManager* gm = GameManager::instance.Get();
    GameObject* car = gm ? gm->currentCar.Get() : nullptr;
    const C_CarController* vehicle = car ? car->GetComponent<C_CarController>() : nullptr;
    return vehicle && vehicle->isapply ? car : nullptr;
}

bool CameraSwitchButton::SwitchPossible() const {
    if (!LaunchedCar()) return false;
    // Empty entries are skipped, and a cover that is active itself but sits under a hidden parent
    // does not count as showing.
    for (const auto& cover : covers)
        if (cover && cover->activeInHierarchy()) return false;
    return true;
}

void CameraSwitchButton::Refresh() {
    GameObject* launched = LaunchedCar();
    // `wasFlying_` keeps the very first launch from counting as a change of car: `flying_` is
    // still null then, and a view chosen before it would be lost.
    if (wasFlying_ && launched != flying_.Get()) {
        // A new car is on the sling (or the launched one is gone): its pull is watched from the
        // chase view again.
        if (viewCamera) viewCamera->Switch = 0;
        wasFlying_ = false;
        flying_ = nullptr;
    }
    if (launched) {
        flying_ = launched;
        wasFlying_ = true;
    }

    if (!button) {
        if (!reportedNoButton_)
            Log::Info("CameraSwitchButton on " + gameObject()->name +
                      ": button is not set; no camera button shows");
        reportedNoButton_ = true;
        return;
    }
    const bool show = SwitchPossible();
    if (button->activeSelf() != show) button->SetActive(show);
}

void CameraSwitchButton::Reflect(TypeBuilder<CameraSwitchButton>& t) {
    t.Field<&CameraSwitchButton::button>()
        .Field<&CameraSwitchButton::viewCamera>()
        .Field<&CameraSwitchButton::covers>();
}
