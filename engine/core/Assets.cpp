/*
 * Resolves asset references through two process-wide maps, loaders by kind and assets by whole
 * reference. Load tries the cache, then splits the reference, checks the path, runs the loader and
 * stores the result. Failures are not stored, so the next Load tries again.
 */
#include <map>

#include "engine/core/Asset.h"

namespace sling {
namespace {

struct AssetState {
    std::map<std::string, AssetLoader, std::less<>> loaders;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache;
};

AssetState& State() {
    static AssetState state;
    return state;
}

}  // namespace

void Assets::RegisterLoader(const std::string& kind, AssetLoader loader) {
    State().loaders[kind] = std::move(loader);
}

// Returns a copy, so a caller can wrap the old loader and register the wrapper under the same
// kind.
AssetLoader Assets::FindLoader(const std::string& kind) {
    auto it = State().loaders.find(kind);
    return it == State().loaders.end() ? AssetLoader{} : it->second;
}

std::shared_ptr<Asset> Assets::Load(std::string_view reference, std::string& error) {
    AssetState& s = State();
    // The cache is searched before the form is checked, so an asset put in by Add is found under
    // whatever reference it was given.
    if (auto it = s.cache.find(reference); it != s.cache.end()) return it->second;
    size_t colon = reference.find(':');
    // Both ":coin" and "clip:" are refused, which also guarantees that path[0] below exists.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == reference.size()) {
        error = "asset reference \"" + std::string(reference) + "\" is not of the form kind:path";
        return nullptr;
    }
    std::string kind(reference.substr(0, colon));
    std::string path(reference.substr(colon + 1));
    // Asset paths stay inside the content root.
    if (path.find("..") != std::string::npos || path[0] == '/') {
        // Two dots anywhere in the path count, so "a..b" is refused as well as "../a".
        error = "asset path \"" + path + "\" leaves the content folders";
        return nullptr;
    }
    auto loader = s.loaders.find(kind);
    if (loader == s.loaders.end()) {
        error = "unknown asset kind \"" + kind + "\"";
        return nullptr;
    }
    auto asset = loader->second(path, error);
    if (!asset) {
        if (error.empty()) error = "cannot load " + std::string(reference);
        return nullptr;
    }
    if (asset->name.empty()) {
        size_t slash = path.find_last_of('/');
        asset->name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    // emplace keeps an entry that is already there, for instance one the loader itself added under
    // this reference.
    s.cache.emplace(std::string(reference), asset);
    return asset;
}

bool Assets::IsLoaded(std::string_view reference) {
    return State().cache.find(reference) != State().cache.end();
}

void Assets::Add(const std::string& reference, std::shared_ptr<Asset> asset) {
    State().cache[reference] = std::move(asset);
}

void Assets::Clear() {
    // Only the cache is emptied: loaders stay registered, and assets still held elsewhere live on.
    State().cache.clear();
}

}  // namespace sling
