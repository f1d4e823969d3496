/*
 * Drives the knob from the keys by queuing the down, move and up events of a pointer of its own.
 * Each Update adds the held keys to offset_, measured from the joystick's rest position, and
 * holding_ remembers that a down has been sent without its up. The joystick's own handlers do the
 * rest.
 */
#include "game/level/KeyboardShot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/level/Joystick.h"

using namespace sling;

namespace {
float Held(KeyCode key) {
    return Input::GetKey(key) ? 1.0f : 0.0f;
}
bool PressedForTheGame(KeyCode key) {
    return Input::GetKeyDown(key) && !EventSystem::KeyUsed(key);
}
}  // namespace

// The topmost hit may be a child graphic of the knob, so the parents are climbed until this object
// is found. No hit, or one that is not interactable, counts as covered.
bool KeyboardShot::KnobFree() const {
    Vector3 at = transform()->position();
    auto hit = EventSystem::Raycast({at.x, at.y});
    if (!hit || !hit->interactable) return false;
    for (const GameObject* g = hit->gameObject; g; g = g->parent())
        if (g == gameObject()) return true;
    return false;
}

void KeyboardShot::Update() {
    Joystick* joystick = GetComponent<Joystick>();
    if (!joystick) return;
    const bool steering = Input::GetKey(kPullMore) || Input::GetKey(kPullLess) || Input::GetKey(kAimLeft) ||
                          Input::GetKey(kAimRight);
    const bool letGo = PressedForTheGame(KeyCode::Space) || PressedForTheGame(KeyCode::Return);
    if (!holding_ && !steering) return;
    // A release key pressed while the knob is covered is lost, since it counts only in the frame
    // it goes down; it has to be pressed again.
    if (!KnobFree()) return;  // held still while something covers the knob

    const Vector2 rest{joystick->m_StartPos.x, joystick->m_StartPos.y};
    if (!holding_) {
        offset_ = {0, 0};
        holding_ = true;
        EventSystem::QueuePointer(InputEventType::PointerDown, kPointerId, rest);
    }
    const float dt = Time::unscaledDeltaTime();
    const float range = static_cast<float>(joystick->MovementRange);
    // Opposite keys cancel out, and pulling is negative y: K held for 0.5 s at speed 150 moves the
    // knob by -75. Unscaled time keeps this speed the same when the time scale changes.
    const Vector2 step{(Held(kAimRight) - Held(kAimLeft)) * aimSpeed * dt,
                       (Held(kPullLess) - Held(kPullMore)) * pullSpeed * dt};
    if (step.x != 0.0f || step.y != 0.0f) {
        offset_ = {Mathf::Clamp(offset_.x + step.x, -range, range),
                   Mathf::Clamp(offset_.y + step.y, -range, range)};
        EventSystem::QueuePointer(InputEventType::PointerMove, kPointerId, rest + offset_);
    }
    if (letGo) {
        holding_ = false;
        EventSystem::QueuePointer(InputEventType::PointerUp, kPointerId, rest + offset_);
    }
}

void KeyboardShot::OnDisable() {
    // With no pull under way there is no pointer to forget. Otherwise the pull ends without a
    // PointerUp being queued.
    if (!holding_) return;
    holding_ = false;
    EventSystem::ForgetPointer(kPointerId);
}
