#include "engine/core/SceneLoader.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Prefab.h"
#include "engine/core/Project.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRefs.h"
#include "engine/core/StrictJson.h"
#include "engine/core/Transform.h"

namespace sling {
namespace {

using json = nlohmann::json;
using Roots = std::vector<std::unique_ptr<GameObject>>;

enum class FileKind { Scene, Prefab, DataAsset };

constexpr std::string_view kPrefabPrefix = "prefab:";
constexpr std::string_view kScenePrefix = "scene:";

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// ---- the path grammar: "a/b[1]/c#Type[n]" ----

struct PathStep {
    std::string_view name;
    int index = 0;
};

// "Coin[2]" -> ("Coin", 2); a name without a well-formed "[n]" suffix is taken whole.
bool ParseStep(std::string_view seg, PathStep& out) {
    out = {seg, 0};
    if (seg.size() >= 4 && seg.back() == ']') {
        size_t open = seg.rfind('[');
        if (open != std::string_view::npos && open > 0 && open + 2 <= seg.size() - 1) {
            std::string_view digits = seg.substr(open + 1, seg.size() - open - 2);
            int n = 0;
            bool ok = !digits.empty() && digits.size() < 7;
            for (char c : digits) {
                if (c < '0' || c > '9') ok = false;
                n = n * 10 + (c - '0');
            }
            if (ok) out = {seg.substr(0, open), n};
        }
    }
    return !out.name.empty();
}

GameObject* FindStep(const Roots& list, const PathStep& step) {
    int seen = 0;
    for (const auto& g : list)
        if (g->name == step.name) {
            if (seen == step.index) return g.get();
            ++seen;
        }
    return nullptr;
}

Object* SelectComponent(GameObject* obj, bool hasComponent, std::string_view componentPart,
                        const TypeInfo& wanted, std::string_view path, std::string& why) {
    if (hasComponent) {
        PathStep step;
        if (!ParseStep(componentPart, step)) {
            why = fmt::format("bad reference \"{}\"", path);
            return nullptr;
        }
        const TypeInfo* type = TypeRegistry::Find(step.name);
        if (!type) {
            why = fmt::format("unknown component type \"{}\" in \"{}\"", step.name, path);
            return nullptr;
        }
        Component* found = nullptr;
        int seen = 0;
        for (const auto& c : obj->components())
            if (c->GetType().IsA(*type)) {
                if (seen == step.index) {
                    found = c.get();
                    break;
                }
                ++seen;
            }
        if (!found) {
            why = fmt::format("no component \"{}\"", path);
            return nullptr;
        }
        if (&wanted == &Object::StaticType() || found->GetType().IsA(wanted)) return found;
        why = fmt::format("\"{}\" is a {}, not a {}", path, found->GetType().name(), wanted.name());
        return nullptr;
    }
    if (&wanted == &Object::StaticType() || &wanted == &GameObject::StaticType()) return obj;
    for (const auto& c : obj->components())
        if (c->GetType().IsA(wanted)) return c.get();
    why = fmt::format("\"{}\" has no {}", path, wanted.name());
    return nullptr;
}

// A path below `base` ("." or "" is base itself) or, without a base, from `roots`.
Object* Select(const Roots& roots, GameObject* base, std::string_view path, const TypeInfo& wanted,
               std::string& why) {
    std::string_view objectPart = path, componentPart;
    size_t hash = path.find('#');
    bool hasComponent = hash != std::string_view::npos;
    if (hasComponent) {
        objectPart = path.substr(0, hash);
        componentPart = path.substr(hash + 1);
    }
    GameObject* obj = nullptr;
    if (base && (objectPart.empty() || objectPart == ".")) {
        obj = base;
    } else if (objectPart.empty()) {
        why = fmt::format("bad reference \"{}\"", path);
        return nullptr;
    } else {
        const Roots* list = base ? &base->children() : &roots;
        size_t pos = 0;
        for (;;) {
            size_t slash = objectPart.find('/', pos);
            std::string_view seg =
                objectPart.substr(pos, slash == std::string_view::npos ? slash : slash - pos);
            PathStep step;
            if (!ParseStep(seg, step)) {
                why = fmt::format("bad reference \"{}\"", path);
                return nullptr;
            }
            obj = FindStep(*list, step);
            if (!obj) {
                why = fmt::format("no object \"{}\"", objectPart);
                return nullptr;
            }
            if (slash == std::string_view::npos) break;
            list = &obj->children();
            pos = slash + 1;
        }
    }
    return SelectComponent(obj, hasComponent, componentPart, wanted, path, why);
}

std::string JoinPath(const std::string& parent, const std::string& seg) {
    return parent.empty() ? seg : parent + "/" + seg;
}

// Restores the loader's "no callbacks" switch however the build ends.
struct SuspendCallbacks {
    bool saved;
    SuspendCallbacks() : saved(LifecycleAccess::Suspended()) { LifecycleAccess::Suspended() = true; }
    ~SuspendCallbacks() { LifecycleAccess::Suspended() = saved; }
};

// ---- the builder ----

class Builder final : public LoadContext {
public:
    Builder(const std::string& file, FileKind kind, Roots* roots) : file_(file), kind_(kind), roots_(roots) {}

