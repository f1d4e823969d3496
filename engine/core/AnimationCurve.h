// A curve of values over time through keys, each with its own in and out slopes, evaluated as a cubic
// Hermite spline between neighbouring keys; before the first key and after the last the curve holds
// the end values. Used for wheel friction, engine sound pitch, fades and the like.
//
// Scene files write it as a list of keys, each [time, value] (flat slopes) or
// [time, value, inTangent, outTangent], or {"time": t, "value": v, "inTangent": a, "outTangent": b}.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace sling {

class LoadContext;
class CloneContext;

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   ///< slope (value per unit time) arriving at the key
    float outTangent = 0.0f;  ///< slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);
    /// Flat at both ends, smooth in between.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    /// The value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    /// Inserts a key in time order; returns its index, or -1 when a key already sits at that time.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }

    // Scene-file form.
    bool LoadField(const nlohmann::json& v, LoadContext& ctx);
    void CopyField(const AnimationCurve& src, CloneContext&) { keys_ = src.keys_; }

private:
    std::vector<Keyframe> keys_;  ///< sorted by time, no two at the same time
};

}  // namespace sling
