// One clip playing on one object tree: the curves bound to their properties, the playhead, and the
// events passed on the way. Animator, the legacy Animation and tests share it.
//
// Time runs in clip seconds: the caller multiplies the frame's scaled time by the state's speed.
// A clip that does not loop stops on its last frame, which it writes; a looping one wraps. Events
// fire once each time the playhead passes their time, in time order, however far one frame jumps
// (at most kMaxLoopsPerAdvance whole loops of a looping clip are replayed in one frame).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/PropertyBinding.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"

namespace sling {

class GameObject;
class Transform;

class ClipPlayback {
public:
    static constexpr int kMaxLoopsPerAdvance = 64;

    /// Binds the clip's curves below `root` and rewinds to the start. `owner` (the animator) is
    /// checked after every event: when an event destroys or restarts it, the frame stops there.
    /// Curves without a target are reported in one line each and skipped.
    void Start(std::shared_ptr<const AnimationClip> clip, GameObject& root, const Object* owner);
    /// Stops where it is; the properties keep their last values.
    void Stop();

    /// Moves the playhead by `dt` clip seconds (negative plays backwards), writes every curve at
    /// the new time and fires the events passed. The first advance after Start also fires the
    /// events that sit exactly at the start.
    void Advance(float dt);

    bool playing() const { return playing_; }
    /// Seconds into the clip (0..length; a looping clip wraps).
    float time() const { return time_; }
    /// Moves the playhead without firing the events in between; the next advance starts there
    /// (events at exactly `t` included).
    void SetTime(float t);
    /// Whole loops played plus the fraction of the current one (stays at 1 once a clip ended).
    float normalizedTime() const;
    const AnimationClip* clip() const { return clip_.get(); }
    const std::shared_ptr<const AnimationClip>& clipPtr() const { return clip_; }

private:
    struct Channel {
        const ClipCurve* curve;
        PropertyBinding binding;
        int sink = -1;  ///< for Transform axes: index into sinks_
    };
    /// The animated axes of one transform, gathered so it is written once per frame.
    struct TransformSink {
        Ref<Transform> transform;
        uint8_t positionAxes = 0, eulerAxes = 0, scaleAxes = 0;  ///< bit per axis
        Vector3 position, euler, scale;
        Vector3 eulerAtStart;  ///< the axes no curve drives keep these (read-back angles may differ)
    };

    /// Writes every curve at `t`; false when a write (an activation) stopped this playback.
    bool Sample(float t);
    /// Fires the events between two playhead positions, in the direction of travel; false once an
    /// event stopped or restarted this playback.
    bool FireBetween(const AnimationClip& clip, float from, float to, bool includeFrom);
    bool Fire(const AnimationClip& clip, size_t index);

    std::shared_ptr<const AnimationClip> clip_;
    Ref<GameObject> root_;
    ObjectId owner_;
    std::vector<Channel> channels_;
    std::vector<TransformSink> sinks_;
    std::vector<bool> reportedEvents_;  ///< per event: its missing receiver was reported
    float time_ = 0.0f;
    int loops_ = 0;
    bool playing_ = false;
    bool advanced_ = false;    ///< the first advance after Start includes the start itself
    uint64_t generation_ = 0;  ///< bumped by Start and Stop: an event that restarts us ends the frame
};

}  // namespace sling
