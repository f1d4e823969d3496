/*
 * Runs the on-screen pedal, whose press events only set a flag that Update turns into a ramped
 * input, and the points label, which schedules its own removal when enabled.
 */
#include "game/vehicle/C_TemplatePieces.h"

#include "engine/core/Mathf.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace sling;

void C_UIController::Awake() {
    button = GetComponent<Button>();
}

void C_UIController::Update() {
    // The press is cleared as well, so a button made interactable again starts from rest.
    if (button && !button->interactable) {
        pressing = false;
        input = 0.0f;
        return;
    }
    // With frames of 0.02 s the step is 0.06: a press from 0 reaches 1 on the 17th frame, clamped
    // from 1.02.
    input += (pressing ? 3.0f : -3.0f) * Time::deltaTime();
    input = Mathf::Clamp01(input);
}

void C_UIController::OnDisable() {
    input = 0.0f;
    pressing = false;
}

void C_UIController::Reflect(TypeBuilder<C_UIController>& t) {
    t.Field<&C_UIController::button>().Field<&C_UIController::input>().Field<&C_UIController::pressing>();
    t.Method("OnPress", &C_UIController::OnPress);
}

void C_UIPoints::Awake() {
    text = GetComponentInChildren<Text>(true);
}

void C_UIPoints::OnEnable() {
    Destroy(gameObject(), lifeTime);
}

void C_UIPoints::Display(int points) {
    text->text = std::to_string(points);
}

void C_UIPoints::Reflect(TypeBuilder<C_UIPoints>& t) {
    t.Field<&C_UIPoints::text>().Field<&C_UIPoints::lifeTime>();
    t.Method("Display", &C_UIPoints::Display);
}
