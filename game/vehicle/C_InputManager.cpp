/*
 * Sets motorInput once a frame; it keeps its last value while the settings are missing, the mobile
 * controller is off or no car exists.
 */
#include "game/vehicle/C_InputManager.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "game/vehicle/C_CarController.h"
#include "game/vehicle/C_Settings.h"

using namespace sling;

C_InputManager* C_InputManager::Instance() {
    // A search that finds nothing leaves the reference empty, so the next call searches again.
    if (!instance) instance = FindObjectOfType<C_InputManager>();
    return instance.Get();
}

void C_InputManager::Awake() {
    C_Settings::Instance();  // the settings are loaded before the first frame
}

void C_InputManager::Update() {
    const C_Settings* settings = C_Settings::Instance();
    if (!settings || !settings->isMobileController) return;
    if (!C_CarController::instance) return;
    if (C_CarController::instance->notShooted)
        motorInput = Input::GetAxis("Vertical");
    else
        motorInput = 1.0f;
}