    const std::string& error() const { return error_; }
    bool failed() const { return !error_.empty(); }

    // LoadContext.
    void Error(const std::string& message) override {
        if (!error_.empty()) return;
        std::string where = Location();
        error_ = where.empty() ? fmt::format("{}: {}", file_, message)
                               : fmt::format("{}: {}: {}", file_, where, message);
    }
    void ResolveLater(const std::string& path, const TypeInfo& wanted,
                      std::function<void(Object*)> assign) override {
        pending_.push_back({path, &wanted, std::move(assign), Location(), base_});
    }
    std::shared_ptr<Asset> LoadAsset(const std::string& reference, const std::type_info& wanted) override {
        std::string why;
        std::shared_ptr<Asset> asset = Assets::Load(reference, why);
        if (!asset) {
            Error(fmt::format("cannot load {}: {}", reference, why));
            return nullptr;
        }
        const Asset& a = *asset;
        if (wanted != typeid(Asset) && typeid(a) != wanted) {
            Error(fmt::format("{} is not the kind of asset this field holds", reference));
            return nullptr;
        }
        return asset;
    }
    int LayerFromName(const std::string& name) override { return Project::Current().LayerOf(name); }
    uint32_t SceneReference(const std::string& path, const TypeInfo& wanted) override {
        if (kind_ == FileKind::DataAsset) {
            Error("a data asset cannot refer to scene objects");
            return 0;
        }
        return LoadContext::SceneReference(path, wanted);
    }
    bool ResolvesScenePaths() const override { return kind_ == FileKind::Scene; }
    void EnterField(const std::string& name) override { fieldPath_.push_back("." + name); }
    void EnterIndex(size_t index) override { fieldPath_.push_back(fmt::format("[{}]", index)); }
    void Leave() override {
        if (!fieldPath_.empty()) fieldPath_.pop_back();
    }

    // Scene documents: {"objects": [...]}.
    bool BuildSceneDoc(const json& doc) {
        if (!doc.is_object()) {
            Error("expected an object {\"objects\": [...]}");
            return false;
        }
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects") {
                Error(fmt::format("a scene has no field \"{}\"", it.key()));
                return false;
            }
        auto objects = doc.find("objects");
        if (objects == doc.end()) return true;
        if (!objects->is_array()) {
            At("", {".objects"});
            Error(detail::JsonTypeError("an array of objects", *objects));
            return false;
        }
        for (size_t i = 0; i < objects->size(); ++i) {
            auto obj = BuildNode((*objects)[i], nullptr, "", "objects", i);
            if (!obj) return false;
            roots_->push_back(std::move(obj));
        }
        return ResolveAll();
    }

    // Prefab documents: one object (or an instance of another prefab: a variant).
    std::unique_ptr<GameObject> BuildPrefabDoc(const json& doc, json& source) {
        if (!doc.is_object()) {
            Error("expected a prefab object");
            return nullptr;
        }
        if (doc.contains("prefab")) {
            if (!ExpandInstance(doc, nullptr, "", nullptr, 0, source)) return nullptr;
        } else {
            source = doc;
        }
        auto root = BuildObject(source, nullptr, "", true);
        if (!root) return nullptr;
        roots_->push_back(std::move(root));
        if (!ResolveAll()) return nullptr;
        auto out = std::move(roots_->back());
        roots_->pop_back();
        return out;
    }

