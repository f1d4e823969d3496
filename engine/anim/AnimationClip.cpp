/*
 * Turns clip documents into AnimationClip objects and samples their curves. LoadAsset reads the
 * file, FromText parses it strictly, and FromJson checks each field and builds the clip through
 * ReadCurve and ReadEvent. One Reader is passed down through these helpers, and its first error
 * stops the work, so a caller gets either a complete clip or null with a message that names the
 * place. Key order, slopes and event order are settled at load, and Sample relies on that order.
 */
#include "engine/anim/AnimationClip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Content.h"
#include "engine/core/StrictJson.h"

namespace sling {
namespace {

using nlohmann::json;

constexpr const char* kTransformProperties[] = {
    "localPosition.x",    "localPosition.y", "localPosition.z", "localEulerAngles.x", "localEulerAngles.y",
    "localEulerAngles.z", "localScale.x",    "localScale.y",    "localScale.z"};

// Names must match exactly, axis included: "localPosition" alone is refused.
bool IsTransformProperty(const std::string& p) {
    return std::find(std::begin(kTransformProperties), std::end(kTransformProperties), p) !=
           std::end(kTransformProperties);
}

/// Collects the first problem of a document with the place it was found.
struct Reader {
    std::string error;

    // Returns false in every case so that callers can report and leave in one statement. Later
    // problems do not overwrite the first, which is usually the cause of the rest.
    bool Fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where.empty() ? what : where + ": " + what;
        return false;
    }

    bool Number(const json& v, const std::string& where, float& out) {
        if (!v.is_number()) return Fail(where, "expected a number, got " + Short(v));
        out = v.get<float>();
        // Tested after narrowing to float, so a valid JSON number too large for one, such as
        // 1e300, is refused too. `out` may already be overwritten when this fails.
        if (!std::isfinite(out)) return Fail(where, "expected a finite number");
        return true;
    }

    static std::string Short(const json& v) { return JsonExcerpt(v); }
};

// The flag tells slopes written as 0 from slopes left out, which the values alone cannot show.
struct RawKey {
    Keyframe key;
    bool hasSlopes = false;
};

bool ReadKey(Reader& r, const json& k, const std::string& where, RawKey& out) {
    // A list of three has only one slope, so it falls through to the error at the end.
    if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
        float f[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < k.size(); ++i)
            if (!r.Number(k[i], where, f[i])) return false;
        out.key = {f[0], f[1], f[2], f[3]};
        out.hasSlopes = k.size() == 4;
        return true;
    }
    if (k.is_object()) {
        bool hasTime = false, hasValue = false, hasIn = false, hasOut = false;
        for (auto it = k.begin(); it != k.end(); ++it) {
            const std::string field = where + "." + it.key();
            if (it.key() == "time")
                hasTime = r.Number(it.value(), field, out.key.time);
            else if (it.key() == "value")
                hasValue = r.Number(it.value(), field, out.key.value);
            else if (it.key() == "inTangent")
                hasIn = r.Number(it.value(), field, out.key.inTangent);
            else if (it.key() == "outTangent")
                hasOut = r.Number(it.value(), field, out.key.outTangent);
            else
                return r.Fail(where, "a key has no field \"" + it.key() + "\"");
            // The flags above take the result of Number, so a malformed time would look like a
            // missing one. Leaving here keeps the precise error. This relies on the reader being
            // free of errors on entry.
            if (!r.error.empty()) return false;
        }
        if (!hasTime || !hasValue) return r.Fail(where, "a key needs a time and a value");
        if (hasIn != hasOut) return r.Fail(where, "a key gives both slopes or neither");
        out.hasSlopes = hasIn;
        return true;
    }
    return r.Fail(where, "expected a key [time, value(, inTangent, outTangent)], got " + Reader::Short(k));
}

/// Slopes for keys that were written without them.
void FillSlopes(std::vector<RawKey>& keys, KeyInterpolation mode) {
    const size_t n = keys.size();
    // Divides by the time between two keys, so it must run after ReadCurve has refused equal or
    // falling times.
    auto slope = [&](size_t a, size_t b) {
        return (keys[b].key.value - keys[a].key.value) / (keys[b].key.time - keys[a].key.time);
    };
    for (size_t i = 0; i < n; ++i) {
        // Decided key by key, so a curve may mix written and computed slopes.
        if (keys[i].hasSlopes) continue;
        Keyframe& k = keys[i].key;
        switch (mode) {
            // For keys (0, 0), (1, 2) and (2, 10), the middle key gets (10 - 0) / (2 - 0) = 5 on
            // both sides.
            case KeyInterpolation::Smooth:
                // Flat at the ends so a clip eases in and out; through the neighbours in between.
                k.inTangent = k.outTangent = (i == 0 || i + 1 == n) ? 0.0f : slope(i - 1, i + 1);
                break;
            // Each side takes the slope of its own segment, which makes the segments straight: the
            // middle key of the same example gets 2 in and 8 out. The outer sides of the end keys
            // have no segment and get 0.
            case KeyInterpolation::Linear:
                k.inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
                k.outTangent = i + 1 < n ? slope(i, i + 1) : 0.0f;
                break;
            // Such a curve is marked stepped and Sample reads only its key values, so these slopes
            // have no effect there.
            case KeyInterpolation::Constant: k.inTangent = k.outTangent = 0.0f; break;
        }
    }
}

