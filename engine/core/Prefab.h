// Prefabs: object trees kept as inert templates in a scene of their own (never awake, updated,
// rendered or simulated). Instantiate copies them into a live scene; scene files place copies with
// {"prefab": "props/coin", "overrides": {...}}; a GameObject reference field written
// "prefab:cars/hatchback" names the template's root.
//
// Files: "props/coin" is scenes/prefabs/props/coin.prefab.json, loaded once through the asset
// registry as the `prefab:` asset kind.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Object.h"

namespace sling {

class GameObject;
class Scene;
struct SceneNodeDoc;

class Prefab final : public Asset {
public:
    ~Prefab() override;

    /// The template's root object.
    GameObject* root() const { return root_; }
    /// The template as a plain object description (a variant's base prefab and overrides merged):
    /// what a scene file copies when it places this prefab.
    const nlohmann::json& source() const { return source_; }
    /// The source as the scene loader reads it: what a copy placed without overrides is built from.
    const SceneNodeDoc& sourceNode() const { return *sourceNode_; }
    /// The file it was read from.
    const std::string& file() const { return file_; }

    /// "cars/hatchback" -> the cached prefab; null with one line in `error` when it cannot be read.
    static std::shared_ptr<Prefab> Load(const std::string& path, std::string& error);
    /// An id of the root of "cars/hatchback" that loads the prefab on first use (Object::Defer);
    /// the root's own id when it is loaded already. Null with one line in `error` when there is no
    /// such file. A template that fails to build when first used logs why and reads null.
    static ObjectId LoadOnUse(const std::string& path, std::string& error);
    /// Reads a prefab from any file below the content root, uncached (the boot prefab).
    static std::shared_ptr<Prefab> LoadFile(const std::string& file, std::string& error);
    /// A prefab from text; `file` names it in error lines (tests, tools).
    static std::shared_ptr<Prefab> FromText(const std::string& text, const std::string& file,
                                            std::string& error);
    /// scenes/prefabs/<path>.prefab.json
    static std::string FileOf(const std::string& path);

    /// Registers the `prefab:` asset kind.
    static void RegisterLoader();

private:
    Prefab() = default;
    std::unique_ptr<Scene> scene_;
    GameObject* root_ = nullptr;
    nlohmann::json source_;
    std::unique_ptr<SceneNodeDoc> sourceNode_;
    std::string file_;
};

}  // namespace sling