    bool LoadFieldsDoc(Object& target, const json& doc) {
        if (!doc.is_object()) {
            Error("expected an object of fields");
            return false;
        }
        const TypeInfo& type = target.GetType();
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (it.key() == "type") continue;
            const FieldInfo* f = type.FindField(it.key());
            if (!f) {
                Error(fmt::format("{} has no field \"{}\"", type.name(), it.key()));
                return false;
            }
            fieldPath_ = {"." + it.key()};
            if (!f->codec->Load(f->Get(static_cast<void*>(&target)), it.value(), *this)) {
                Error("bad value");
                return false;
            }
            fieldPath_.clear();
        }
        return ResolveAll();
    }

private:
    struct Pending {
        std::string path;
        const TypeInfo* wanted;
        std::function<void(Object*)> assign;
        std::string location;
        GameObject* base;  ///< root of the prefab instance the field belongs to; null in a scene
    };

    std::string Location() const {
        if (!locationOverride_.empty()) return locationOverride_;
        std::string s = objectPath_ + componentLabel_;
        for (const auto& f : fieldPath_) s += f;
        if (!s.empty() && s[0] == '.') s.erase(0, 1);
        return s;
    }
    void At(const std::string& objectPath, std::vector<std::string> fields = {}, std::string component = {}) {
        objectPath_ = objectPath;
        componentLabel_ = std::move(component);
        fieldPath_ = std::move(fields);
    }

    std::string ObjectPath(const std::string& parentPath, const std::string& name, GameObject* parent) const {
        const Roots& siblings = parent ? parent->children() : *roots_;
        int seen = 0;
        for (const auto& s : siblings)
            if (s->name == name) ++seen;
        return JoinPath(parentPath, seen ? fmt::format("{}[{}]", name, seen) : name);
    }

    std::unique_ptr<GameObject> BuildNode(const json& node, GameObject* parent, const std::string& parentPath,
                                          const char* arrayName, size_t index) {
        if (!node.is_object()) {
            At(parentPath, {fmt::format(".{}", arrayName), fmt::format("[{}]", index)});
            Error(detail::JsonTypeError("an object", node));
            return nullptr;
        }
        if (node.contains("prefab")) {
            json expanded;
            if (!ExpandInstance(node, parent, parentPath, arrayName, index, expanded)) return nullptr;
            return BuildObject(expanded, parent, parentPath, true);
        }
        return BuildObject(node, parent, parentPath, false);
    }