bool ReadCurve(Reader& r, const json& c, const std::string& where, ClipCurve& out) {
    if (!c.is_object())
        return r.Fail(where, "expected a curve {path, type, property, keys}, got " + Reader::Short(c));
    KeyInterpolation mode = KeyInterpolation::Smooth;
    // Fields may come in any order, so the keys are only remembered here and read after the loop,
    // once the interpolation is known. The pointer refers into `c`, which outlives this call.
    const json* keys = nullptr;
    bool hasType = false, hasProperty = false;
    for (auto it = c.begin(); it != c.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        const std::string field = where + "." + key;
        if (key == "path" || key == "type" || key == "property") {
            if (!v.is_string()) return r.Fail(field, "expected a string, got " + Reader::Short(v));
            std::string& slot = key == "path"   ? out.target.path
                                : key == "type" ? out.target.type
                                                : out.target.property;
            slot = v.get<std::string>();
            hasType |= key == "type";
            hasProperty |= key == "property";
        } else if (key == "keys") {
            if (!v.is_array() || v.empty()) return r.Fail(field, "expected a non-empty list of keys");
            keys = &v;
        } else if (key == "interpolation") {
            // A value that is not a string becomes empty text and ends in the same error as an
            // unknown word.
            const std::string s = v.is_string() ? v.get<std::string>() : "";
            if (s == "smooth")
                mode = KeyInterpolation::Smooth;
            else if (s == "linear")
                mode = KeyInterpolation::Linear;
            else if (s == "constant")
                mode = KeyInterpolation::Constant;
            else
                return r.Fail(field,
                              "expected \"smooth\", \"linear\" or \"constant\", got " + Reader::Short(v));
        } else {
            return r.Fail(where, "a curve has no field \"" + key + "\"");
        }
    }
    // Type and property are required, but a missing path is accepted and leaves the target's path
    // as it was.
    if (!hasType || out.target.type.empty()) return r.Fail(where, "a curve needs a type");
    if (!hasProperty || out.target.property.empty()) return r.Fail(where, "a curve needs a property");
    if (!keys) return r.Fail(where, "a curve needs keys");
    const CurveTarget& t = out.target;
    // Only Transform and GameObject have their property names checked here. For other types the
    // name is accepted as written, so a misspelling is not caught at load.
    if (t.type == "Transform" && !IsTransformProperty(t.property))
        return r.Fail(where + ".property", "Transform has no animated property \"" + t.property + "\"");
    if (t.type == "GameObject" && t.property != "active")
        return r.Fail(where + ".property", "GameObject has no animated property \"" + t.property + "\"");
    // On/off properties never take in-between values.
    out.stepped = mode == KeyInterpolation::Constant || t.property == "active" || t.property == "enabled";

    std::vector<RawKey> raw(keys->size());
    for (size_t i = 0; i < keys->size(); ++i) {
        const std::string at = fmt::format("{}.keys[{}]", where, i);
        if (!ReadKey(r, (*keys)[i], at, raw[i])) return false;
        if (raw[i].key.time < 0.0f) return r.Fail(at, "a key's time cannot be negative");
        // Strictly increasing, so two keys at 0.5 are refused. The slope division and the binary
        // search in Sample both depend on it.
        if (i > 0 && raw[i].key.time <= raw[i - 1].key.time)
            return r.Fail(at, "keys must be in increasing time order");
    }
    FillSlopes(raw, mode);
    std::vector<Keyframe> frames;
    frames.reserve(raw.size());
    for (const auto& k : raw) frames.push_back(k.key);
    out.curve = AnimationCurve(std::move(frames));
    return true;
}

