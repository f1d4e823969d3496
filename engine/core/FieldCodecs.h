// Codecs for the field types components use: numbers, text, vectors, colours, enums, arrays,
// nested records, object references and asset references. Included by Reflection.h.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneRefs.h"

namespace sling {

class Asset;

/// What a field codec may ask of the scene loader while reading one file.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// Reports a bad value at the field being read; the load fails with this one line.
    virtual void Error(const std::string& message) = 0;
    /// Resolves a reference path once every object of the file exists. `wanted` is the type the
    /// field holds (GameObject, Transform, a component type); `assign` gets the match. A path that
    /// resolves to nothing is an error, reported by the loader.
    virtual void ResolveLater(const std::string& path, const TypeInfo& wanted,
                              std::function<void(Object*)> assign) = 0;
    /// The same for a Ref field, which takes an id: a loader may hand it a deferred one (a prefab's
    /// root loaded on first use). The default resolves through ResolveLater.
    virtual void ResolveRefLater(const std::string& path, const TypeInfo& wanted,
                                 std::function<void(ObjectId)> assign) {
        ResolveLater(path, wanted,
                     [assign = std::move(assign)](Object* o) { assign(o ? o->objectId() : ObjectId{}); });
    }
    /// Loads an asset named "kind:path" and checks it is of the wanted C++ type.
    virtual std::shared_ptr<Asset> LoadAsset(const std::string& reference, const std::type_info& wanted) = 0;
    /// Layer number of a layer name, -1 when the project has no such layer.
    virtual int LayerFromName(const std::string& name) = 0;
    /// A `scene:<path>` reference (prefabs): returns the token the field keeps until Instantiate
    /// resolves it in the clone's scene (see SceneRefs.h), or 0 after reporting an error (a loader
    /// that refuses them in scene files). The default registers the path with SceneRefs.
    virtual uint32_t SceneReference(const std::string& path, const TypeInfo& wanted);
    /// Scene files resolve `scene:` paths themselves, in the scene being loaded: the codec then hands
    /// them to ResolveLater like any other path instead of to SceneReference.
    virtual bool ResolvesScenePaths() const { return false; }
    /// Where the value being read sits, for the error line ("onClick[0].target"): codecs of arrays
    /// and records step into each element and field and back out.
    virtual void EnterField(const std::string& /*name*/) {}
    virtual void EnterIndex(size_t /*index*/) {}
    virtual void Leave() {}
};

/// What a codec may ask of Instantiate while copying one tree.
class CloneContext {
public:
    virtual ~CloneContext() = default;
    /// The copy of `original` when it lies inside the cloned tree, else `original` itself.
    virtual Object* Remap(Object* original) = 0;
    /// A pending `scene:` reference being copied: the id of the object it names in the target
    /// scene (a null id when absent), or the pending id itself when the copy stays a template.
    /// The default keeps it pending.
    virtual ObjectId ResolveSceneReference(ObjectId pending) { return pending; }
};

/// Names of an enum's values for scene files:
///   template <> struct EnumNames<ForceMode> { static constexpr EnumName<ForceMode> values[] = {...}; };
template <class E>
struct EnumName {
    const char* name;
    E value;
};
template <class E>
struct EnumNames;

#define SLING_ENUM_NAMES(E, ...)                                        \
    template <>                                                         \
    struct sling::EnumNames<E> {                                        \
        static constexpr ::sling::EnumName<E> values[] = {__VA_ARGS__}; \
    };

namespace detail {
std::string JsonTypeError(const char* wanted, const nlohmann::json& got);
bool LoadFloats(const nlohmann::json& v, float* out, int n, const char* what, LoadContext& ctx);

template <class T>
concept IsRecord = HasReflect<T> && !std::is_base_of_v<Object, T>;
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Target = T;
};
template <class T>
concept HasEnumNames = requires {
    EnumNames<T>::values;
};
}  // namespace detail

/// A codec for a type with its own `Load(json, ctx)` and `Copy(src, ctx)` members: for engine
/// value types such as curves, layer masks and bindings that want their own scene-file forms.
template <class T>
concept SelfCodec = requires(T& t, const T& c, const nlohmann::json& j, LoadContext& lc, CloneContext& cc) {
    { t.LoadField(j, lc) } -> std::same_as<bool>;
    t.CopyField(c, cc);
};

template <class T>
class ValueCodec final : public FieldCodec {
public:
    std::string TypeName() const override { return typeid(T).name(); }

