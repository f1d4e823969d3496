// Selectable: what buttons and toggles share: the interactable flag and the colour tint they lay
// over their target graphic (normal, pressed, disabled).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventBinding.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace sling {

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
    SLING_TYPE(Selectable, Behaviour)
public:
    bool interactable = true;
    /// The graphic the tint colours; the first Graphic on this object when left empty.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Its own flag, every canvas group above it, and it being active and enabled.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void Awake() override;
    void OnDisable() override;

    /// Lays the current state's tint on the target graphic (the UI does this before drawing).
    void ApplyTint();
    /// The same when the caller already knows whether the canvas groups above allow input.
    void ApplyTint(bool groupsInteractable);

    static void Reflect(TypeBuilder<Selectable>& t) {
        t.Field<&Selectable::interactable>()
            .Field<&Selectable::targetGraphic>()
            .Field<&Selectable::normalColor>()
            .Field<&Selectable::pressedColor>()
            .Field<&Selectable::disabledColor>();
    }

private:
    bool pressed_ = false;
};

/// Button: calls onClick when clicked while interactable.
class Button final : public Selectable, public IPointerClickHandler {
    SLING_TYPE(Button, Selectable)
public:
    EventBinding onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    /// Clicks the button from code (does nothing when it is not interactable).
    void Press();

    static void Reflect(TypeBuilder<Button>& t) {
        t.Field<&Button::onClick>().Method("Press", &Button::Press);
    }
};

/// Toggle: an on/off switch. A click flips it; code sets it with SetIsOn. onValueChanged runs
/// only when the value really changes, whoever changed it; the value a scene file gives is the
/// starting state and runs nothing.
class Toggle final : public Selectable, public IPointerClickHandler {
    SLING_TYPE(Toggle, Selectable)
public:
    /// The check mark, shown while on.
    Ref<Graphic> graphic;
    EventBinding onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& eventData) override;
    void Awake() override;

    static void Reflect(TypeBuilder<Toggle>& t) {
        t.Field<&Toggle::isOn_>().Field<&Toggle::graphic>().Field<&Toggle::onValueChanged>().Method(
            "SetIsOn", &Toggle::SetIsOn);
    }

private:
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace sling
