// Assets: shared, immutable-by-convention data (meshes, clips, textures, materials, prefabs) named
// in scene files as "kind:path" and loaded once through the registry.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sling {

class Asset {
public:
    virtual ~Asset() = default;
    std::string name;  ///< the file name without folder and extension (e.g. "coin" for clip:sounds/coin)
};

/// Loads an asset of one kind from a path below the content root; returns null and fills `error`
/// with one line on failure.
using AssetLoader = std::function<std::shared_ptr<Asset>(const std::string& path, std::string& error)>;

class Assets {
public:
    /// Registers the loader of a kind ("clip", "mesh", "texture", "prefab", ...).
    static void RegisterLoader(const std::string& kind, AssetLoader loader);
    /// The loader registered for a kind (empty when none): lets a module extend another's kind.
    static AssetLoader FindLoader(const std::string& kind);
    /// "kind:path" -> the asset, loaded on first use and cached; null (with `error`) when it fails.
    static std::shared_ptr<Asset> Load(std::string_view reference, std::string& error);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view reference) {
        std::string error;
        return std::dynamic_pointer_cast<T>(Load(reference, error));
    }
    /// True when "kind:path" is in the cache (loads nothing).
    static bool IsLoaded(std::string_view reference);
    /// Adds an asset made in code under a reference (tests, generated content).
    static void Add(const std::string& reference, std::shared_ptr<Asset> asset);
    /// Drops every cached asset (scene tests start from a clean cache).
    static void Clear();
};

}  // namespace sling