    bool Load(void* field, const nlohmann::json& v, LoadContext& ctx) const override {
        T& f = *static_cast<T*>(field);
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.is_boolean()) return Fail(ctx, "a boolean", v);
            f = v.get<bool>();
        } else if constexpr (std::is_enum_v<T>) {
            if constexpr (detail::HasEnumNames<T>) {
                if (v.is_string()) {
                    for (const auto& e : EnumNames<T>::values)
                        if (v.get<std::string>() == e.name) {
                            f = e.value;
                            return true;
                        }
                    ctx.Error("unknown value \"" + v.get<std::string>() + "\"");
                    return false;
                }
            }
            if (!v.is_number_integer()) return Fail(ctx, "an enum name", v);
            f = static_cast<T>(v.get<int>());
        } else if constexpr (std::is_integral_v<T>) {
            if (!v.is_number_integer()) return Fail(ctx, "an integer", v);
            f = v.get<T>();
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!v.is_number()) return Fail(ctx, "a number", v);
            f = v.get<T>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!v.is_string()) return Fail(ctx, "a string", v);
            f = v.get<std::string>();
        } else if constexpr (std::is_same_v<T, Vector2>) {
            return detail::LoadFloats(v, &f.x, 2, "[x, y]", ctx);
        } else if constexpr (std::is_same_v<T, Vector3>) {
            return detail::LoadFloats(v, &f.x, 3, "[x, y, z]", ctx);
        } else if constexpr (std::is_same_v<T, Vector4>) {
            return detail::LoadFloats(v, &f.x, 4, "[x, y, z, w]", ctx);
        } else if constexpr (std::is_same_v<T, Quaternion>) {
            // Rotations are written as Euler angles in degrees, as designers think of them.
            Vector3 e;
            if (!detail::LoadFloats(v, &e.x, 3, "Euler angles [x, y, z]", ctx)) return false;
            f = Quaternion::Euler(e);
        } else if constexpr (std::is_same_v<T, Color>) {
            return LoadColor(f, v, ctx);
        } else if constexpr (SelfCodec<T>) {
            return f.LoadField(v, ctx);
        } else if constexpr (detail::IsVector<T>::value) {
            using E = typename detail::IsVector<T>::Element;
            if (!v.is_array()) return Fail(ctx, "an array", v);
            f.clear();
            f.reserve(v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                f.emplace_back();
                ctx.EnterIndex(i);
                if (!CodecFor<E>()->Load(&f.back(), v[i], ctx)) return false;
                ctx.Leave();
            }
            if constexpr (detail::IsRef<E>::value) {
                // References resolve later; the element addresses are stable from here on.
                (void)0;
            }
        } else if constexpr (detail::IsRef<T>::value) {
            using Target = typename detail::IsRef<T>::Target;
            if (v.is_null()) {
                f = nullptr;
                return true;
            }
            if (!v.is_string()) return Fail(ctx, "a reference path", v);
            const std::string& path = v.get_ref<const std::string&>();
            if (path.rfind(SceneRefs::kPrefix, 0) == 0 && !ctx.ResolvesScenePaths()) {
                uint32_t token =
                    ctx.SceneReference(path.substr(SceneRefs::kPrefix.size()), Target::StaticType());
                if (token == 0) return false;
                f = T::FromId(ObjectId{0, token});
                return true;
            }
            T* slot = &f;
            ctx.ResolveRefLater(v.get<std::string>(), Target::StaticType(),
                                [slot](ObjectId id) { *slot = T::FromId(id); });
        } else if constexpr (detail::IsSharedPtr<T>::value) {
            using Target = typename detail::IsSharedPtr<T>::Target;
            if (v.is_null()) {
                f = nullptr;
                return true;
            }
            if (!v.is_string()) return Fail(ctx, "an asset reference \"kind:path\"", v);
            auto asset = ctx.LoadAsset(v.get<std::string>(), typeid(Target));
            if (!asset) return false;
            f = std::static_pointer_cast<Target>(asset);
        } else if constexpr (detail::IsRecord<T>) {
            if (!v.is_object()) return Fail(ctx, "an object of fields", v);
            return LoadRecordFields(T::StaticType(), &f, v, ctx);
        } else {
            static_assert(sizeof(T) == 0, "no scene-file codec for this field type");
        }
        return true;
    }

    void Copy(void* dst, const void* src, CloneContext& ctx) const override {
        T& d = *static_cast<T*>(dst);
        const T& s = *static_cast<const T*>(src);
        if constexpr (SelfCodec<T>) {
            d.CopyField(s, ctx);
        } else if constexpr (detail::IsVector<T>::value) {
            using E = typename detail::IsVector<T>::Element;
            d.clear();
            d.resize(s.size());
            for (size_t i = 0; i < s.size(); ++i) CodecFor<E>()->Copy(&d[i], &s[i], ctx);
        } else if constexpr (detail::IsRef<T>::value) {
            using Target = typename detail::IsRef<T>::Target;
            if (SceneRefs::IsPending(s.id())) {
                d = T::FromId(ctx.ResolveSceneReference(s.id()));
            } else if (Object::IsDeferred(s.id())) {
                d = s;  // a template not loaded yet stays so in the copy
            } else {
                Object* o = s.Get() ? ctx.Remap(static_cast<Object*>(s.Get())) : nullptr;
                d = static_cast<Target*>(o);
            }
        } else if constexpr (detail::IsRecord<T>) {
            CopyRecordFields(T::StaticType(), &d, &s, ctx);
        } else {
            d = s;
        }
    }

private:
    static bool Fail(LoadContext& ctx, const char* wanted, const nlohmann::json& got) {
        ctx.Error(detail::JsonTypeError(wanted, got));
        return false;
    }
    static bool LoadColor(Color& c, const nlohmann::json& v, LoadContext& ctx);
};

/// Loads the named members of a json object into a record's fields; unknown names are errors.
bool LoadRecordFields(const TypeInfo& type, void* record, const nlohmann::json& v, LoadContext& ctx);
void CopyRecordFields(const TypeInfo& type, void* dst, const void* src, CloneContext& ctx);
bool LoadColorValue(Color& c, const nlohmann::json& v, LoadContext& ctx);

template <class T>
bool ValueCodec<T>::LoadColor(Color& c, const nlohmann::json& v, LoadContext& ctx) {
    return LoadColorValue(c, v, ctx);
}

template <class T>
const FieldCodec* CodecFor() {
    static const ValueCodec<T> codec;
    return &codec;
}

}  // namespace sling
