/*
 * Plays a clip on an object tree by moving a playhead, writing the sampled curves and then firing
 * the events it passed. Start binds the curves to properties and groups those that drive the same
 * transform; Advance then runs Sample and FireBetween, which hands due events to Fire. Writes and
 * events can run outside code that stops, restarts or destroys the playback, so these helpers
 * return false to end the frame, judged by the owner's id and a generation counter.
 */
#include "engine/anim/ClipPlayback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace sling {

void ClipPlayback::Start(std::shared_ptr<const AnimationClip> clip, GameObject& root, const Object* owner) {
    // A new generation tells any Advance still on the call stack, such as one whose event led
    // here, that its clip and channels are no longer current.
    ++generation_;
    clip_ = std::move(clip);
    root_ = &root;
    owner_ = owner ? owner->objectId() : ObjectId{};
    channels_.clear();
    sinks_.clear();
    time_ = 0.0f;
    loops_ = 0;
    advanced_ = false;
    playing_ = clip_ != nullptr;
    if (!clip_) return;
    reportedEvents_.assign(clip_->events.size(), false);
    channels_.reserve(clip_->curves.size());
    for (const ClipCurve& c : clip_->curves) {
        // The channel keeps a bare pointer into the clip's curve list, which stays valid because
        // clip_ holds the clip for as long as the channels are used.
        Channel ch{&c, {}, -1};
        std::string error;
        if (!ch.binding.Bind(root, c.target, error)) {
            Log::Warningf("animation \"{}\" on \"{}\": {}", clip_->name, root.DebugName(), error);
            continue;
        }
        if (ch.binding.IsTransform()) {
            auto* t = static_cast<Transform*>(Object::Resolve(ch.binding.owner()));
            auto it = std::find_if(sinks_.begin(), sinks_.end(),
                                   [&](const TransformSink& s) { return s.transform.Get() == t; });
            if (it == sinks_.end()) {
                TransformSink s;
                s.transform = t;
                s.eulerAtStart = t->localEulerAngles();
                sinks_.push_back(s);
                it = sinks_.end() - 1;
            }
            ch.sink = static_cast<int>(it - sinks_.begin());
            uint8_t bit = static_cast<uint8_t>(1u << ch.binding.axis());
            switch (ch.binding.kind()) {
                case PropertyBinding::Kind::LocalPosition: it->positionAxes |= bit; break;
                case PropertyBinding::Kind::LocalEuler: it->eulerAxes |= bit; break;
                default: it->scaleAxes |= bit; break;
            }
        }
        channels_.push_back(ch);
    }
}

void ClipPlayback::Stop() {
    ++generation_;
    playing_ = false;
}

void ClipPlayback::SetTime(float t) {
    if (!clip_) return;
    const float length = clip_->length;
    if (clip_->loop && length > 0.0f) {
        // fmod keeps the sign of t, so with length 2 a t of -0.5 gives -0.5 and then 1.5. A t
        // equal to the length lands on 0.
        t = std::fmod(t, length);
        if (t < 0.0f) t += length;
    } else {
        t = std::clamp(t, 0.0f, length);
    }
    time_ = t;
    advanced_ = false;
}

float ClipPlayback::normalizedTime() const {
    if (!clip_) return 0.0f;
    if (clip_->length <= 0.0f) return playing_ ? 0.0f : 1.0f;
    return static_cast<float>(loops_) + time_ / clip_->length;
}

bool ClipPlayback::Sample(float t) {
    const uint64_t gen = generation_;
    const ObjectId owner = owner_;
    // Position and scale are read afresh so axes without a curve keep whatever other code set
    // since the last frame; Euler angles restart from those captured in Start.
    for (TransformSink& s : sinks_) {
        if (Transform* tr = s.transform.Get()) {
            s.position = tr->localPosition();
            s.scale = tr->localScale();
            s.euler = s.eulerAtStart;
        }
    }
    bool hasActivation = false;
    for (const Channel& ch : channels_) {
        if (ch.binding.kind() == PropertyBinding::Kind::Active) {
            hasActivation = true;
            continue;
        }
        const float v = AnimationClip::Sample(*ch.curve, t);
        if (ch.sink < 0) {
            ch.binding.Write(v);
            continue;
        }
        TransformSink& s = sinks_[ch.sink];
        switch (ch.binding.kind()) {
            case PropertyBinding::Kind::LocalPosition: s.position[ch.binding.axis()] = v; break;
            case PropertyBinding::Kind::LocalEuler: s.euler[ch.binding.axis()] = v; break;
            default: s.scale[ch.binding.axis()] = v; break;
        }
    }
    for (const TransformSink& s : sinks_) {
        Transform* tr = s.transform.Get();
        if (!tr) continue;
        if (s.positionAxes) tr->SetLocalPosition(s.position);
        if (s.eulerAxes) tr->SetLocalEulerAngles(s.euler);
        if (s.scaleAxes) tr->SetLocalScale(s.scale);
    }
    if (!hasActivation) return true;
    // Activation last: switching the animated object off stops this playback from inside the write.
    for (size_t i = 0; i < channels_.size(); ++i) {
        const Channel& ch = channels_[i];
        if (ch.binding.kind() != PropertyBinding::Kind::Active) continue;
        ch.binding.Write(AnimationClip::Sample(*ch.curve, t));
        // The owner is looked up first, through a local copy of its id, because generation_ can be
        // read only while this playback still exists.
        if (!owner.IsNull() && !Object::Resolve(owner)) return false;
        if (generation_ != gen) return false;
    }
    return true;
}

