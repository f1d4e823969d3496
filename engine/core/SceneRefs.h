// References from a prefab to objects of the scene a copy lands in, written `scene:<path>` in a
// prefab file ("scene:Sling/Model", "scene:Canvas/Hud#Text[1]"); a car prefab names the scene's sling
// model this way.
//
// How they travel:
//  - Loading. The Ref<T> codec hands a `scene:` path to LoadContext::SceneReference, which (by
//    default) registers it here and gets a token. The field then holds ObjectId{0, token}: slot 0,
//    so on the prefab it reads null like any null handle. This works for a Ref anywhere in a
//    component (plain fields, records, arrays), with no bookkeeping in the loader.
//  - Instantiate. Copying such a field calls CloneContext::ResolveSceneReference, which looks the
//    path up in the clone's target scene (the active scene, or the new parent's scene) through the
//    resolver below. Absent there (or not of the wanted type): the copy's field is null.
//
// The scene loader installs its own path grammar with SetResolver (sibling indices, component
// selectors); until then a plain "a/b/c" walk with an optional "#Type" or "#Type[n]" is used.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace sling {

class Scene;
class TypeInfo;

struct SceneRefInfo {
    std::string path;        ///< below the scene's roots, without the "scene:" prefix
    const TypeInfo* wanted;  ///< GameObject, Transform or a component type
};

class SceneRefs {
public:
    static constexpr std::string_view kPrefix = "scene:";

    /// Token (never 0) for a path and wanted type; the same pair always gets the same token.
    static uint32_t Register(const std::string& path, const TypeInfo& wanted);
    /// The reference behind a token; null for 0 or an unknown token.
    static const SceneRefInfo* Find(uint32_t token);
    /// Whether a handle's id is a pending scene reference rather than a (possibly dead) object.
    static bool IsPending(ObjectId id) { return id.index == 0 && id.generation != 0; }

    /// Resolves a path in one scene; null when absent or of another type.
    using Resolver = std::function<Object*(Scene& scene, const std::string& path, const TypeInfo& wanted)>;
    static void SetResolver(Resolver resolver);
    /// The object a token names in `scene`, through the installed resolver; null when absent.
    static Object* Resolve(uint32_t token, Scene* scene);
    /// The built-in resolver: "a/b/c" from the roots (active or not), then "#Type" or "#Type[n]".
    static Object* ResolvePath(Scene& scene, const std::string& path, const TypeInfo& wanted);
};

}  // namespace sling
