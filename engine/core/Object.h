// Every engine object (game objects, components, assets that live in scenes) has a slot in one
// table, so that a Ref<T> can tell a live object from a destroyed one without owning it.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace sling {

class TypeInfo;

/// Slot and generation: a destroyed object's slot is reused with a new generation, so an old
/// handle never resolves to the newcomer.
struct ObjectId {
    uint32_t index = 0;  ///< 0 is never a live slot
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr bool IsNull() const { return index == 0; }
};

/// Thrown by a null Ref on dereference. Dispatchers catch it, log one line and abandon only the
/// callback that failed, as the original engine does with its null-reference exception.
class NullReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId objectId() const { return id_; }
    virtual const TypeInfo& GetType() const = 0;
    static const TypeInfo& StaticType();
    /// A readable name for log lines: "<object name>" or "<object>#<Type>".
    virtual std::string DebugName() const;

    /// Looks up a slot; null when the object behind the id is gone. A deferred id makes its object
    /// here, the first time it is looked up.
    static Object* Resolve(ObjectId id);
    /// An id for an object that does not exist yet: the first Resolve calls `make` (once) and the id
    /// names what it returns from then on, until that object is destroyed. `make` may return null
    /// (after logging why): the id then reads null. Heavy templates load this way only when used.
    static ObjectId Defer(std::function<Object*()> make);
    /// True when the id names a live object or a deferred one not made yet; makes nothing.
    static bool Exists(ObjectId id);
    /// True when the id is deferred and its object not made yet.
    static bool IsDeferred(ObjectId id);
    /// Number of live objects (for tests and leak checks).
    static size_t LiveCount();

private:
    ObjectId id_;
};

}  // namespace sling
