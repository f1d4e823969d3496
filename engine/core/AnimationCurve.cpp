/*
 * Builds and samples piecewise cubic curves. The constructor, the factories and the scene-file
 * loader all pass their keys through AddKey, which keeps keys_ in time order and refuses a second
 * key at the same time. Evaluate depends on both: it finds its segment by binary search and
 * divides by the segment's length.
 */
#include "engine/core/AnimationCurve.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Reflection.h"

namespace sling {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    // Keys may come in any order. Of two at the same time the first wins, since the -1 that AddKey
    // returns for the second is ignored here.
    for (const auto& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would make the slope divide by zero, so the curve becomes the single value v0
    // and v1 is dropped.
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
    float slope = (v1 - v0) / (t1 - t0);
    // The same slope at both inner ends makes the cubic a straight line: from (0, 0) to (2, 10)
    // the slope is 5, and time 1 gives 1.25 + 5 - 1.25 = 5.
    return AnimationCurve({Keyframe{t0, v0, 0, slope}, Keyframe{t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe{t0, value, 0, 0}, Keyframe{t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
    return AnimationCurve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
}

int AnimationCurve::AddKey(Keyframe key) {
    // The first key not earlier than the new one is both the insertion point and the only place
    // where a key of equal time can be.
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) return -1;
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The tests above leave a finite time strictly between the first and last keys, so the first
    // later key exists and has a key before it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float dt = b.time - a.time;
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Cubic Hermite basis; the slopes are per unit time, so they scale with the segment's length.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

bool AnimationCurve::LoadField(const nlohmann::json& v, LoadContext& ctx) {
    static const char* kWanted = "a list of keys [time, value(, inTangent, outTangent)]";
    if (!v.is_array()) {
        ctx.Error(detail::JsonTypeError(kWanted, v));
        return false;
    }
    // Keys gather in a local list, so a failure part way leaves the curve as it was.
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < v.size(); ++i) {
        const auto& k = v[i];
        Keyframe key;
        if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
            float f[4] = {0, 0, 0, 0};
            if (!detail::LoadFloats(k, f, static_cast<int>(k.size()), kWanted, ctx)) return false;
            key = {f[0], f[1], f[2], f[3]};
        } else if (k.is_object()) {
            // Fields left out keep the Keyframe default of 0, and an unknown name is an error
            // rather than ignored.
            for (auto it = k.begin(); it != k.end(); ++it) {
                float* slot = it.key() == "time"         ? &key.time
                              : it.key() == "value"      ? &key.value
                              : it.key() == "inTangent"  ? &key.inTangent
                              : it.key() == "outTangent" ? &key.outTangent
                                                         : nullptr;
                if (!slot) {
                    ctx.Error(fmt::format("key {}: a key has no field \"{}\"", i, it.key()));
                    return false;
                }
                if (!it.value().is_number()) {
                    ctx.Error(fmt::format("key {}: {}", i, detail::JsonTypeError("a number", it.value())));
                    return false;
                }
                *slot = it.value().get<float>();
            }
        } else {
            ctx.Error(fmt::format("key {}: {}", i, detail::JsonTypeError(kWanted, k)));
            return false;
        }
        // AddKey would drop a duplicate silently, so it is reported here. All earlier keys are
        // compared because the file need not list them in time order.
        for (const auto& seen : keys)
            if (seen.time == key.time) {
                ctx.Error(fmt::format("key {}: a second key at time {}", i, key.time));
                return false;
            }
        keys.push_back(key);
    }
    *this = AnimationCurve(std::move(keys));
    return true;
}

}  // namespace sling
