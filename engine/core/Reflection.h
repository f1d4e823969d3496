// Reflection of component and record types: their fields (for scene loading, cloning and tests that
// read fields by name) and their operations (for button bindings, Invoke and StartCoroutine by name).
//
// A type declares itself with SLING_TYPE (objects) or SLING_RECORD (plain nested records) and lists
// its members once in a static Reflect:
//
//   class Rigidbody : public Component {
//       SLING_TYPE(Rigidbody, Component)
//   public:
//       float mass = 1.0f;
//       static void Reflect(TypeBuilder<Rigidbody>& t) { t.Field<&Rigidbody::mass>(); }
//   };
//
// A field's key in scene files is its member's name, with one trailing underscore dropped
// (`fillAmount_` is "fillAmount"); `t.Field<&Image::type>("imageType")` gives a key of its own where
// the member's name cannot serve.
//
// and its module registers it by name once with RegisterType<Rigidbody>() so scene files can name it.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace sling {

class Component;
class LoadContext;
class CloneContext;

/// A constant argument of a binding or an animation event.
using Argument = std::variant<std::monostate, int, float, bool, std::string>;

/// Type-erased operations on one C++ field type.
class FieldCodec {
public:
    virtual ~FieldCodec() = default;
    virtual std::string TypeName() const = 0;
    /// Reads a scene-file value into the field; reports through ctx and returns false on a bad value.
    virtual bool Load(void* field, const nlohmann::json& value, LoadContext& ctx) const = 0;
    /// Copies a field for Instantiate; references into the cloned tree are remapped by ctx.
    virtual void Copy(void* dst, const void* src, CloneContext& ctx) const = 0;
};

struct FieldInfo {
    std::string name;
    std::type_index type;
    const FieldCodec* codec;
    void* (*access)(void* owner);  ///< owner is an Object* or a record*; returns the member's address

    void* Get(void* owner) const { return access(owner); }
};

namespace detail {
/// The name of the member a member pointer names, read from the compiler's own spelling of the
/// template argument ("... [with auto M = &sling::Rigidbody::mass; ...]" on GCC, "[M = &...]" on clang).
template <auto M>
constexpr std::string_view MemberPointerName() {
    std::string_view s = __PRETTY_FUNCTION__;
    std::size_t start = s.find("M = &");
    if (start == std::string_view::npos) return {};
    start += 5;
    std::size_t end = s.find_first_of(";]", start);
    s = s.substr(start, end - start);
    std::size_t scope = s.rfind("::");
    return scope == std::string_view::npos ? s : s.substr(scope + 2);
}

/// The scene-file key of a member: its name without one trailing underscore.
constexpr std::string_view FieldKey(std::string_view member) {
    if (!member.empty() && member.back() == '_') member.remove_suffix(1);
    return member;
}
}  // namespace detail

struct OperationInfo {
    enum class Arg : unsigned char { None, Int, Float, Bool, String };
    std::string name;
    Arg arg = Arg::None;
    bool isCoroutine = false;
    std::function<void(Object*, const Argument&)> call;        ///< plain operations
    std::function<Coroutine(Object*, const Argument&)> start;  ///< coroutine operations
};

class TypeInfo {
public:
    TypeInfo(std::string name, std::type_index type, const TypeInfo* base, bool isObject)
        : name_(std::move(name)), type_(type), base_(base), isObject_(isObject) {}

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    const TypeInfo* base() const { return base_; }
    bool isObject() const { return isObject_; }
    bool IsA(const TypeInfo& other) const;

    /// Own fields only; FindField and ForEachField walk the bases too (base fields first).
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const FieldInfo* FindField(std::string_view name) const;
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
    const OperationInfo* FindOperation(std::string_view name) const;

    /// Makes a default-constructed component of this type (null for abstract and record types).
    std::function<std::unique_ptr<Component>()> create;
    /// Makes a default record in place (records only): used for arrays of nested records.
    std::function<void*(void)> createRecord;

    // Filled by TypeBuilder.
    std::vector<FieldInfo> fields_;
    std::vector<OperationInfo> operations_;

private:
    std::string name_;
    std::type_index type_;
    const TypeInfo* base_;
    bool isObject_;
};

/// Name -> type for scene files; type -> info for everything else.
class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static void Add(const TypeInfo& info);
    static std::vector<const TypeInfo*> All();
};

