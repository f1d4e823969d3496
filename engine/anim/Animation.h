// The legacy clip player: clips by name, one playing at a time, each with a state that keeps its
// own speed. A state's length is its clip's length in seconds, whatever the speed, which is what
// a caller waiting for a clip to finish reads.
//
// Scene-file form:
//   {"type": "Animation", "clip": "anim:splash/show", "clips": ["anim:splash/show", "anim:splash/hide"],
//    "playAutomatically": true}
// A state is named after its clip's asset name ("show" for anim:splash/show).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayback.h"

namespace sling {

class Animation;

class AnimationState {
public:
    std::string name;
    float speed = 1.0f;  ///< multiplies the frame time while this state plays

    /// The clip's length in seconds (not divided by the speed).
    float length() const { return clip_ ? clip_->length : 0.0f; }
    AnimationClip* clip() const { return clip_.get(); }

private:
    friend class Animation;
    std::shared_ptr<AnimationClip> clip_;
};

class Animation final : public AnimatedBehaviour {
    SLING_TYPE(Animation, AnimatedBehaviour)
public:
    std::shared_ptr<AnimationClip> clip;  ///< the default clip
    std::vector<std::shared_ptr<AnimationClip>> clips;
    bool playAutomatically = true;  ///< play the default clip whenever the component is switched on

    /// Plays the default clip. False when there is none.
    bool Play();
    /// Plays the named clip from its start, stopping any other; one that is already playing carries
    /// on where it is. False (and nothing changes) for an unknown name.
    bool Play(std::string_view name);
    void Stop();
    /// Whether any clip is playing.
    bool isPlaying() const { return playback_.playing(); }
    bool IsPlaying(std::string_view name) const;

    /// The state of a clip; an unknown name throws NullReference (logged and skipped by the
    /// dispatcher, as a missing state would be in the original engine).
    AnimationState& operator[](std::string_view name);
    /// The state of a clip, null when there is none.
    AnimationState* GetState(std::string_view name);
    /// Adds a clip under a name (replacing the clip of a state with that name).
    void AddClip(std::shared_ptr<AnimationClip> c, const std::string& name);
    int GetClipCount();

    /// Seconds into the playing clip.
    float time() const { return playback_.time(); }

    void OnEnable() override;
    void OnDisable() override;
    void Animate(float dt) override;

    static void Reflect(TypeBuilder<Animation>& t);

private:
    /// Brings the states in line with `clip` and `clips` (scene data, or code that set them).
    void SyncStates();
    void PlayNamed(const std::string& name) { Play(name); }

    std::deque<AnimationState> states_;  ///< a deque: references handed out stay valid
    AnimationState* playing_ = nullptr;
    ClipPlayback playback_;
};

}  // namespace sling
