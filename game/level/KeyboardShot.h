// The shot from the keyboard: K pulls the car back into the sling and I eases the pull, U and O aim
// left and right, Space or Return lets go. The keys hold the stretch joystick's knob with a pointer
// of their own, sent through the UI's event system as a finger would be, so the joystick, the sling
// and the launch cannot tell a keyboard shot from a touch one. No axis of the game reads these keys
// (the arrows and W A S D drive, A L B F roll and flip, C switches the camera view).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/input/KeyCode.h"

class KeyboardShot : public sling::ScriptBehaviour {
    SLING_TYPE(KeyboardShot, sling::ScriptBehaviour)
public:
    /// The keys' pointer: beyond the ids of the mouse and the fingers.
    static constexpr int kPointerId = 1000;
    static constexpr sling::KeyCode kPullMore = sling::KeyCode::K;
    static constexpr sling::KeyCode kPullLess = sling::KeyCode::I;
    static constexpr sling::KeyCode kAimLeft = sling::KeyCode::U;
    static constexpr sling::KeyCode kAimRight = sling::KeyCode::O;

    /// Units per second the knob moves while a pull key is held (a full pull of 150 takes 1 s).
    float pullSpeed = 150.0f;
    /// Units per second the knob moves sideways while an aim key is held.
    float aimSpeed = 150.0f;

    /// The keys hold the knob now.
    bool holding() const { return holding_; }

    void Update() override;
    void OnDisable() override;

    static void Reflect(sling::TypeBuilder<KeyboardShot>& t) {
        t.Field<&KeyboardShot::pullSpeed>().Field<&KeyboardShot::aimSpeed>();
    }

private:
    /// Nothing lies over the knob where it is now (a popup, the intro's overlay).
    bool KnobFree() const;

    bool holding_ = false;
    sling::Vector2 offset_;  ///< the keys' pointer from the knob's rest, in units
};
