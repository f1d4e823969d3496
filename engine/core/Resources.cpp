/*
 * Hands out data assets by path, reading each from its JSON file on first request and returning
 * the same instance afterwards. A read picks a factory by the file's "type" string, then fills the
 * new object through its reflected fields, so a type must be registered before a file naming it is
 * loaded. The cache owns the assets; callers hold plain pointers that last until Clear.
 */
#include "engine/core/Resources.h"

#include <fmt/format.h>

#include <map>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"

namespace sling {
namespace {

struct ResourceState {
    std::map<std::string, std::function<std::unique_ptr<DataAsset>()>, std::less<>> factories;
    std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> cache;
};

ResourceState& State() {
    // The object table must outlive the cached assets, whose destructors leave it.
    (void)Object::LiveCount();
    static ResourceState state;
    return state;
}

std::unique_ptr<DataAsset> Read(const std::string& path, std::string& error) {
    const std::string file = Resources::kFolder + path + Resources::kExtension;
    auto text = Content::Read(file);
    if (!text) {
        error = fmt::format("Resources: no asset at \"{}\" ({} is missing)", path, file);
        return nullptr;
    }
    nlohmann::json doc;
    if (!SceneLoader::ParseFile(*text, file, doc, error)) return nullptr;
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
        error = fmt::format("{}: a data asset names its \"type\"", file);
        return nullptr;
    }
    const std::string typeName = doc["type"].get<std::string>();
    auto& factories = State().factories;
    auto make = factories.find(typeName);
    if (make == factories.end()) {
        error = fmt::format("{}: type: unknown data asset type \"{}\"", file, typeName);
        return nullptr;
    }
    std::unique_ptr<DataAsset> asset = make->second();
    // "ScriptableObjects/C_Settings" has its last slash at 17, so the name is "C_Settings"; a path
    // without a slash is the name itself.
    size_t slash = path.find_last_of('/');
    asset->name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!SceneLoader::LoadFields(*asset, doc, file, error)) return nullptr;
    return asset;
}

}  // namespace

DataAsset* Resources::Load(const std::string& path, const TypeInfo& wanted) {
    ResourceState& s = State();
    DataAsset* asset = nullptr;
    if (auto it = s.cache.find(path); it != s.cache.end()) {
        asset = it->second.get();
    } else {
        std::string error;
        auto loaded = Read(path, error);
        // A failure is not cached: the next Load of this path reads the file and logs again.
        if (!loaded) {
            Log::Error(error);
            return nullptr;
        }
        // Taken before the move empties `loaded`; the asset itself stays where it is on the heap.
        asset = loaded.get();
        s.cache.emplace(path, std::move(loaded));
    }
    // Checked on cache hits too. An asset of the wrong type stays cached for a caller that asks
    // for the right one.
    if (!asset->GetType().IsA(wanted)) {
        Log::Errorf("Resources: \"{}\" is a {}, not a {}", path, asset->GetType().name(), wanted.name());
        return nullptr;
    }
    return asset;
}

void Resources::AddFactory(const TypeInfo& type, std::function<std::unique_ptr<DataAsset>()> make) {
    State().factories[type.name()] = std::move(make);
}

void Resources::Clear() {
    State().cache.clear();
}

}  // namespace sling