void ClipPlayback::Advance(float dt) {
    if (!playing_ || !clip_) return;
    // Held here: an event may replace or drop the clip while its events are being walked.
    const std::shared_ptr<const AnimationClip> clip = clip_;
    const float length = clip->length;
    const float from = time_;
    const bool includeFrom = !advanced_;
    advanced_ = true;

    if (!clip->loop || length <= 0.0f) {
        const float to = std::clamp(from + dt, 0.0f, length);
        // Judged by direction: with length 2, from 1.9 and dt 0.3, to is clamped to 2 and playback
        // ends; playing backwards ends at 0.
        const bool ends = dt >= 0.0f ? to >= length : to <= 0.0f;
        time_ = to;
        if (!Sample(to)) return;
        // playing_ is cleared after the events, and only if none of them restarted playback;
        // otherwise the new run would be stopped at once.
        if (!FireBetween(*clip, from, to, includeFrom)) return;
        if (ends) playing_ = false;
        return;
    }

    const double total = double(from) + dt;
    if (total >= 0.0 && total < length) {
        time_ = static_cast<float>(total);
        if (!Sample(time_)) return;
        FireBetween(*clip, from, time_, includeFrom);
        return;
    }
    // The playhead crosses the loop's seam at least once: to the seam, whole loops, then on to rest.
    const bool forward = dt >= 0.0f;
    // With length 2, from 1.5 and dt 5, total is 6.5, wraps is 3 and rest is 0.5: events fire over
    // 1.5 to 2, then two whole loops, then 0 to 0.5.
    const double wraps = std::floor(total / length);  // >= 1 forward, <= -1 backward
    float rest = static_cast<float>(total - wraps * length);
    if (rest >= length || rest < 0.0f) rest = 0.0f;
    time_ = rest;
    // Clamped first, because converting a double outside int's range is undefined.
    loops_ += static_cast<int>(std::clamp(wraps, -1e6, 1e6));
    if (!Sample(rest)) return;
    const float seamOut = forward ? length : 0.0f, seamIn = forward ? 0.0f : length;
    if (!FireBetween(*clip, from, seamOut, includeFrom)) return;
    const double wholeLoops = std::fabs(wraps) - 1.0;
    // Only the event replay is capped; the playhead still lands where the full jump puts it.
    const int replayed = static_cast<int>(std::min<double>(wholeLoops, kMaxLoopsPerAdvance));
    for (int i = 0; i < replayed; ++i)
        if (!FireBetween(*clip, seamIn, seamOut, true)) return;
    // The seam is included because the playhead re-enters from its other side: an event at 0 fires
    // again after a forward wrap.
    FireBetween(*clip, seamIn, rest, true);
}

// Relies on events sorted by time to stop early. The end point counts and the start point normally
// does not, so an event at 0.1 fires in the step 0 to 0.1 and not again in 0.1 to 0.2.
bool ClipPlayback::FireBetween(const AnimationClip& clip, float from, float to, bool includeFrom) {
    const auto& events = clip.events;
    if (to >= from) {
        for (size_t i = 0; i < events.size(); ++i) {
            const float t = events[i].time;
            if (t > to) break;
            if ((includeFrom ? t >= from : t > from) && !Fire(clip, i)) return false;
        }
    } else {
        for (size_t i = events.size(); i-- > 0;) {
            const float t = events[i].time;
            if (t < to) break;
            if ((includeFrom ? t <= from : t < from) && !Fire(clip, i)) return false;
        }
    }
    return true;
}

bool ClipPlayback::Fire(const AnimationClip& clip, size_t index) {
    const AnimationEvent& e = clip.events[index];
    const uint64_t gen = generation_;
    const ObjectId owner = owner_;
    GameObject* g = root_.Get();
    if (!g) return false;
    // Gathered first: a receiver may add or remove components while it runs.
    std::vector<ObjectId> receivers;
    for (const auto& c : g->components())
        if (c->GetType().FindOperation(e.function)) receivers.push_back(c->objectId());
    if (receivers.empty()) {
        if (index < reportedEvents_.size() && !reportedEvents_[index]) {
            reportedEvents_[index] = true;
            Log::Warningf("animation event \"{}\" of \"{}\" on \"{}\" has no receiver", e.function, clip.name,
                          g->DebugName());
        }
        return true;
    }
    for (ObjectId id : receivers) {
        auto* c = static_cast<Component*>(Object::Resolve(id));
        // An earlier receiver may have destroyed this one, in which case its id no longer
        // resolves.
        if (!c) continue;
        const OperationInfo* op = c->GetType().FindOperation(e.function);
        if (op->isCoroutine) {
            if (auto* script = dynamic_cast<ScriptBehaviour*>(c))
                Dispatch(c, e.function, [&] { script->StartCoroutine(op->start(c, e.argument)); });
        } else {
            Dispatch(c, e.function, [&] { op->call(c, e.argument); });
        }
        // The owner holds this playback: once it is gone, so is everything here.
        if (!owner.IsNull() && !Object::Resolve(owner)) return false;
        if (generation_ != gen) return false;
    }
    return true;
}

}  // namespace sling