template <class T>
const FieldCodec* CodecFor();  // defined in FieldCodecs.h

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// A field keyed by its member's name: `t.Field<&Rigidbody::mass>()` is "mass".
    template <auto M>
    TypeBuilder& Field() {
        constexpr std::string_view key = detail::FieldKey(detail::MemberPointerName<M>());
        static_assert(!key.empty(), "the member's name could not be read from the member pointer");
        return Field<M>(key);
    }

    /// A field whose scene-file key is not its member's name.
    template <auto M>
    TypeBuilder& Field(std::string_view key) {
        using F = MemberType<decltype(M)>;
        static_assert(std::is_member_object_pointer_v<decltype(M)>);
        static_assert(!std::is_reference_v<F>);
        info_.fields_.push_back(
            FieldInfo{std::string(key), std::type_index(typeid(F)), CodecFor<F>(), &Access<M>});
        return *this;
    }

    /// Operations callable by name: void() or void(int|float|bool|std::string), and coroutines.
    TypeBuilder& Method(const char* name, void (T::*fn)()) {
        return Add(name, OperationInfo::Arg::None, [fn](Object* o, const Argument&) { (Self(o)->*fn)(); });
    }
    TypeBuilder& Method(const char* name, void (T::*fn)(int)) {
        return Add(name, OperationInfo::Arg::Int,
                   [fn](Object* o, const Argument& a) { (Self(o)->*fn)(AsInt(a)); });
    }
    TypeBuilder& Method(const char* name, void (T::*fn)(float)) {
        return Add(name, OperationInfo::Arg::Float,
                   [fn](Object* o, const Argument& a) { (Self(o)->*fn)(AsFloat(a)); });
    }
    TypeBuilder& Method(const char* name, void (T::*fn)(bool)) {
        return Add(name, OperationInfo::Arg::Bool,
                   [fn](Object* o, const Argument& a) { (Self(o)->*fn)(AsBool(a)); });
    }
    TypeBuilder& Method(const char* name, void (T::*fn)(std::string)) {
        return Add(name, OperationInfo::Arg::String,
                   [fn](Object* o, const Argument& a) { (Self(o)->*fn)(AsString(a)); });
    }
    TypeBuilder& Method(const char* name, void (T::*fn)(const std::string&)) {
        return Add(name, OperationInfo::Arg::String,
                   [fn](Object* o, const Argument& a) { (Self(o)->*fn)(AsString(a)); });
    }
    TypeBuilder& Method(const char* name, Coroutine (T::*fn)()) {
        OperationInfo op{name, OperationInfo::Arg::None, true, {}, {}};
        op.start = [fn](Object* o, const Argument&) { return (Self(o)->*fn)(); };
        info_.operations_.push_back(std::move(op));
        return *this;
    }
    TypeBuilder& Method(const char* name, Coroutine (T::*fn)(int)) {
        OperationInfo op{name, OperationInfo::Arg::Int, true, {}, {}};
        op.start = [fn](Object* o, const Argument& a) { return (Self(o)->*fn)(AsInt(a)); };
        info_.operations_.push_back(std::move(op));
        return *this;
    }

private:
    template <class P>
    struct MemberTypeOf;
    template <class F, class C>
    struct MemberTypeOf<F C::*> {
        using type = F;
    };
    template <class P>
    using MemberType = typename MemberTypeOf<P>::type;

    template <auto M>
    static void* Access(void* owner) {
        T* self;
        if constexpr (std::is_base_of_v<Object, T>)
            self = static_cast<T*>(static_cast<Object*>(owner));
        else
            self = static_cast<T*>(owner);
        return &(self->*M);
    }
    static T* Self(Object* o) { return static_cast<T*>(o); }
    static int AsInt(const Argument& a);
    static float AsFloat(const Argument& a);
    static bool AsBool(const Argument& a);
    static std::string AsString(const Argument& a);

    template <class Fn>
    TypeBuilder& Add(const char* name, OperationInfo::Arg arg, Fn fn) {
        OperationInfo op{name, arg, false, {}, {}};
        op.call = std::move(fn);
        info_.operations_.push_back(std::move(op));
        return *this;
    }

    TypeInfo& info_;
};

// Argument conversions: a binding written with another constant type still calls the operation
// (an int 1 passed to a float operation is 1.0f), as a designer would expect.
int ArgumentToInt(const Argument& a);
float ArgumentToFloat(const Argument& a);
bool ArgumentToBool(const Argument& a);
std::string ArgumentToString(const Argument& a);
template <class T>
int TypeBuilder<T>::AsInt(const Argument& a) {
    return ArgumentToInt(a);
}
template <class T>
float TypeBuilder<T>::AsFloat(const Argument& a) {
    return ArgumentToFloat(a);
}
template <class T>
bool TypeBuilder<T>::AsBool(const Argument& a) {
    return ArgumentToBool(a);
}
template <class T>
std::string TypeBuilder<T>::AsString(const Argument& a) {
    return ArgumentToString(a);
}

namespace detail {
template <class T>
std::function<std::unique_ptr<Component>()> Factory() {
    if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> &&
                  !std::is_abstract_v<T>)
        return [] { return std::unique_ptr<Component>(new T()); };
    else
        return {};
}

template <class T>
concept HasReflect = requires(TypeBuilder<T>& b) {
    T::Reflect(b);
};

template <class T>
TypeInfo& MakeTypeInfo(const char* name, const TypeInfo* base, bool isObject) {
    static TypeInfo info(name, std::type_index(typeid(T)), base, isObject);
    static bool built = [&] {
        if constexpr (HasReflect<T>) {
            TypeBuilder<T> b(info);
            T::Reflect(b);
        }
        return true;
    }();
    (void)built;
    return info;
}
}  // namespace detail

/// Registers a type under its name for scene files.
template <class T>
void RegisterType() {
    TypeRegistry::Add(T::StaticType());
}

}  // namespace sling

/// Inside an object class: declares its type info and its base.
#define SLING_TYPE(T, BaseT)                                                                               \
public:                                                                                                    \
    using Super = BaseT;                                                                                   \
    static const ::sling::TypeInfo& StaticType() {                                                         \
        static ::sling::TypeInfo& info = ::sling::detail::MakeTypeInfo<T>(#T, &BaseT::StaticType(), true); \
        if (!info.create && !std::is_abstract_v<T>) info.create = ::sling::detail::Factory<T>();           \
        return info;                                                                                       \
    }                                                                                                      \
    const ::sling::TypeInfo& GetType() const override {                                                    \
        return StaticType();                                                                               \
    }                                                                                                      \
                                                                                                           \
private:

/// Inside a plain record (a struct nested in a component, loaded and cloned field by field).
#define SLING_RECORD(T)                                                                        \
public:                                                                                        \
    static const ::sling::TypeInfo& StaticType() {                                             \
        static ::sling::TypeInfo& info = ::sling::detail::MakeTypeInfo<T>(#T, nullptr, false); \
        return info;                                                                           \
    }

#include "engine/core/FieldCodecs.h"
