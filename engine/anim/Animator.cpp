/*
 * Plays one of several named clips at a time by steering a single ClipPlayback. Enabling joins the
 * animation system and plays the default state; each Animate call then moves the playhead by the
 * frame time scaled by both speeds. Disabling leaves the system and stops playback where it is.
 */
#include "engine/anim/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace sling {

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field<&Animator::states>().Field<&Animator::defaultState>().Field<&Animator::speed>().Method(
        "Play", &Animator::Play);
}

const AnimatorState* Animator::FindState(std::string_view stateName) const {
    for (const auto& s : states)
        if (s.name == stateName) return &s;
    return nullptr;
}

bool Animator::HasState(std::string_view stateName) const {
    return FindState(stateName) != nullptr;
}

void Animator::Play(const std::string& stateName) {
    const AnimatorState* s = FindState(stateName);
    if (!s) {
        Log::Warningf("Animator on \"{}\" has no state \"{}\"",
                      gameObject() ? gameObject()->DebugName() : "?", stateName);
        return;
    }
    current_ = s->name;
    stateSpeed_ = s->speed;
    // Without a game object there is nothing to bind to, so only the name and state speed are
    // remembered.
    if (!gameObject()) return;
    playback_.Start(s->clip, *gameObject(), this);
    // A state played backwards starts from its end.
    if (s->clip && stateSpeed_ * speed < 0.0f) playback_.SetTime(s->clip->length);
}

void Animator::OnEnable() {
    JoinAnimation();
    if (states.empty()) return;
    // A default name that matches no state does not fall back to the first one; the animator stays
    // enabled but starts nothing.
    const AnimatorState* s = defaultState.empty() ? &states.front() : FindState(defaultState);
    if (!s) {
        Log::Warningf("Animator on \"{}\" has no default state \"{}\"", gameObject()->DebugName(),
                      defaultState);
        return;
    }
    Play(s->name);
}

void Animator::OnDisable() {
    LeaveAnimation();
    playback_.Stop();
}

void Animator::Animate(float dt) {
    playback_.Advance(dt * speed * stateSpeed_);
}

}  // namespace sling
