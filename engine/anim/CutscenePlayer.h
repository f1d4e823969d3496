// The cutscene player: a timeline of tracks over scene objects, played in scaled time. It plays
// from the start whenever it is switched on (its object activated), stops when switched off, and
// when it reaches its end fires `onFinished` once. Stopping early fires nothing.
//
// Tracks:
//  - transform tracks move an object (a camera) through keys of position and rotation, on a smooth
//    curve through every key (flat at the first and last, so the move eases in and out);
//  - activation tracks keep an object active inside their [start, end) ranges and inactive outside;
//  - signals make scene-bound calls at set times.
//
// Scene-file form (inline in the component; targets are scene paths):
//   {"type": "CutscenePlayer", "duration": 6,
//    "transformTracks": [{"target": "CutsceneCamera", "keys": [
//        {"time": 0, "position": [0, 12, -30], "rotation": [20, 0, 0]},
//        {"time": 6, "position": [-40, 6, -10], "rotation": [10, -90, 0]}]}],
//    "activationTracks": [{"target": "CutsceneCamera", "ranges": [[0, 6]]}],
//    "signals": [{"time": 3, "calls": [{"target": "GameManager", "operation": "Flash"}]}],
//    "onFinished": [{"target": "GameManager", "operation": "ShowCutSceneInstruction"}]}
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/AnimSystem.h"
#include "engine/core/EventBinding.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"

namespace sling {

struct CutsceneKey {
    SLING_RECORD(CutsceneKey)
    float time = 0.0f;    ///< seconds from the cutscene's start
    Vector3 position;     ///< world position (local to the parent for a `local` track)
    Quaternion rotation;  ///< scene files write Euler degrees

    static void Reflect(TypeBuilder<CutsceneKey>& t) {
        t.Field<&CutsceneKey::time>().Field<&CutsceneKey::position>().Field<&CutsceneKey::rotation>();
    }
};

struct CutsceneTransformTrack {
    SLING_RECORD(CutsceneTransformTrack)
    Ref<Transform> target;
    std::vector<CutsceneKey> keys;  ///< in increasing time
    bool drivePosition = true;
    bool driveRotation = true;
    bool local = false;  ///< keys are relative to the target's parent

    static void Reflect(TypeBuilder<CutsceneTransformTrack>& t) {
        t.Field<&CutsceneTransformTrack::target>()
            .Field<&CutsceneTransformTrack::keys>()
            .Field<&CutsceneTransformTrack::drivePosition>()
            .Field<&CutsceneTransformTrack::driveRotation>()
            .Field<&CutsceneTransformTrack::local>();
    }
};

/// What an activation track leaves behind when the cutscene ends or is stopped.
enum class CutsceneAfterPlay { LeaveAsIs, Active, Inactive, Revert };

}  // namespace sling

SLING_ENUM_NAMES(sling::CutsceneAfterPlay, {"LeaveAsIs", sling::CutsceneAfterPlay::LeaveAsIs},
                 {"Active", sling::CutsceneAfterPlay::Active},
                 {"Inactive", sling::CutsceneAfterPlay::Inactive},
                 {"Revert", sling::CutsceneAfterPlay::Revert})

namespace sling {

struct CutsceneActivationTrack {
    SLING_RECORD(CutsceneActivationTrack)
    Ref<GameObject> target;
    std::vector<Vector2> ranges;  ///< [start, end) in seconds, written [[0, 2.5], [4, 6]]
    CutsceneAfterPlay afterPlay = CutsceneAfterPlay::LeaveAsIs;

    bool ActiveAt(float t, float duration) const;

    static void Reflect(TypeBuilder<CutsceneActivationTrack>& t) {
        t.Field<&CutsceneActivationTrack::target>()
            .Field<&CutsceneActivationTrack::ranges>()
            .Field<&CutsceneActivationTrack::afterPlay>();
    }
};

struct CutsceneSignal {
    SLING_RECORD(CutsceneSignal)
    float time = 0.0f;
    EventBinding calls;

    static void Reflect(TypeBuilder<CutsceneSignal>& t) {
        t.Field<&CutsceneSignal::time>().Field<&CutsceneSignal::calls>();
    }
};

class CutscenePlayer final : public AnimatedBehaviour {
    SLING_TYPE(CutscenePlayer, AnimatedBehaviour)
public:
    float duration = 0.0f;    ///< seconds; 0 means the end of the last key, range or signal
    bool playOnAwake = true;  ///< play from the start whenever switched on
    std::vector<CutsceneTransformTrack> transformTracks;
    std::vector<CutsceneActivationTrack> activationTracks;
    std::vector<CutsceneSignal> signals;
    EventBinding onFinished;  ///< fired once when playback reaches the end

    /// Plays from the start (again, if it was playing).
    void Play();
    /// Stops where it is; `onFinished` is not fired.
    void Stop();
    bool isPlaying() const { return playing_; }
    /// Seconds since the start of the current (or last) playback.
    float time() const { return time_; }
    /// The playing length in seconds (see `duration`).
    float Duration() const;

    void OnEnable() override;
    void OnDisable() override;
    void Animate(float dt) override;

    static void Reflect(TypeBuilder<CutscenePlayer>& t);

private:
    /// Poses and activations at `t`; false once a write stopped this playback.
    bool Evaluate(float t, float length);
    bool FireSignals(float from, float to, bool includeFrom);
    void ApplyAfterPlay();

    float time_ = 0.0f;
    bool playing_ = false;
    bool advanced_ = false;
    uint64_t generation_ = 0;
    std::vector<uint8_t> activeAtStart_;  ///< per activation track, for Revert
};

}  // namespace sling
