// An animation clip: curves over time that drive properties of an object and its children, and
// events that call the object's operations by name at set times. Clips are assets, shared by every
// animator that plays them; nothing in a clip refers to a live object until a player binds it.
//
// File form (assets/anim/<path>.anim.json, named "anim:<path>" in scene files):
//   {
//     "length": 0.5, "loop": false,
//     "curves": [
//       {"path": "", "type": "Transform", "property": "localScale.x",
//        "keys": [[0, 1], [0.25, 1.2], [0.5, 1]], "interpolation": "smooth"},
//       {"path": "Fill", "type": "Image", "property": "color.a", "keys": [[0, 0, 0, 4], [0.5, 1, 0, 0]]}
//     ],
//     "events": [{"time": 0.1, "function": "PlaySound", "int": 2}]
//   }
// docs/animation.md describes every field.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"

namespace sling {

/// Which property of which object a curve writes, relative to the animated object.
struct CurveTarget {
    std::string path;      ///< child path below the animated object ("Panel/Star"); "" is the object itself
    std::string type;      ///< "Transform", "GameObject" or a component type name ("Image")
    std::string property;  ///< "localPosition.x", "active", "fillAmount", "color.a", "enabled"
};

/// How a curve's keys are joined when a key gives no slopes of its own.
enum class KeyInterpolation : unsigned char {
    Smooth,    ///< slopes through the neighbours, flat at the first and last key
    Linear,    ///< straight lines between keys
    Constant,  ///< each key's value holds until the next key (steps)
};

struct ClipCurve {
    CurveTarget target;
    AnimationCurve curve;
    bool stepped = false;  ///< read as steps (Constant keys, and on/off properties such as "active")
};

/// A call made when playback passes `time`: `function` on every component of the animated object
/// that has such an operation, with `argument` (none, or an int, float or string constant).
struct AnimationEvent {
    float time = 0.0f;  ///< seconds from the clip's start
    std::string function;
    Argument argument;
};

class AnimationClip : public Asset {
public:
    float length = 0.0f;  ///< seconds
    bool loop = false;    ///< wraps to the start at the end instead of holding the last frame
    std::vector<ClipCurve> curves;
    std::vector<AnimationEvent> events;  ///< sorted by time

    /// Reads the file form above; on a bad document returns null with one line in `error` naming
    /// the place ("curves[2].property: ...").
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& doc, std::string& error);
    /// Parses text (duplicate keys are refused).
    static std::shared_ptr<AnimationClip> FromText(const std::string& text, std::string& error);
    /// The "anim" asset loader: "ui/star_pop" reads assets/anim/ui/star_pop.anim.json.
    static std::shared_ptr<Asset> LoadAsset(const std::string& path, std::string& error);

    /// The curve's value at `time` (steps for stepped curves).
    static float Sample(const ClipCurve& c, float time);
};

}  // namespace sling