    std::unique_ptr<GameObject> BuildObject(const json& node, GameObject* parent,
                                            const std::string& parentPath, bool instanceRoot) {
        std::string name = "GameObject";
        if (auto it = node.find("name"); it != node.end()) {
            if (!it->is_string()) {
                At(JoinPath(parentPath, "?"), {".name"});
                Error(detail::JsonTypeError("a name", *it));
                return nullptr;
            }
            name = it->get<std::string>();
        }
        const std::string path = ObjectPath(parentPath, name, parent);
        auto go = std::make_unique<GameObject>(name);
        GameObject* savedBase = base_;
        if (instanceRoot) base_ = go.get();
        const json* components = nullptr;
        const json* children = nullptr;

        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            At(path, {"." + key});
            if (key == "name") continue;
            if (key == "components") {
                components = &v;
            } else if (key == "children") {
                children = &v;
            } else if (key == "tag") {
                if (!v.is_string()) return Fail(detail::JsonTypeError("a tag", v));
                if (!Project::Current().HasTag(v.get_ref<const std::string&>()))
                    return Fail(fmt::format("unknown tag \"{}\"", v.get<std::string>()));
                go->tag = v.get<std::string>();
            } else if (key == "layer") {
                int layer = -1;
                if (v.is_string()) {
                    layer = Project::Current().LayerOf(v.get_ref<const std::string&>());
                    if (layer < 0) return Fail(fmt::format("unknown layer \"{}\"", v.get<std::string>()));
                } else if (v.is_number_integer()) {
                    layer = v.get<int>();
                    if (layer < 0 || layer >= Project::kLayerCount) return Fail("a layer number is 0..31");
                } else {
                    return Fail(detail::JsonTypeError("a layer name", v));
                }
                go->layer = layer;
            } else if (key == "active") {
                if (!v.is_boolean()) return Fail(detail::JsonTypeError("a boolean", v));
                go->SetActive(v.get<bool>());
            } else if (key == "transform") {
                if (!LoadTransform(*go, v)) return nullptr;
            } else {
                At(path);
                return Fail(fmt::format("an object has no field \"{}\"", key));
            }
        }
        // Components before children, whatever order the keys were written in.
        if (components) {
            At(path, {".components"});
            if (!components->is_array())
                return Fail(detail::JsonTypeError("an array of components", *components));
            for (size_t i = 0; i < components->size(); ++i)
                if (!LoadComponent(*go, path, (*components)[i], i)) return nullptr;
        }
        if (children) {
            At(path, {".children"});
            if (!children->is_array()) return Fail(detail::JsonTypeError("an array of objects", *children));
            for (size_t i = 0; i < children->size(); ++i) {
                auto child = BuildNode((*children)[i], go.get(), path, "children", i);
                if (!child) return nullptr;
                LifecycleAccess::AttachChild(*go, std::move(child));
            }
        }
        base_ = savedBase;
        return go;
    }

    std::nullptr_t Fail(const std::string& message) {
        Error(message);
        return nullptr;
    }
    bool Refuse(const std::string& message) {
        Error(message);
        return false;
    }

    bool LoadTransform(GameObject& go, const json& v) {
        if (!v.is_object()) {
            Error(detail::JsonTypeError("an object {position, rotation, scale}", v));
            return false;
        }
        Transform& t = *go.transform();
        for (auto it = v.begin(); it != v.end(); ++it) {
            fieldPath_ = {".transform", "." + it.key()};
            Vector3 value;
            const std::string& key = it.key();
            if (key != "position" && key != "rotation" && key != "scale") {
                fieldPath_ = {".transform"};
                Error(fmt::format("a transform has no field \"{}\"", key));
                return false;
            }
            const char* what = key == "rotation" ? "Euler angles [x, y, z]" : "[x, y, z]";
            if (!detail::LoadFloats(it.value(), &value.x, 3, what, *this)) return false;
            if (key == "position")
                t.SetLocalPosition(value);
            else if (key == "rotation")
                t.SetLocalEulerAngles(value);
            else
                t.SetLocalScale(value);
        }
        return true;
    }

    bool LoadComponent(GameObject& go, const std::string& path, const json& c, size_t index) {
        At(path, {".components", fmt::format("[{}]", index)});
        if (!c.is_object()) {
            Error(detail::JsonTypeError("a component {\"type\": ...}", c));
            return false;
        }
        auto typeIt = c.find("type");
        if (typeIt == c.end() || !typeIt->is_string()) {
            Error("a component needs its \"type\"");
            return false;
        }
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        At(path);
        if (!type || !type->isObject() || !type->IsA(Component::StaticType())) {
            Error(fmt::format("unknown component type \"{}\"", typeName));
            return false;
        }
        if (type == &Transform::StaticType()) {
            Error("the Transform is written as the object's \"transform\"");
            return false;
        }
        if (!type->create) {
            Error(fmt::format("{} cannot be added to an object", typeName));
            return false;
        }
        int sameType = 0;
        for (const auto& existing : go.components())
            if (existing->GetType().IsA(*type)) ++sameType;
        std::string label = sameType ? fmt::format("#{}[{}]", typeName, sameType) : "#" + typeName;
        Component* comp = go.AddComponent(type->create());
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() == "type") continue;
            At(path, {}, label);
            const FieldInfo* f = type->FindField(it.key());
            if (!f) {
                Error(fmt::format("{} has no field \"{}\"", typeName, it.key()));
                return false;
            }
            fieldPath_ = {"." + it.key()};
            if (!f->codec->Load(f->Get(static_cast<void*>(static_cast<Object*>(comp))), it.value(), *this)) {
                Error("bad value");
                return false;
            }
        }
        At(path);
        return true;
    }

    // ---- prefab instances ----

    // The name an entry of a children array will have once built (for override paths).
    std::string NodeName(const json& node) {
        if (!node.is_object()) return {};
        if (node.contains("prefab")) {
            const json& ov = node.contains("overrides") ? node["overrides"] : json();
            std::string name;
            auto take = [&](const json& o) {
                if (o.is_object() && o.contains("name") && o["name"].is_string())
                    name = o["name"].get<std::string>();
            };
            if (ov.is_array())
                for (const auto& o : ov) take(o);
            else
                take(ov);
            if (!name.empty()) return name;
            const json& p = node["prefab"];
            if (!p.is_string()) return {};
            std::string why;
            auto prefab = Prefab::Load(p.get<std::string>(), why);
            return prefab ? prefab->root()->name : std::string();
        }
        auto it = node.find("name");
        return it != node.end() && it->is_string() ? it->get<std::string>() : "GameObject";
    }

    /// `arrayName` is "objects" or "children", null for the root of a prefab file.
    bool ExpandInstance(const json& node, GameObject* parent, const std::string& parentPath,
                        const char* arrayName, size_t index, json& out) {
        if (arrayName)
            At(parentPath, {fmt::format(".{}", arrayName), fmt::format("[{}]", index)});
        else
            At(parentPath);
        std::string prefabPath;
        std::vector<const json*> overrides;
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "prefab") {
                if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
                    fieldPath_.push_back(".prefab");
                    Error(detail::JsonTypeError("a prefab path", v));
                    return false;
                }
                prefabPath = v.get<std::string>();
            } else if (key == "overrides") {
                if (v.is_object()) {
                    overrides.push_back(&v);
                } else if (v.is_array()) {
                    for (const auto& o : v) overrides.push_back(&o);
                } else {
                    fieldPath_.push_back(".overrides");
                    Error(detail::JsonTypeError("an object of overrides", v));
                    return false;
                }
            } else {
                Error(fmt::format("a prefab instance has no field \"{}\" (object fields go in \"overrides\")",
                                  key));
                return false;
            }
        }
        std::string why;
        auto prefab = Prefab::Load(prefabPath, why);
        if (!prefab) {
            fieldPath_.push_back(".prefab");
            Error(fmt::format("cannot load prefab \"{}\": {}", prefabPath, why));
            return false;
        }
        out = prefab->source();
        At(ObjectPath(parentPath, NodeName(node), parent), {".overrides"});
        for (const json* ov : overrides)
            if (!ApplyOverride(out, *ov, prefabPath)) return false;
        return true;
    }

    static void PushOverride(json& instance, json add) {
        json& ov = instance["overrides"];
        if (ov.is_null())
            ov = json::array();
        else if (ov.is_object())
            ov = json::array({ov});
        ov.push_back(std::move(add));
    }

    bool ApplyOverride(json& obj, const json& ov, const std::string& prefab) {
        if (!ov.is_object()) {
            Error(detail::JsonTypeError("an object of overrides", ov));
            return false;
        }
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "name" || key == "tag" || key == "layer" || key == "active") {
                obj[key] = v;
            } else if (key == "transform") {
                if (!v.is_object())
                    return Refuse(detail::JsonTypeError("an object {position, rotation, scale}", v));
                json& t = obj["transform"];
                if (!t.is_object()) t = json::object();
                for (auto f = v.begin(); f != v.end(); ++f) t[f.key()] = f.value();
            } else if (key == "components") {
                if (!v.is_object())
                    return Refuse(detail::JsonTypeError("an object of \"Type\": {fields}", v));
                for (auto c = v.begin(); c != v.end(); ++c)
                    if (!OverrideComponent(obj, c.key(), c.value(), prefab)) return false;
            } else if (key == "children") {
                if (!v.is_object())
                    return Refuse(detail::JsonTypeError("an object of \"path\": {overrides}", v));
                for (auto c = v.begin(); c != v.end(); ++c)
                    if (!OverrideChild(obj, c.key(), c.value(), prefab)) return false;
            } else if (key == "addComponents" || key == "addChildren") {
                if (!v.is_array()) return Refuse(detail::JsonTypeError("an array", v));
                json& list = obj[key == "addComponents" ? "components" : "children"];
                if (!list.is_array()) list = json::array();
                for (const auto& e : v) list.push_back(e);
            } else {
                return Refuse(fmt::format("an override has no field \"{}\"", key));
            }
        }
        return true;
    }

    bool OverrideComponent(json& obj, const std::string& key, const json& fields, const std::string& prefab) {
        PathStep step;
        json* target = nullptr;
        if (ParseStep(key, step) && obj.contains("components") && obj["components"].is_array()) {
            int seen = 0;
            for (auto& c : obj["components"])
                if (c.is_object() && c.contains("type") && c["type"] == step.name) {
                    if (seen == step.index) {
                        target = &c;
                        break;
                    }
                    ++seen;
                }
        }
        if (!target) return Refuse(fmt::format("prefab \"{}\" has no component \"{}\" here", prefab, key));
        if (!fields.is_object()) return Refuse(detail::JsonTypeError("an object of fields", fields));
        for (auto f = fields.begin(); f != fields.end(); ++f) {
            if (f.key() == "type") return Refuse("an override cannot change a component's type");
            (*target)[f.key()] = f.value();
        }
        return true;
    }

    bool OverrideChild(json& obj, const std::string& childPath, const json& sub, const std::string& prefab) {
        json* node = &obj;
        size_t pos = 0;
        for (;;) {
            size_t slash = childPath.find('/', pos);
            std::string_view seg =
                std::string_view(childPath).substr(pos, slash == std::string::npos ? slash : slash - pos);
            PathStep step;
            json* found = nullptr;
            if (ParseStep(seg, step) && node->contains("children") && (*node)["children"].is_array()) {
                int seen = 0;
                for (auto& c : (*node)["children"])
                    if (NodeName(c) == step.name) {
                        if (seen == step.index) {
                            found = &c;
                            break;
                        }
                        ++seen;
                    }
            }
            if (!found) return Refuse(fmt::format("prefab \"{}\" has no child \"{}\"", prefab, childPath));
            std::string rest = slash == std::string::npos ? std::string() : childPath.substr(slash + 1);
            if (found->contains("prefab")) {
                // A nested prefab instance takes the rest of the override as one of its own.
                PushOverride(*found, rest.empty() ? sub : json{{"children", json{{rest, sub}}}});
                return true;
            }
            if (rest.empty()) return ApplyOverride(*found, sub, prefab);
            node = found;
            pos = slash + 1;
        }
    }

    // ---- references ----

    bool ResolveAll() {
        for (auto& p : pending_) {
            locationOverride_ = p.location;
            std::string why;
            Object* o = ResolveOne(p, why);
            if (!o && !why.empty()) {
                Error(why);
                return false;
            }
            if (o) p.assign(o);
            if (failed()) return false;
        }
        locationOverride_.clear();
        pending_.clear();
        return true;
    }

    Object* ResolveOne(const Pending& p, std::string& why) {
        std::string_view path = p.path;
        if (StartsWith(path, kPrefabPrefix)) {
            std::string_view rest = path.substr(kPrefabPrefix.size());
            size_t hash = rest.find('#');
            std::string prefabPath(rest.substr(0, hash));
            std::string err;
            auto prefab = Prefab::Load(prefabPath, err);
            if (!prefab) {
                why = fmt::format("cannot load prefab \"{}\": {}", prefabPath, err);
                return nullptr;
            }
            bool hasComponent = hash != std::string_view::npos;
            return SelectComponent(prefab->root(), hasComponent, hasComponent ? rest.substr(hash + 1) : "",
                                   *p.wanted, path, why);
        }
        if (kind_ == FileKind::DataAsset) {
            why = fmt::format("a data asset refers only to prefabs (\"prefab:<path>\"), not \"{}\"", path);
            return nullptr;
        }
        if (StartsWith(path, kScenePrefix)) {
            // Optional by design: absent from this scene reads null.
            std::string ignored;
            return Select(*roots_, nullptr, path.substr(kScenePrefix.size()), *p.wanted, ignored);
        }
        return Select(*roots_, p.base, path, *p.wanted, why);
    }

    const std::string& file_;
    FileKind kind_;
    Roots* roots_;
    std::string error_;
    std::string objectPath_, componentLabel_, locationOverride_;
    std::vector<std::string> fieldPath_;
    std::vector<Pending> pending_;
    GameObject* base_ = nullptr;
};

