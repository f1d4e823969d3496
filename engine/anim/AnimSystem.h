// The animation phase of the frame (after coroutines and scheduled calls, before LateUpdate): every
// animator, legacy animation and cutscene player that is enabled on an active object advances by
// the frame's scaled time, in the order they were switched on. At time scale 0 nothing moves.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace sling {

/// Base of the components the animation phase drives. They join the phase when enabled on an
/// active object and leave it when disabled or deactivated.
class AnimatedBehaviour : public Behaviour {
    SLING_TYPE(AnimatedBehaviour, Behaviour)
public:
    ~AnimatedBehaviour() override;
    /// One frame of `dt` scaled seconds.
    virtual void Animate(float dt) = 0;

protected:
    /// Called from OnEnable / OnDisable of the derived component.
    void JoinAnimation();
    void LeaveAnimation();
};

class AnimSystem : public Subsystem {
public:
    /// Advances every joined component by `dt` scaled seconds. Components that join during the
    /// pass wait for the next frame; those that leave are skipped.
    void OnAnimate(float dt) override;

    /// The components in the phase, in joining order (tests).
    static const std::vector<ObjectId>& Joined();
};

}  // namespace sling
