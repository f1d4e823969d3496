// Reads scene, prefab and data-asset files (JSON; grammar in docs/scene-format.md) into objects.
//
// A file is built in two steps with every lifecycle callback held back: first every object and
// component with its fields, then every reference, once everything it may name exists. A malformed
// or inconsistent file is refused with one line naming the file, the object path and the field:
//   scenes/x.scene.json: Canvas/FailPopup/Restart#Button.onClick[0].target: no object "Canvas/Nope"
// and whatever was built of it is freed without a callback.
//
// Reference paths: "Canvas/FailPopup/Restart" from the scene's roots; "Coin[1]" is the second of
// the siblings named "Coin"; "Car#AudioSource[1]" the second AudioSource of Car. Inside a prefab
// (its own file, or a copy placed in a scene, overrides included) paths start at the root of the
// innermost prefab instance holding the field ("." is that root); "scene:<path>" names an object of
// the scene (null when it has none); "prefab:<path>" names a prefab's root (or "prefab:<path>#Type"
// a component of it).
//
// The loader's parts: the path grammar (SceneLoaderPaths.h), prefab overrides (PrefabOverrides.h),
// the place an error line names (LoadErrors.h) and the bounds of one load (LoadLimits.h).
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/StrictJson.h"

namespace sling {

class GameObject;
class Object;
class Scene;
class TypeInfo;

class SceneLoader {
public:
    /// Parses a file's text as JSON, refusing repeated keys; the error line names the file and the
    /// place (for scene and prefab files by object path).
    static bool ParseFile(const std::string& text, const std::string& file, nlohmann::json& doc,
                          std::string& error);

    /// Parses a scene file's text into the skeleton the builder reads (faster than a full JSON
    /// document for scenes of thousands of objects); errors as ParseFile.
    static bool ParseScene(const std::string& text, const std::string& file, SceneDocument& doc,
                           std::string& error);

    /// Builds a scene document {"objects": [...]} into detached root objects. They belong to no
    /// scene yet and have had no callback; the caller adds them to a scene and wakes them.
    static bool BuildScene(const SceneDocument& doc, const std::string& file,
                           std::vector<std::unique_ptr<GameObject>>& roots, std::string& error);
    static bool BuildScene(const nlohmann::json& doc, const std::string& file,
                           std::vector<std::unique_ptr<GameObject>>& roots, std::string& error);

    /// Builds a prefab document (one object, or an instance of another prefab with overrides) into
    /// one detached root. `source` gets the document as a plain object (a variant's base prefab and
    /// overrides merged), which scene files copy when they place the prefab. `scene:` references
    /// stay pending (SceneRefs) until a copy lands in a scene.
    static std::unique_ptr<GameObject> BuildPrefab(const nlohmann::json& doc, const std::string& file,
                                                   nlohmann::json& source, std::string& error);

    /// Loads the members of `doc` (all but "type") into the reflected fields of `target` (a data
    /// asset); references may only name prefabs.
    static bool LoadFields(Object& target, const nlohmann::json& doc, const std::string& file,
                           std::string& error);

    /// Finds an object or component by the path grammar in a loaded scene (null when absent or of
    /// another type): the resolver of prefab `scene:` references for Instantiate.
    static Object* ResolveInScene(Scene& scene, const std::string& path, const TypeInfo& wanted);
};

}  // namespace sling