// ---- naming the place of a duplicate key by object names ----

std::string NodeLabel(const json& n) {
    if (!n.is_object()) return "?";
    if (auto it = n.find("name"); it != n.end() && it->is_string()) return it->get<std::string>();
    if (auto it = n.find("prefab"); it != n.end() && it->is_string())
        return "prefab:" + it->get<std::string>();
    return "GameObject";
}

std::string DescribePlace(const json& doc, const JsonPath& where) {
    auto key = [&](size_t i) -> const std::string* {
        return i < where.size() ? std::get_if<std::string>(&where[i]) : nullptr;
    };
    auto index = [&](size_t i) -> const size_t* {
        return i < where.size() ? std::get_if<size_t>(&where[i]) : nullptr;
    };
    const json* node = &doc;
    std::string place;
    size_t i = 0;
    if (doc.is_object() && key(0) && *key(0) == "objects" && index(1)) {
        const json& objects = doc["objects"];
        if (!objects.is_array() || *index(1) >= objects.size()) return JsonPathText(where);
        node = &objects[*index(1)];
        place = NodeLabel(*node);
        i = 2;
    } else if (doc.is_object() &&
               (doc.contains("components") || doc.contains("children") || doc.contains("name"))) {
        place = NodeLabel(doc);
    } else {
        return JsonPathText(where);
    }
    while (key(i) && *key(i) == "children" && index(i + 1)) {
        const json& children = (*node)["children"];
        if (!children.is_array() || *index(i + 1) >= children.size()) break;
        node = &children[*index(i + 1)];
        place += "/" + NodeLabel(*node);
        i += 2;
    }
    if (key(i) && *key(i) == "components" && index(i + 1)) {
        const json& comps = (*node)["components"];
        if (comps.is_array() && *index(i + 1) < comps.size()) {
            const json& c = comps[*index(i + 1)];
            place += "#" + (c.is_object() && c.contains("type") && c["type"].is_string()
                                ? c["type"].get<std::string>()
                                : std::string("?"));
            i += 2;
        }
    }
    JsonPath rest(where.begin() + static_cast<std::ptrdiff_t>(std::min(i, where.size())), where.end());
    std::string tail = JsonPathText(rest);
    if (tail.empty()) return place;
    return place + (tail[0] == '[' ? "" : ".") + tail;
}

}  // namespace

