// Fields of physics components that game code writes directly (a body's mass, a joint's anchor, a
// wheel's radius) are checked when the physics step reads them, since no call marks the write: a
// finite value is accepted, any other is refused (an assertion in a debug build; one error line in a
// release build) and the last accepted value is put back, so the component keeps its state.
#pragma once

#include <fmt/format.h>

#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Vector.h"

namespace sling::physics_detail {

inline std::string FieldText(float v) {
    return fmt::format("{}", v);
}
inline std::string FieldText(Vector3 v) {
    return fmt::format("({}, {}, {})", v.x, v.y, v.z);
}

/// Accepts `value` when `valid`, else refuses it and puts `accepted` back.
template <class T>
void CheckField(const Component& who, const char* name, T& value, T& accepted, bool valid) {
    if (SLING_CHECK_INPUT(valid, who, fmt::format("{} = {}", name, FieldText(value))))
        accepted = value;
    else
        value = accepted;
}

/// A field that must be finite.
template <class T>
void CheckFinite(const Component& who, const char* name, T& value, T& accepted) {
    CheckField(who, name, value, accepted, IsFinite(value));
}

}  // namespace sling::physics_detail