bool ReadEvent(Reader& r, const json& e, const std::string& where, AnimationEvent& out) {
    if (!e.is_object()) return r.Fail(where, "expected an event {time, function}, got " + Reader::Short(e));
    bool hasTime = false;
    for (auto it = e.begin(); it != e.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        const std::string field = where + "." + key;
        if (key == "time") {
            if (!r.Number(v, field, out.time)) return false;
            if (out.time < 0.0f) return r.Fail(field, "an event's time cannot be negative");
            hasTime = true;
        } else if (key == "function") {
            if (!v.is_string() || v.get_ref<const std::string&>().empty())
                return r.Fail(field, "expected an operation name, got " + Reader::Short(v));
            out.function = v.get<std::string>();
        } else if (key == "int" || key == "float" || key == "string") {
            // Index 0 means that no argument has been stored yet, so an event with both "int" and
            // "string" is refused whichever comes first.
            if (out.argument.index() != 0) return r.Fail(where, "an event takes one argument at most");
            // A whole number is accepted for "float", but 3.0 is refused for "int" because JSON
            // reads it as a floating-point number.
            if (key == "int" && v.is_number_integer())
                out.argument = v.get<int>();
            else if (key == "float" && v.is_number())
                out.argument = v.get<float>();
            else if (key == "string" && v.is_string())
                out.argument = v.get<std::string>();
            else
                return r.Fail(field, "expected " + std::string(key == "string" ? "a string" : "a number") +
                                         ", got " + Reader::Short(v));
        } else {
            return r.Fail(where, "an event has no field \"" + key + "\"");
        }
    }
    if (!hasTime) return r.Fail(where, "an event needs a time");
    if (out.function.empty()) return r.Fail(where, "an event needs a function");
    return true;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const json& doc, std::string& error) {
    Reader r;
    auto clip = std::make_shared<AnimationClip>();
    if (!doc.is_object()) {
        error = "expected a clip {length, loop, curves, events}, got " + Reader::Short(doc);
        return nullptr;
    }
    bool hasLength = false;
    // The helpers' results are not looked at here. The loop conditions watch the reader's error
    // instead, so parsing ends at the first problem.
    for (auto it = doc.begin(); it != doc.end() && r.error.empty(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "length") {
            if (r.Number(v, key, clip->length) && clip->length < 0.0f)
                r.Fail(key, "a clip's length cannot be negative");
            hasLength = true;
        } else if (key == "loop") {
            if (!v.is_boolean())
                r.Fail(key, "expected true or false, got " + Reader::Short(v));
            else
                clip->loop = v.get<bool>();
        } else if (key == "name") {
            if (!v.is_string())
                r.Fail(key, "expected a string, got " + Reader::Short(v));
            else
                clip->name = v.get<std::string>();
        } else if (key == "curves" || key == "events") {
            if (!v.is_array()) {
                r.Fail(key, "expected a list, got " + Reader::Short(v));
                break;
            }
            // The entry is added before it is read, so a failure leaves it half filled. That does
            // no harm, as the whole clip is dropped below.
            for (size_t i = 0; i < v.size() && r.error.empty(); ++i) {
                const std::string where = fmt::format("{}[{}]", key, i);
                if (key == "curves")
                    ReadCurve(r, v[i], where, clip->curves.emplace_back());
                else
                    ReadEvent(r, v[i], where, clip->events.emplace_back());
            }
        } else {
            r.Fail("", "a clip has no field \"" + key + "\"");
        }
    }
    if (!r.error.empty()) {
        error = r.error;
        return nullptr;
    }
    // Events may be written in any order. The stable sort keeps those with equal times in document
    // order, and puts the latest at the back for the length check.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    float lastKey = 0.0f;
    // Taking the back key needs a non-empty curve in rising time order, and ReadCurve refuses
    // anything else.
    for (const auto& c : clip->curves) lastKey = std::max(lastKey, c.curve.keys().back().time);
    float lastEvent = clip->events.empty() ? 0.0f : clip->events.back().time;
    // Without a length the clip ends at its last key or event.
    if (!hasLength) clip->length = std::max(lastKey, lastEvent);
    // Can only happen when a length was written. With a length of 1, an event at 1 is accepted and
    // one at 1.2 is refused. Curve keys past the length are not refused.
    if (lastEvent > clip->length) {
        error = fmt::format("events: an event at {} s lies past the clip's length of {} s", lastEvent,
                            clip->length);
        return nullptr;
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::FromText(const std::string& text, std::string& error) {
    json doc;
    JsonProblem problem;
    if (!ParseStrictJson(text, doc, problem)) {
        error = problem.message;
        return nullptr;
    }
    return FromJson(doc, error);
}

// The path "splash/show" reads assets/anim/splash/show.anim.json. Failures come back as null, with
// the file name put in front of the problem.
std::shared_ptr<Asset> AnimationClip::LoadAsset(const std::string& path, std::string& error) {
    const std::string file = "assets/anim/" + path + ".anim.json";
    auto text = Content::Read(file);
    if (!text) {
        error = "cannot read " + file;
        return nullptr;
    }
    std::string problem;
    auto clip = FromText(*text, problem);
    if (!clip) {
        error = file + ": " + problem;
        return nullptr;
    }
    return clip;
}

float AnimationClip::Sample(const ClipCurve& c, float time) {
    if (!c.stepped) return c.curve.Evaluate(time);
    // The last key at or before `time` holds until the next one.
    const auto& keys = c.curve.keys();
    // Finds the first key strictly after `time`. With keys at 0, 1 and 2, time 1 finds the key at
    // 2 and so returns the value at 1, while 0.5 returns the value at 0.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    // Before the first key there is none to step back to, so its value is used. Past the last key
    // the search ends at end(), and the last value holds.
    return next == keys.begin() ? keys.front().value : (next - 1)->value;
}

}  // namespace sling