bool SceneLoader::ParseFile(const std::string& text, const std::string& file, json& doc, std::string& error) {
    JsonProblem problem;
    if (ParseStrictJson(text, doc, problem)) return true;
    std::string place = problem.where.empty() && problem.message.rfind("bad JSON", 0) == 0
                            ? std::string()
                            : DescribePlace(doc, problem.where);
    error = place.empty() ? fmt::format("{}: {}", file, problem.message)
                          : fmt::format("{}: {}: {}", file, place, problem.message);
    return false;
}

bool SceneLoader::BuildScene(const json& doc, const std::string& file, Roots& roots, std::string& error) {
    SuspendCallbacks suspend;
    Roots built;
    Builder b(file, FileKind::Scene, &built);
    if (!b.BuildSceneDoc(doc)) {
        error = b.error();
        return false;
    }
    for (auto& r : built) roots.push_back(std::move(r));
    return true;
}

std::unique_ptr<GameObject> SceneLoader::BuildPrefab(const json& doc, const std::string& file, json& source,
                                                     std::string& error) {
    SuspendCallbacks suspend;
    Roots built;
    Builder b(file, FileKind::Prefab, &built);
    auto root = b.BuildPrefabDoc(doc, source);
    if (!root) error = b.error();
    return root;
}

bool SceneLoader::LoadFields(Object& target, const json& doc, const std::string& file, std::string& error) {
    Roots none;
    Builder b(file, FileKind::DataAsset, &none);
    if (!b.LoadFieldsDoc(target, doc)) {
        error = b.error();
        return false;
    }
    return true;
}

Object* SceneLoader::ResolveInScene(Scene& scene, const std::string& path, const TypeInfo& wanted) {
    std::string why;
    return Select(scene.roots(), nullptr, path, wanted, why);
}

}  // namespace sling
