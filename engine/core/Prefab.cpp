/*
 * Builds prefabs from JSON text and keeps each one's objects in a scene of its own. Load asks the
 * asset registry, whose loader, set by RegisterLoader, runs LoadFile and then FromText, so
 * RegisterLoader has to come before the first Load. LoadOnUse puts that work off behind a deferred
 * object id. LoadFile and FromText share a set of the files being read, which stops a prefab from
 * containing itself and gives the nesting depth.
 */
#include "engine/core/Prefab.h"

#include <fmt/format.h>

#include <map>
#include <set>

#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/StrictJson.h"

namespace sling {
namespace {

// Files being read right now: a prefab that (through its children) contains itself would never end.
std::set<std::string>& InProgress() {
    static std::set<std::string> files;
    return files;
}

struct InProgressMark {
    std::string file;
    explicit InProgressMark(std::string f) : file(std::move(f)) { InProgress().insert(file); }
    ~InProgressMark() { InProgress().erase(file); }
};

constexpr std::string_view kFolder = "scenes/prefabs/";
constexpr std::string_view kExtension = ".prefab.json";

// "scenes/prefabs/props/coin.prefab.json" -> "props/coin"; another file stays as it is.
std::string PathOf(const std::string& file) {
    std::string_view f = file;
    // The length test comes first so that the lengths subtracted below cannot wrap, and a file
    // with nothing between folder and extension stays as it is.
    if (f.size() > kFolder.size() + kExtension.size() && f.substr(0, kFolder.size()) == kFolder &&
        f.substr(f.size() - kExtension.size()) == kExtension)
        return std::string(f.substr(kFolder.size(), f.size() - kFolder.size() - kExtension.size()));
    return file;
}

}  // namespace

// Defined here because the header only declares Scene and SceneNodeDoc, and deleting them through
// unique_ptr needs the full types.
Prefab::~Prefab() = default;

std::string Prefab::FileOf(const std::string& path) {
    return std::string(kFolder) + path + std::string(kExtension);
}

std::shared_ptr<Prefab> Prefab::Load(const std::string& path, std::string& error) {
    auto asset = Assets::Load("prefab:" + path, error);
    auto prefab = std::dynamic_pointer_cast<Prefab>(asset);
    if (asset && !prefab) error = fmt::format("prefab:{} is not a prefab", path);
    return prefab;
}

ObjectId Prefab::LoadOnUse(const std::string& path, std::string& error) {
    // One deferred id per path, whatever the number of scenes naming it: reloading a scene reuses it.
    static std::map<std::string, ObjectId, std::less<>> pending;
    // An id stops existing when its root is destroyed or its load has failed; the path is then
    // looked up afresh.
    if (auto it = pending.find(path); it != pending.end() && Object::Exists(it->second)) return it->second;
    if (Assets::IsLoaded("prefab:" + path)) {
        auto prefab = Load(path, error);
        return prefab ? prefab->root()->objectId() : ObjectId{};
    }
    // The text is thrown away: this read lets a missing file be reported to the caller now instead
    // of at first use.
    if (!Content::Read(FileOf(path))) {
        error = fmt::format("{}: no such prefab file", FileOf(path));
        return {};
    }
    // Runs after LoadOnUse has returned, so it holds its own copy of `path` and logs the error
    // instead of filling the caller's string.
    ObjectId id = Object::Defer([path]() -> Object* {
        std::string why;
        auto prefab = Load(path, why);
        if (!prefab) {
            Log::Error(fmt::format("cannot load prefab \"{}\": {}", path, why));
            return nullptr;
        }
        return prefab->root();
    });
    pending[path] = id;
    return id;
}

std::shared_ptr<Prefab> Prefab::LoadFile(const std::string& file, std::string& error) {
    // If a holds b and b holds a, the second request for a finds it still marked by FromText, and
    // the recursion ends here.
    if (InProgress().count(file)) {
        error = fmt::format("{}: the prefab contains itself", file);
        return nullptr;
    }
    // Each file read inside another takes the stack deeper, whichever way it was reached.
    if (!LoadLimits::ReadPrefabFile(PathOf(file), InProgress().size())) {
        error = fmt::format("{}: {}", file, LoadLimits::Met());
        return nullptr;
    }
    auto text = Content::Read(file);
    if (!text) {
        error = fmt::format("{}: no such prefab file", file);
        return nullptr;
    }
    return FromText(*text, file, error);
}

std::shared_ptr<Prefab> Prefab::FromText(const std::string& text, const std::string& file,
                                         std::string& error) {
    InProgressMark mark(file);
    nlohmann::json doc;
    if (!SceneLoader::ParseFile(text, file, doc, error)) return nullptr;
    std::shared_ptr<Prefab> prefab(new Prefab());
    auto root = SceneLoader::BuildPrefab(doc, file, prefab->source_, error);
    if (!root) return nullptr;
    prefab->sourceNode_ = std::make_unique<SceneNodeDoc>(SceneNodeFromJson(prefab->source_));
    prefab->file_ = file;
    // The name is read before the next line moves `root` into the scene; root_ is then a plain
    // pointer that is good only as long as scene_ keeps the object.
    prefab->scene_ = std::make_unique<Scene>(root->name, -1, Scene::Kind::Prefab);
    prefab->root_ = prefab->scene_->AddRoot(std::move(root));
    // "scenes/prefabs/props/coin.prefab.json" -> "coin"
    std::string base = file.substr(file.find_last_of('/') + 1);
    prefab->name = base.substr(0, base.find('.'));
    return prefab;
}

void Prefab::RegisterLoader() {
    Assets::RegisterLoader("prefab",
                           [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
                               return LoadFile(FileOf(path), error);
                           });
}

}  // namespace sling
