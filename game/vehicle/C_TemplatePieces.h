// Small pieces of the vehicle template: the skidmark renderer the cars look for (it lays no marks),
// a marker component, an on-screen pedal and a floating points label.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

/// The scene's one skidmark renderer; it stays empty.
class C_Skidmarks : public sling::ScriptBehaviour {
    SLING_TYPE(C_Skidmarks, sling::ScriptBehaviour)
};

/// Marks an object; it has nothing else.
class C_Launcher : public sling::ScriptBehaviour {
    SLING_TYPE(C_Launcher, sling::ScriptBehaviour)
};

/// An on-screen pedal: `input` follows the press smoothly, a full press or release in a third of a
/// second.
class C_UIController : public sling::ScriptBehaviour,
                       public sling::IPointerDownHandler,
                       public sling::IPointerUpHandler {
    SLING_TYPE(C_UIController, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Button> button;
    float input = 0.0f;  ///< 0..1
    bool pressing = false;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(sling::PointerEventData&) override { pressing = true; }
    void OnPointerUp(sling::PointerEventData&) override { pressing = false; }
    void OnPress(bool isPressed) { pressing = isPressed; }

    static void Reflect(sling::TypeBuilder<C_UIController>& t);
};

/// A points label that removes itself `lifeTime` seconds after it appears.
class C_UIPoints : public sling::ScriptBehaviour {
    SLING_TYPE(C_UIPoints, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Text> text;
    float lifeTime = 1.0f;  ///< seconds

    void Awake() override;
    void OnEnable() override;
    void Display(int points);

    static void Reflect(sling::TypeBuilder<C_UIPoints>& t);
};
