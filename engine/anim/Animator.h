// The animation controller: named states, each a clip played at its own speed, one at a time with
// no blending. Switching it on plays the default state from the start; Play(name) jumps to a state
// from the start; a name with no state changes nothing (one warning line), so the star meter's
// Play("7") on a meter with states "0".."3" is harmless.
//
// Scene-file form:
//   {"type": "Animator", "defaultState": "idle",
//    "states": [{"name": "idle", "clip": "anim:ui/caption_pulse"}, {"name": "increase", "clip":
//    "anim:ui/zoom_in", "speed": 2}]}
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayback.h"

namespace sling {

struct AnimatorState {
    SLING_RECORD(AnimatorState)
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed =
        1.0f;  ///< multiplies the frame time (2 plays twice as fast; negative plays backwards from the end)

    static void Reflect(TypeBuilder<AnimatorState>& t) {
        t.Field<&AnimatorState::name>().Field<&AnimatorState::clip>().Field<&AnimatorState::speed>();
    }
};

class Animator final : public AnimatedBehaviour {
    SLING_TYPE(Animator, AnimatedBehaviour)
public:
    std::vector<AnimatorState> states;
    std::string defaultState;  ///< played on enable; empty means the first state
    float speed = 1.0f;        ///< multiplies every state's speed

    /// Plays the named state from its start. An unknown name leaves everything as it was.
    void Play(const std::string& stateName);
    bool HasState(std::string_view stateName) const;

    /// A state is running and has not reached its end (a looping state runs until switched).
    bool IsPlaying() const { return playback_.playing(); }
    /// The state played last ("" before any).
    const std::string& currentState() const { return current_; }
    /// Loops completed plus the fraction of the current one; 1 once a non-looping state ended.
    float normalizedTime() const { return playback_.normalizedTime(); }
    /// Seconds into the current state's clip.
    float time() const { return playback_.time(); }

    void OnEnable() override;
    void OnDisable() override;
    void Animate(float dt) override;

    static void Reflect(TypeBuilder<Animator>& t);

private:
    const AnimatorState* FindState(std::string_view stateName) const;

    ClipPlayback playback_;
    std::string current_;
    float stateSpeed_ = 1.0f;
};

}  // namespace sling
