// Ref<T>: a weak handle to an engine object. It reads null once the object is destroyed; every
// static `instance` and every reference field in the game is one of these.
#pragma once

#include <cstddef>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace sling {

[[noreturn]] void ThrowNullReference(const char* typeName);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->objectId() : ObjectId{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(o.Get()) {}

    /// The object, or null when it is gone. Never throws.
    T* Get() const { return id_.IsNull() ? nullptr : static_cast<T*>(Object::Resolve(id_)); }
    T* operator->() const {
        T* p = Get();
        if (!p) ThrowNullReference(typeid(T).name());
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// The object if it exists now: a deferred one (a prefab not loaded yet) reads null and is not made.
    T* Peek() const { return Object::IsDeferred(id_) ? nullptr : Get(); }
    /// True when the handle names a live object or a deferred one; loads nothing.
    bool IsSet() const { return Object::Exists(id_); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
    }
    bool operator==(const T* p) const { return Get() == p; }

    ObjectId id() const { return id_; }
    void Reset() { id_ = {}; }
    /// A handle from a raw id (engine-internal: the loader and Instantiate use it for pending
    /// `scene:` references, whose ids have slot 0 and so always read null).
    static Ref FromId(ObjectId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

private:
    ObjectId id_;
};

}  // namespace sling
