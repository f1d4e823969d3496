/*
 * Plays one clip at a time through a single ClipPlayback, with a named state for each clip that
 * holds its speed. States are made on demand: lookups, Play and the count first pull in `clip` and
 * `clips`, so changes to those fields are noticed at the next use. Enabling joins the animation
 * phase, and disabling leaves it and stops playback.
 */
#include "engine/anim/Animation.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace sling {

void Animation::Reflect(TypeBuilder<Animation>& t) {
    t.Field<&Animation::clip>()
        .Field<&Animation::clips>()
        .Field<&Animation::playAutomatically>()
        .Method("Play", &Animation::PlayNamed)
        .Method("Stop", &Animation::Stop);
}

void Animation::SyncStates() {
    // States are only added here, so speeds and the playing pointer survive. When two clips share
    // a name the first wins, and `clip` goes before `clips`.
    auto ensure = [&](const std::shared_ptr<AnimationClip>& c) {
        if (!c) return;
        for (const auto& s : states_)
            if (s.clip_ == c || s.name == c->name) return;
        AnimationState s;
        s.name = c->name;
        s.clip_ = c;
        states_.push_back(std::move(s));
    };
    ensure(clip);
    for (const auto& c : clips) ensure(c);
}

AnimationState* Animation::GetState(std::string_view name) {
    SyncStates();
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

AnimationState& Animation::operator[](std::string_view name) {
    AnimationState* s = GetState(name);
    if (!s) throw NullReference("no animation state \"" + std::string(name) + "\"");
    return *s;
}

void Animation::AddClip(std::shared_ptr<AnimationClip> c, const std::string& name) {
    if (!c) return;
    for (auto& s : states_)
        if (s.name == name) {
            // Only the clip changes; the state keeps its speed and its address.
            s.clip_ = std::move(c);
            return;
        }
    AnimationState s;
    s.name = name;
    s.clip_ = std::move(c);
    states_.push_back(std::move(s));
}

int Animation::GetClipCount() {
    SyncStates();
    return static_cast<int>(states_.size());
}

bool Animation::Play() {
    if (!clip) return false;
    SyncStates();
    // Matched by clip, not by name, because AddClip may have stored it under another name.
    for (auto& s : states_)
        if (s.clip_ == clip) return Play(s.name);
    return false;
}

bool Animation::Play(std::string_view name) {
    AnimationState* s = GetState(name);
    if (!s) {
        Log::Warningf("Animation on \"{}\" has no clip \"{}\"",
                      gameObject() ? gameObject()->DebugName() : "?", name);
        return false;
    }
    // `playing_` stays set until Stop, so the second test lets a clip that has ended start again.
    if (s == playing_ && playback_.playing()) return true;
    playing_ = s;
    if (gameObject()) playback_.Start(s->clip_, *gameObject(), this);
    return true;
}

bool Animation::IsPlaying(std::string_view name) const {
    return playing_ && playing_->name == name && playback_.playing();
}

void Animation::Stop() {
    playback_.Stop();
    playing_ = nullptr;
}

void Animation::OnEnable() {
    JoinAnimation();
    if (playAutomatically) Play();
}

void Animation::OnDisable() {
    LeaveAnimation();
    Stop();
}

void Animation::Animate(float dt) {
    // The speed is read each frame: 0.02 s at speed 1.5 advances the clip by 0.03 s.
    if (playing_) playback_.Advance(dt * playing_->speed);
}

}  // namespace sling
