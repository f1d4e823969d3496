// Where one curve of a clip writes on a live object tree: found once when the clip starts (child
// path, component type and property name resolved through the reflection), so that each frame's
// write is a handle check and a store.
#pragma once

#include <cstdint>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"

namespace sling {

class GameObject;
class Transform;

class PropertyBinding {
public:
    enum class Kind : uint8_t {
        LocalPosition,  ///< one axis of Transform.localPosition
        LocalEuler,     ///< one axis of Transform.localEulerAngles (degrees)
        LocalScale,     ///< one axis of Transform.localScale
        Active,         ///< GameObject.SetActive(value > 0.5)
        Enabled,        ///< Behaviour.SetEnabled(value > 0.5)
        Float,          ///< a reflected float, or one member of a reflected Vector or Color field
        Bool,           ///< a reflected bool (value > 0.5)
        Int,            ///< a reflected int (rounded)
    };

    /// Resolves `target` below `root`. Returns false with one line in `error` when the child, the
    /// component or the property does not exist, or the property is not a number.
    bool Bind(GameObject& root, const CurveTarget& target, std::string& error);

    Kind kind() const { return kind_; }
    int axis() const { return axis_; }
    /// The object written (a Transform, a GameObject or the component holding the field).
    ObjectId owner() const { return owner_; }
    bool IsTransform() const { return kind_ <= Kind::LocalScale; }

    /// Writes a value (non-Transform kinds; Transform axes are gathered by the player and written
    /// once per transform). Does nothing once the owner is gone.
    void Write(float value) const;

private:
    Kind kind_ = Kind::Float;
    int axis_ = 0;
    ObjectId owner_;
    void* field_ = nullptr;  ///< inside the owner, for the reflected kinds
};

}  // namespace sling
