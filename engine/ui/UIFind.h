// Component lookup for the UI's per-frame walks: compares reflected type infos instead of going
// through dynamic_cast, which dominated the cost of laying out and drawing a full canvas.
#pragma once

#include "engine/core/GameObject.h"

namespace sling {

/// The first component of `g` that is a T (T must be reflected with SLING_TYPE).
template <class T>
T* FindOn(const GameObject& g) {
    const TypeInfo& want = T::StaticType();
    for (auto& c : g.components())
        if (c->GetType().IsA(want)) return static_cast<T*>(c.get());
    return nullptr;
}

/// `c` as a T, or null (same test as FindOn).
template <class T>
T* As(Component* c) {
    return c && c->GetType().IsA(T::StaticType()) ? static_cast<T*>(c) : nullptr;
}

}  // namespace sling
