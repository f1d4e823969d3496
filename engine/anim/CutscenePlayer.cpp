/*
 * Plays a timeline on scene objects: tracks that move transforms, tracks that switch objects on
 * and off, and signals that make calls at set times. Play rewinds and records which objects were
 * active; Animate then advances time, applies the tracks in Evaluate and fires the signals passed.
 * Reaching the end, or calling Stop during play, settles the switched objects through
 * ApplyAfterPlay, and only a natural end invokes onFinished. SetActive and signals may stop,
 * restart or destroy the player, which is detected by object id and generation counter.
 */
#include "engine/anim/CutscenePlayer.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace sling {
namespace {

struct Vec4 {
    float v[4];
};

Vec4 FromPosition(Vector3 p) {
    return {{p.x, p.y, p.z, 0.0f}};
}
Vec4 FromRotation(Quaternion q) {
    return {{q.x, q.y, q.z, q.w}};
}

/// The same rotation on the side of `ref`, so that blending takes the short way round.
Vec4 Aligned(Vec4 q, const Vec4& ref) {
    float dot = q.v[0] * ref.v[0] + q.v[1] * ref.v[1] + q.v[2] * ref.v[2] + q.v[3] * ref.v[3];
    // q and -q are the same rotation, so negating every component changes the path of the blend
    // but not the key's orientation.
    if (dot < 0.0f)
        for (float& c : q.v) c = -c;
    return q;
}

/// Cubic Hermite between b and c at s in 0..1, with slopes through the neighbours a and d (when
/// there are any; flat at the ends). Times tb < tc; ta and td are the neighbours' times.
Vec4 Spline(const Vec4* a, float ta, const Vec4& b, float tb, const Vec4& c, float tc, const Vec4* d,
            float td, float s) {
    const float span = tc - tb;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    Vec4 out;
    for (int i = 0; i < 4; ++i) {
        // Slopes are per second, and span turns them into change over s. With a = 0 at 0 s, b = 1
        // at 1 s, c = 3 at 2 s and no d, mb is 1.5 and s = 0.5 gives 0.5 + 0.1875 + 1.5 = 2.1875.
        const float mb = a ? (c.v[i] - a->v[i]) / (tc - ta) : 0.0f;
        const float mc = d ? (d->v[i] - b.v[i]) / (td - tb) : 0.0f;
        out.v[i] = h00 * b.v[i] + h10 * span * mb + h01 * c.v[i] + h11 * span * mc;
    }
    return out;
}

void EvaluateTrack(const CutsceneTransformTrack& track, float t) {
    Transform* target = track.target.Get();
    const auto& keys = track.keys;
    if (!target || keys.empty() || (!track.drivePosition && !track.driveRotation)) return;
    Vector3 position;
    Quaternion rotation;
    if (t <= keys.front().time || keys.size() == 1) {
        position = keys.front().position;
        rotation = keys.front().rotation;
    } else if (t >= keys.back().time) {
        position = keys.back().position;
        rotation = keys.back().rotation;
    } else {
        // Expects keys in time order and leaves i at most size - 2, so i + 1 is valid. With keys
        // at 0, 1, 2, 3 and t = 1.5, i stops at 1 and s is 0.5.
        size_t i = 0;
        while (i + 2 < keys.size() && keys[i + 1].time <= t) ++i;
        const CutsceneKey& kb = keys[i];
        const CutsceneKey& kc = keys[i + 1];
        const CutsceneKey* ka = i > 0 ? &keys[i - 1] : nullptr;
        const CutsceneKey* kd = i + 2 < keys.size() ? &keys[i + 2] : nullptr;
        const float span = kc.time - kb.time;
        const float s = span > 0.0f ? (t - kb.time) / span : 1.0f;
        if (track.drivePosition) {
            Vec4 pa = ka ? FromPosition(ka->position) : Vec4{}, pd = kd ? FromPosition(kd->position) : Vec4{};
            Vec4 p = Spline(ka ? &pa : nullptr, ka ? ka->time : 0.0f, FromPosition(kb.position), kb.time,
                            FromPosition(kc.position), kc.time, kd ? &pd : nullptr, kd ? kd->time : 0.0f, s);
            position = {p.v[0], p.v[1], p.v[2]};
        }
        if (track.driveRotation) {
            const Vec4 qb = FromRotation(kb.rotation);
            const Vec4 qc = Aligned(FromRotation(kc.rotation), qb);
            Vec4 qa = ka ? Aligned(FromRotation(ka->rotation), qb) : Vec4{};
            // Aligned to qc after the sign of qc was settled, so neighbouring keys agree in sign
            // along the whole stretch.
            Vec4 qd = kd ? Aligned(FromRotation(kd->rotation), qc) : Vec4{};
            Vec4 q = Spline(ka ? &qa : nullptr, ka ? ka->time : 0.0f, qb, kb.time, qc, kc.time,
                            kd ? &qd : nullptr, kd ? kd->time : 0.0f, s);
            // Blending componentwise does not keep unit length, which a rotation needs.
            rotation = Quaternion(q.v[0], q.v[1], q.v[2], q.v[3]).normalized();
        }
    }
    if (track.local) {
        if (track.drivePosition) target->SetLocalPosition(position);
        if (track.driveRotation) target->SetLocalRotation(rotation);
    } else if (track.drivePosition && track.driveRotation) {
        target->SetPositionAndRotation(position, rotation);
    } else if (track.drivePosition) {
        target->SetPosition(position);
    } else {
        target->SetRotation(rotation);
    }
}

}  // namespace

