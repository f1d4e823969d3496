/*
 * Pointer events set the pressed state, and ApplyTint combines it with the interactable flag, the
 * canvas groups and the enabled state into a tint stored on the target graphic. Button and Toggle
 * check IsInteractable at the moment of the click, so the tint is display only and decides
 * nothing.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace sling {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupStateOf(gameObject()).interactable;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

void Selectable::OnDisable() {
    // Dropping the press keeps the element from looking held down when it is enabled again.
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != 0) return;
    pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != 0) return;
    pressed_ = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    ApplyTint(GroupStateOf(gameObject()).interactable);
}

void Selectable::ApplyTint(bool groupsInteractable) {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    bool on = interactable && groupsInteractable && isActiveAndEnabled();
    // Disabled wins over pressed, so a control switched off while held shows disabledColor.
    g->stateTint = !on ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != 0) return;
    Press();
}

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->stateAlpha = isOn_ ? 1.0f : 0.0f;
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // The new value is stored before the event runs, so listeners read the new isOn(), and one
    // that sets the same value again returns at once instead of looping.
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke();
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != 0 || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

}  // namespace sling
