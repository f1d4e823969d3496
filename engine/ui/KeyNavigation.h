// What a scene says about the keys on its screens. BackKey names the button the platform's back
// key presses (Escape on a desktop, the back button on a phone): the screen's back or home button,
// a popup's close button. Of the BackKeys on active objects, the topmost one whose button can be
// pressed wins (the one latest in drawing order: a popup's over the screen's it covers).
// NoKeyNavigation keeps the buttons of its subtree out of the keyboard focus, where the keys belong
// to the game (the gameplay HUD, whose arrows drive the car).
// PressOnAppPause presses its button when the app goes to the background: the window loses focus
// or is minimised, or a phone sends the app away. A level's pause button then opens the pause popup,
// so the game waits, paused, for the player's return. A full-screen ad's cover (which pauses the
// app as well, with the game suspended) presses nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace sling {

class BackKey final : public Behaviour {
    SLING_TYPE(BackKey, Behaviour)
public:
    /// Pressed through the pointer's path when the back key goes down.
    Ref<Button> button;

    static void Reflect(TypeBuilder<BackKey>& t) { t.Field<&BackKey::button>(); }
};

class PressOnAppPause final : public ScriptBehaviour {
    SLING_TYPE(PressOnAppPause, ScriptBehaviour)
public:
    /// Pressed (when it can be: active, interactable, not covered by a popup's blocker) as the app
    /// pauses; nothing happens as it comes back.
    Ref<Button> button;

    void OnApplicationPause(bool paused) override;
    static void Reflect(TypeBuilder<PressOnAppPause>& t) { t.Field<&PressOnAppPause::button>(); }
};

class NoKeyNavigation final : public Behaviour {
    SLING_TYPE(NoKeyNavigation, Behaviour)
};

}  // namespace sling