// Ranges include their start and exclude their end. With length 5, a range 3 to 5 fails t < r.y at
// t = 5 but passes the second test.
bool CutsceneActivationTrack::ActiveAt(float t, float length) const {
    for (const Vector2& r : ranges) {
        // A range that runs to the end keeps its object on in the final frame too.
        if (t >= r.x && (t < r.y || (t >= length && r.y >= length))) return true;
    }
    return false;
}

void CutscenePlayer::Reflect(TypeBuilder<CutscenePlayer>& t) {
    t.Field<&CutscenePlayer::duration>()
        .Field<&CutscenePlayer::playOnAwake>()
        .Field<&CutscenePlayer::transformTracks>()
        .Field<&CutscenePlayer::activationTracks>()
        .Field<&CutscenePlayer::signals>()
        .Field<&CutscenePlayer::onFinished>()
        .Method("Play", &CutscenePlayer::Play)
        .Method("Stop", &CutscenePlayer::Stop);
}

// A positive duration field wins; otherwise the latest key, range end or signal decides. Only the
// last key of each track is checked, so keys must be in time order. With none of these the result
// is 0, and the first Animate reaches the end.
float CutscenePlayer::Duration() const {
    if (duration > 0.0f) return duration;
    float end = 0.0f;
    for (const auto& track : transformTracks)
        if (!track.keys.empty()) end = std::max(end, track.keys.back().time);
    for (const auto& track : activationTracks)
        for (const Vector2& r : track.ranges) end = std::max(end, r.y);
    for (const auto& s : signals) end = std::max(end, s.time);
    return end;
}

void CutscenePlayer::Play() {
    ++generation_;
    time_ = 0.0f;
    playing_ = true;
    advanced_ = false;
    activeAtStart_.clear();
    for (const auto& track : activationTracks) {
        GameObject* g = track.target.Get();
        // One entry per track, also for a missing target, so indices match activationTracks in
        // ApplyAfterPlay.
        activeAtStart_.push_back(g && g->activeSelf() ? 1 : 0);
    }
}

void CutscenePlayer::Stop() {
    if (!playing_) return;
    ++generation_;
    // Cleared before ApplyAfterPlay, which may switch off our own object: the OnDisable that
    // follows calls Stop again and must return at once.
    playing_ = false;
    ApplyAfterPlay();
}

void CutscenePlayer::OnEnable() {
    JoinAnimation();
    if (playOnAwake) Play();
}

void CutscenePlayer::OnDisable() {
    LeaveAnimation();
    Stop();
}

void CutscenePlayer::ApplyAfterPlay() {
    for (size_t i = 0; i < activationTracks.size(); ++i) {
        const auto& track = activationTracks[i];
        GameObject* g = track.target.Get();
        if (!g) continue;
        switch (track.afterPlay) {
            case CutsceneAfterPlay::LeaveAsIs: break;
            case CutsceneAfterPlay::Active: g->SetActive(true); break;
            case CutsceneAfterPlay::Inactive: g->SetActive(false); break;
            case CutsceneAfterPlay::Revert:
                if (i < activeAtStart_.size()) g->SetActive(activeAtStart_[i] != 0);
                break;
        }
    }
}

bool CutscenePlayer::Evaluate(float t, float length) {
    const uint64_t gen = generation_;
    const ObjectId self = objectId();
    for (const auto& track : transformTracks) EvaluateTrack(track, t);
    for (size_t i = 0; i < activationTracks.size(); ++i) {
        GameObject* g = activationTracks[i].target.Get();
        if (!g) continue;
        const bool on = activationTracks[i].ActiveAt(t, length);
        if (g->activeSelf() == on) continue;
        g->SetActive(on);
        // Switching our own object (or an ancestor) off stops us.
        if (!Object::Resolve(self) || generation_ != gen) return false;
    }
    return true;
}

bool CutscenePlayer::FireSignals(float from, float to, bool includeFrom) {
    std::vector<size_t> due;
    for (size_t i = 0; i < signals.size(); ++i) {
        const float t = signals[i].time;
        if ((includeFrom ? t >= from : t > from) && t <= to) due.push_back(i);
    }
    // Signals need not be stored in time order; those with equal times fire in list order.
    std::stable_sort(due.begin(), due.end(),
                     [&](size_t a, size_t b) { return signals[a].time < signals[b].time; });
    const uint64_t gen = generation_;
    const ObjectId self = objectId();
    for (size_t i : due) {
        signals[i].calls.Invoke();
        if (!Object::Resolve(self) || generation_ != gen) return false;
    }
    return true;
}

void CutscenePlayer::Animate(float dt) {
    if (!playing_) return;
    const float length = Duration();
    const float from = time_;
    const bool includeFrom = !advanced_;
    advanced_ = true;
    // Negative dt counts as 0, and stopping exactly at length lets the final frame be evaluated
    // before finishing.
    const float to = std::min(from + std::max(dt, 0.0f), length);
    time_ = to;
    if (!Evaluate(to, length)) return;
    if (!FireSignals(from, to, includeFrom)) return;
    if (to < length) return;
    playing_ = false;
    ++generation_;
    ApplyAfterPlay();
    // Invoked last, with the player already stopped, so a listener can call Play without it being
    // undone here.
    onFinished.Invoke();
}

}  // namespace sling
