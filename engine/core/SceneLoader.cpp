#include "engine/core/SceneLoader.h"

#include <fmt/format.h>

#include <deque>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Prefab.h"
#include "engine/core/Project.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRefs.h"
#include "engine/core/Transform.h"

namespace sling {
namespace {

using namespace std::string_view_literals;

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

/// Root objects by name, in file order: a scene has hundreds of roots and thousands of references.
using RootIndex = std::unordered_map<std::string_view, std::vector<GameObject*>>;

// A path below `base` ("." or "" is base itself) or, without a base, from `roots` (looked up in
// `index` when there is one).
Object* Select(const Roots& roots, GameObject* base, std::string_view path, const TypeInfo& wanted,
               std::string& why, const RootIndex* index = nullptr) {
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
            if (list == &roots && index) {
                auto it = index->find(step.name);
                obj = it != index->end() && step.index < static_cast<int>(it->second.size())
                          ? it->second[step.index]
                          : nullptr;
            } else {
                obj = FindStep(*list, step);
            }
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

// ---- lookups the builder makes thousands of times ----

/// A type's fields (its bases' first), looked up starting after the last one found: files mostly
/// write fields in the order the type lists them, so most lookups take one comparison.
struct FieldTable {
    std::vector<const FieldInfo*> fields;
    size_t next = 0;

    const FieldInfo* Find(std::string_view name) {
        const size_t n = fields.size();
        for (size_t k = 0; k < n; ++k) {
            size_t i = next + k < n ? next + k : next + k - n;
            if (fields[i]->name == name) {
                next = i + 1 < n ? i + 1 : 0;
                return fields[i];
            }
        }
        return nullptr;
    }
};

FieldTable& FieldsOf(const TypeInfo& type) {
    static std::unordered_map<const TypeInfo*, FieldTable> tables;
    auto [it, made] = tables.try_emplace(&type);
    FieldTable& table = it->second;
    if (made) type.ForEachField([&table](const FieldInfo& f) { table.fields.push_back(&f); });
    return table;
}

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
    void EnterField(const std::string& name) override {
        marks_.push_back(fieldPath_.size());
        fieldPath_ += '.';
        fieldPath_ += name;
    }
    void EnterIndex(size_t index) override {
        marks_.push_back(fieldPath_.size());
        fmt::format_to(std::back_inserter(fieldPath_), "[{}]", index);
    }
    void Leave() override {
        if (marks_.empty()) return;
        fieldPath_.resize(marks_.back());
        marks_.pop_back();
    }

    // Scene documents: {"objects": [...]}.
    bool BuildSceneDoc(const SceneDocument& doc) {
        if (!doc.isObject) {
            Error("expected an object {\"objects\": [...]}");
            return false;
        }
        for (const auto& [key, value] : doc.members) {
            if (key != "objects"sv) {
                Error(fmt::format("a scene has no field \"{}\"", key));
                return false;
            }
            At("", ".objects");
            Error(detail::JsonTypeError("an array of objects", value));
            return false;
        }
        for (size_t i = 0; i < doc.objects.size(); ++i) {
            auto obj = BuildEntry(doc.objects[i], nullptr, "", "objects", i);
            if (!obj) return false;
            ++rootNames_[obj->name];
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
        auto root = BuildObject(SceneNodeFromJson(source), nullptr, "", true);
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
            if (it.key() == "type"sv) continue;
            const FieldInfo* f = type.FindField(it.key());
            if (!f) {
                Error(fmt::format("{} has no field \"{}\"", type.name(), it.key()));
                return false;
            }
            SetField(it.key());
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
        s += fieldPath_;
        if (!s.empty() && s[0] == '.') s.erase(0, 1);
        return s;
    }
    /// The place errors name from here on: an object path, a field path (".transform.position")
    /// and a component label ("#AudioSource[1]").
    void At(const std::string& objectPath, std::string_view field = {}, std::string_view component = {}) {
        if (&objectPath != &objectPath_) objectPath_ = objectPath;
        componentLabel_.assign(component);
        fieldPath_.assign(field);
        marks_.clear();
    }
    /// The field part alone: ".<name>".
    void SetField(std::string_view name) {
        fieldPath_.assign(1, '.');
        fieldPath_ += name;
        marks_.clear();
    }
    void Push(std::string_view segment) {
        marks_.push_back(fieldPath_.size());
        fieldPath_ += segment;
    }

    std::string ObjectPath(const std::string& parentPath, const std::string& name, GameObject* parent) const {
        int seen = 0;
        if (parent) {
            for (const auto& s : parent->children())
                if (s->name == name) ++seen;
        } else if (auto it = rootNames_.find(name); it != rootNames_.end()) {
            seen = it->second;
        }
        return JoinPath(parentPath, seen ? fmt::format("{}[{}]", name, seen) : name);
    }

    std::unique_ptr<GameObject> BuildEntry(const SceneEntryDoc& entry, GameObject* parent,
                                           const std::string& parentPath, const char* arrayName,
                                           size_t index) {
        if (!entry.node) {
            At(parentPath, fmt::format(".{}[{}]", arrayName, index));
            Error(detail::JsonTypeError("an object", entry.raw));
            return nullptr;
        }
        if (entry.node->Find("prefab")) {
            json expanded;
            if (!ExpandInstance(SceneNodeToJson(*entry.node), parent, parentPath, arrayName, index, expanded))
                return nullptr;
            return BuildObject(SceneNodeFromJson(expanded), parent, parentPath, true);
        }
        return BuildObject(*entry.node, parent, parentPath, false);
    }

    std::unique_ptr<GameObject> BuildObject(const SceneNodeDoc& node, GameObject* parent,
                                            const std::string& parentPath, bool instanceRoot) {
        std::string name = "GameObject";
        if (const json* n = node.Find("name")) {
            if (!n->is_string()) {
                At(JoinPath(parentPath, "?"), ".name");
                Error(detail::JsonTypeError("a name", *n));
                return nullptr;
            }
            name = n->get<std::string>();
        }
        const std::string path = ObjectPath(parentPath, name, parent);
        auto go = std::make_unique<GameObject>(name);
        GameObject* savedBase = base_;
        if (instanceRoot) base_ = go.get();

        At(path);
        for (const auto& [key, v] : node.members) {
            SetField(key);
            if (key == "name"sv) continue;
            if (key == "tag"sv) {
                if (!v.is_string()) return Fail(detail::JsonTypeError("a tag", v));
                if (!Project::Current().HasTag(v.get_ref<const std::string&>()))
                    return Fail(fmt::format("unknown tag \"{}\"", v.get<std::string>()));
                go->tag = v.get<std::string>();
            } else if (key == "layer"sv) {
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
            } else if (key == "active"sv) {
                if (!v.is_boolean()) return Fail(detail::JsonTypeError("a boolean", v));
                go->SetActive(v.get<bool>());
            } else if (key == "transform"sv) {
                if (!LoadTransform(*go, v)) return nullptr;
            } else if (key == "components"sv) {
                return Fail(detail::JsonTypeError("an array of components", v));
            } else if (key == "children"sv) {
                return Fail(detail::JsonTypeError("an array of objects", v));
            } else {
                At(path);
                return Fail(fmt::format("an object has no field \"{}\"", key));
            }
        }
        // Components before children, whatever order the keys were written in.
        for (size_t i = 0; i < node.components.size(); ++i)
            if (!LoadComponent(*go, path, node.components[i], i)) return nullptr;
        for (size_t i = 0; i < node.children.size(); ++i) {
            auto child = BuildEntry(node.children[i], go.get(), path, "children", i);
            if (!child) return nullptr;
            LifecycleAccess::AttachChild(*go, std::move(child));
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
            fieldPath_.assign(".transform.").append(it.key());
            Vector3 value;
            const std::string& key = it.key();
            if (key != "position"sv && key != "rotation"sv && key != "scale"sv) {
                fieldPath_.assign(".transform");
                Error(fmt::format("a transform has no field \"{}\"", key));
                return false;
            }
            const char* what = key == "rotation"sv ? "Euler angles [x, y, z]" : "[x, y, z]";
            if (!detail::LoadFloats(it.value(), &value.x, 3, what, *this)) return false;
            if (key == "position"sv)
                t.SetLocalPosition(value);
            else if (key == "rotation"sv)
                t.SetLocalEulerAngles(value);
            else
                t.SetLocalScale(value);
        }
        return true;
    }

    bool LoadComponent(GameObject& go, const std::string& path, const SceneComponentDoc& c, size_t index) {
        auto here = [&] { At(path, fmt::format(".components[{}]", index)); };
        At(path);
        if (!c.isObject) {
            here();
            Error(detail::JsonTypeError("a component {\"type\": ...}", c.raw));
            return false;
        }
        const json* typeValue = nullptr;
        for (const auto& [key, value] : c.members)
            if (key == "type"sv) typeValue = &value;
        if (!typeValue || !typeValue->is_string()) {
            here();
            Error("a component needs its \"type\"");
            return false;
        }
        const std::string& typeName = typeValue->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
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
        componentLabel_.assign(1, '#').append(typeName);
        if (sameType) fmt::format_to(std::back_inserter(componentLabel_), "[{}]", sameType);
        Component* comp = go.AddComponent(type->create());
        void* owner = static_cast<void*>(static_cast<Object*>(comp));
        FieldTable& fields = FieldsOf(*type);
        for (const auto& [key, value] : c.members) {
            if (key == "type"sv) continue;
            const FieldInfo* f = fields.Find(key);
            if (!f) {
                fieldPath_.clear();
                Error(fmt::format("{} has no field \"{}\"", typeName, key));
                return false;
            }
            SetField(key);
            if (!f->codec->Load(f->Get(owner), value, *this)) {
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
            At(parentPath, fmt::format(".{}[{}]", arrayName, index));
        else
            At(parentPath);
        std::string prefabPath;
        std::vector<const json*> overrides;
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "prefab"sv) {
                if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
                    Push(".prefab");
                    Error(detail::JsonTypeError("a prefab path", v));
                    return false;
                }
                prefabPath = v.get<std::string>();
            } else if (key == "overrides"sv) {
                if (v.is_object()) {
                    overrides.push_back(&v);
                } else if (v.is_array()) {
                    for (const auto& o : v) overrides.push_back(&o);
                } else {
                    Push(".overrides");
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
            Push(".prefab");
            Error(fmt::format("cannot load prefab \"{}\": {}", prefabPath, why));
            return false;
        }
        out = prefab->source();
        At(ObjectPath(parentPath, NodeName(node), parent), ".overrides");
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
            if (key == "name"sv || key == "tag"sv || key == "layer"sv || key == "active"sv) {
                obj[key] = v;
            } else if (key == "transform"sv) {
                if (!v.is_object())
                    return Refuse(detail::JsonTypeError("an object {position, rotation, scale}", v));
                json& t = obj["transform"];
                if (!t.is_object()) t = json::object();
                for (auto f = v.begin(); f != v.end(); ++f) t[f.key()] = f.value();
            } else if (key == "components"sv) {
                if (!v.is_object())
                    return Refuse(detail::JsonTypeError("an object of \"Type\": {fields}", v));
                for (auto c = v.begin(); c != v.end(); ++c)
                    if (!OverrideComponent(obj, c.key(), c.value(), prefab)) return false;
            } else if (key == "children"sv) {
                if (!v.is_object())
                    return Refuse(detail::JsonTypeError("an object of \"path\": {overrides}", v));
                for (auto c = v.begin(); c != v.end(); ++c)
                    if (!OverrideChild(obj, c.key(), c.value(), prefab)) return false;
            } else if (key == "addComponents"sv || key == "addChildren"sv) {
                if (!v.is_array()) return Refuse(detail::JsonTypeError("an array", v));
                json& list = obj[key == "addComponents"sv ? "components" : "children"];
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
            if (f.key() == "type"sv) return Refuse("an override cannot change a component's type");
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
            return Select(*roots_, nullptr, path.substr(kScenePrefix.size()), *p.wanted, ignored,
                          &RootsByName());
        }
        return Select(*roots_, p.base, path, *p.wanted, why, &RootsByName());
    }

    const RootIndex& RootsByName() {
        if (rootIndex_.empty())
            for (const auto& r : *roots_) rootIndex_[r->name].push_back(r.get());
        return rootIndex_;
    }

    const std::string& file_;
    FileKind kind_;
    Roots* roots_;
    std::string error_;
    std::string objectPath_, componentLabel_, locationOverride_;
    std::string fieldPath_;
    std::vector<size_t> marks_;                       ///< fieldPath_ lengths to return to on Leave
    std::unordered_map<std::string, int> rootNames_;  ///< roots built so far, by name
    RootIndex rootIndex_;                             ///< made once every root exists
    std::deque<Pending> pending_;  ///< a deque: thousands of entries, never moved once made
    GameObject* base_ = nullptr;
};

// ---- naming the place of a duplicate key by object names ----

std::string NodeLabel(const SceneNodeDoc& n) {
    if (const json* name = n.Find("name"); name && name->is_string()) return name->get<std::string>();
    if (const json* prefab = n.Find("prefab"); prefab && prefab->is_string())
        return "prefab:" + prefab->get<std::string>();
    return "GameObject";
}

// Walks `where` through the scene's skeleton: objects and children by name, then a component's
// type, then whatever is left as a field path.
std::string DescribeSkeleton(const std::vector<SceneEntryDoc>* entries, const SceneNodeDoc* node,
                             const JsonPath& where, size_t i) {
    auto key = [&](size_t k) -> const std::string* {
        return k < where.size() ? std::get_if<std::string>(&where[k]) : nullptr;
    };
    auto index = [&](size_t k) -> const size_t* {
        return k < where.size() ? std::get_if<size_t>(&where[k]) : nullptr;
    };
    std::string place;
    if (entries) {
        if (!index(i) || *index(i) >= entries->size() || !(*entries)[*index(i)].node)
            return JsonPathText(where);
        node = (*entries)[*index(i)].node.get();
        i += 1;
    }
    place = NodeLabel(*node);
    while (key(i) && *key(i) == "children" && index(i + 1) && *index(i + 1) < node->children.size() &&
           node->children[*index(i + 1)].node) {
        node = node->children[*index(i + 1)].node.get();
        place += "/" + NodeLabel(*node);
        i += 2;
    }
    if (key(i) && *key(i) == "components" && index(i + 1) && *index(i + 1) < node->components.size()) {
        const SceneComponentDoc& c = node->components[*index(i + 1)];
        std::string type = "?";
        for (const auto& [k, v] : c.members)
            if (k == "type"sv && v.is_string()) type = v.get<std::string>();
        place += "#" + type;
        i += 2;
    }
    JsonPath rest(where.begin() + static_cast<std::ptrdiff_t>(std::min(i, where.size())), where.end());
    std::string tail = JsonPathText(rest);
    if (tail.empty()) return place;
    return place + (tail[0] == '[' ? "" : ".") + tail;
}

std::string DescribePlace(const SceneDocument& doc, const JsonPath& where) {
    if (where.size() >= 2 && std::get_if<std::string>(&where[0]) &&
        std::get<std::string>(where[0]) == "objects")
        return DescribeSkeleton(&doc.objects, nullptr, where, 1);
    return JsonPathText(where);
}

// A prefab file (one object) or another document read as plain JSON.
std::string DescribePlace(const json& doc, const JsonPath& where) {
    if (doc.is_object() && doc.contains("objects")) return DescribePlace(SceneDocumentFromJson(doc), where);
    if (doc.is_object() && (doc.contains("components") || doc.contains("children") || doc.contains("name"))) {
        SceneNodeDoc node = SceneNodeFromJson(doc);
        return DescribeSkeleton(nullptr, &node, where, 0);
    }
    return JsonPathText(where);
}

std::string ProblemLine(const std::string& file, const JsonProblem& problem, const std::string& place) {
    return place.empty() ? fmt::format("{}: {}", file, problem.message)
                         : fmt::format("{}: {}: {}", file, place, problem.message);
}

}  // namespace

bool SceneLoader::ParseFile(const std::string& text, const std::string& file, json& doc, std::string& error) {
    JsonProblem problem;
    if (ParseStrictJson(text, doc, problem)) return true;
    error =
        ProblemLine(file, problem, problem.where.empty() ? std::string() : DescribePlace(doc, problem.where));
    return false;
}

bool SceneLoader::ParseScene(const std::string& text, const std::string& file, SceneDocument& doc,
                             std::string& error) {
    JsonProblem problem;
    if (ParseSceneDocument(text, doc, problem)) return true;
    error =
        ProblemLine(file, problem, problem.where.empty() ? std::string() : DescribePlace(doc, problem.where));
    return false;
}

bool SceneLoader::BuildScene(const SceneDocument& doc, const std::string& file, Roots& roots,
                             std::string& error) {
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

bool SceneLoader::BuildScene(const json& doc, const std::string& file, Roots& roots, std::string& error) {
    return BuildScene(SceneDocumentFromJson(doc), file, roots, error);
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
