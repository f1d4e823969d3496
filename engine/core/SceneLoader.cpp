/*
 * Turns parsed scene, prefab and data-asset documents into objects and field values in two passes.
 * The first pass goes through the document depth-first, making each object, then its components,
 * then its children, while path references met on the way are queued. The second pass looks the
 * queued paths up once the whole tree stands, so a reference may name an object written further
 * down. The first error stops the build: it is kept with its place in the file, every step passes
 * false or null upwards, and the half-built tree is freed with the local list that holds it. One
 * Builder serves one document and carries the state of both passes.
 */
#include "engine/core/SceneLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/LoadErrors.h"
#include "engine/core/LoadLimits.h"
#include "engine/core/Prefab.h"
#include "engine/core/PrefabOverrides.h"
#include "engine/core/Project.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoaderPaths.h"
#include "engine/core/SceneRefs.h"
#include "engine/core/Transform.h"

namespace sling {
namespace {

using namespace std::string_view_literals;

using json = nlohmann::json;
using Roots = std::vector<std::unique_ptr<GameObject>>;

// The kind decides how references are treated: a scene may put off loading a whole prefab, a
// prefab file resolves everything at once, and a data asset may point only at prefabs.
enum class FileKind { Scene, Prefab, DataAsset };

// A reference path starts with one of these two or with neither; a bare path names an object of
// the file being built, or of the prefab instance the field belongs to.
constexpr std::string_view kPrefabPrefix = "prefab:";
constexpr std::string_view kScenePrefix = "scene:";

bool StartsWith(std::string_view s, std::string_view prefix) {
    // A string shorter than the prefix is fine: substr yields what there is, which then compares
    // unequal.
    return s.substr(0, prefix.size()) == prefix;
}

std::string JoinPath(const std::string& parent, const std::string& seg) {
    // A root has an empty parent path, so its own path is its bare name with no leading slash.
    return parent.empty() ? seg : parent + "/" + seg;
}

// Restores the loader's "no callbacks" switch however the build ends.
struct SuspendCallbacks {
    // The value found is put back rather than false, so a build started inside another one leaves
    // the callbacks off for the outer build.
    bool saved;
    SuspendCallbacks() : saved(LifecycleAccess::Suspended()) { LifecycleAccess::Suspended() = true; }
    ~SuspendCallbacks() { LifecycleAccess::Suspended() = saved; }
};

// ---- lookups the builder makes thousands of times ----

/// A type's fields (its bases' first), looked up starting after the last one found: files mostly
/// write fields in the order the type lists them, so most lookups take one comparison.
struct FieldTable {
    std::vector<const FieldInfo*> fields;
    // Only a hint shared by all users of the table: a nested load of the same type may move it,
    // which costs a few comparisons but never changes what Find returns.
    size_t next = 0;

    const FieldInfo* Find(std::string_view name) {
        const size_t n = fields.size();
        for (size_t k = 0; k < n; ++k) {
            // Wraps round the end so that all n fields are tried once. With n = 4 and next = 3 the
            // order is 3, 0, 1, 2.
            size_t i = next + k < n ? next + k : next + k - n;
            if (fields[i]->name == name) {
                // Stays within the table: after a hit on the last field the next search starts at
                // 0 again.
                next = i + 1 < n ? i + 1 : 0;
                return fields[i];
            }
        }
        return nullptr;
    }
};

FieldTable& FieldsOf(const TypeInfo& type) {
    // References to the values of an unordered_map survive later insertions, so a caller may hold
    // its table while a nested load adds tables for other types.
    static std::unordered_map<const TypeInfo*, FieldTable> tables;
    auto [it, made] = tables.try_emplace(&type);
    FieldTable& table = it->second;
    // Filled on the first request for the type only; later calls get the table as it is, with its
    // cursor where the last search left it.
    if (made) type.ForEachField([&table](const FieldInfo& f) { table.fields.push_back(&f); });
    return table;
}

/// How many of the objects built so far in one list of siblings bear a name: the n of the next
/// one's "Name[n]" path. A long list is counted through a map kept up with the list, so a file of
/// thousands of same-named siblings costs linear time.
class SiblingNames {
public:
    // Holds the list by reference and sees it grow. The list must only be appended to while this
    // lives, since counted_ assumes that the entries before it have not changed.
    explicit SiblingNames(const Roots& built) : built_(built) {}

    size_t Count(std::string_view name) {
        constexpr size_t kMapFrom = 16;  // below this many siblings a walk is cheaper
        if (built_.size() < kMapFrom) {
            size_t n = 0;
            for (const auto& s : built_)
                if (s->name == name) ++n;
            return n;
        }
        // Only the siblings added since the last call are entered. The first call at 16 siblings
        // enters all 16; if one is added before the next call, that call enters just one.
        for (; counted_ < built_.size(); ++counted_) ++counts_[built_[counted_]->name];
        auto it = counts_.find(name);
        return it == counts_.end() ? 0 : it->second;
    }

private:
    const Roots& built_;
    size_t counted_ = 0;                                   ///< built_[0, counted_) are in counts_
    // The views point into names owned by heap objects, so they stay valid when the vector
    // reallocates, but no sibling may be renamed or destroyed while the map is in use.
    std::unordered_map<std::string_view, size_t> counts_;  ///< keys are the built objects' names
};

/// How many components of an object are of (or derive from) a type: the n of "#Type[n]".
class ComponentTypes {
public:
    explicit ComponentTypes(const GameObject& go) : go_(go) {}

    size_t Count(const TypeInfo& type) {
        const auto& components = go_.components();
        constexpr size_t kListFrom = 16;  // below this many components a walk is cheaper
        if (components.size() < kListFrom) {
            size_t n = 0;
            for (const auto& c : components)
                if (c->GetType().IsA(type)) ++n;
            return n;
        }
        // Tallies each new component under its exact type. The IsA test is left to the query
        // below, because one component can count for several wanted types: itself and each of its
        // bases.
        for (; counted_ < components.size(); ++counted_) {
            const TypeInfo* t = &components[counted_]->GetType();
            auto it = std::find_if(exact_.begin(), exact_.end(), [&](const auto& e) { return e.first == t; });
            if (it == exact_.end())
                exact_.emplace_back(t, 1);
            else
                ++it->second;
        }
        size_t n = 0;
        // Costs one IsA test per distinct type instead of one per component. If Derived derives
        // from Base, 10 Base and 7 Derived components give 17 for Base and 7 for Derived.
        for (const auto& [t, count] : exact_)
            if (t->IsA(type)) n += count;
        return n;
    }

private:
    const GameObject& go_;
    size_t counted_ = 0;
    std::vector<std::pair<const TypeInfo*, size_t>> exact_;  ///< few: the distinct types seen
};

// ---- the builder ----

class Builder final : public LoadContext {
public:
    // Keeps a reference to the file name and a pointer to the root list; both must outlive the
    // builder.
    Builder(const std::string& file, FileKind kind, Roots* roots) : file_(file), kind_(kind), roots_(roots) {}

    const std::string& error() const { return error_; }
    // An empty message means no failure, so an error must never be reported with an empty text.
    bool failed() const { return !error_.empty(); }

    // LoadContext.
    void Error(const std::string& message) override {
        // The first message wins. A codec can therefore report the exact problem, and the general
        // "bad value" its caller adds afterwards is ignored.
        if (!error_.empty()) return;
        // A limit met in a file this one reads is the whole story, whatever failed on the way out.
        const std::string& limit = LoadLimits::Met();
        error_ = place_.Line(file_, limit.empty() ? message : limit);
    }
    void ResolveLater(const std::string& path, const TypeInfo& wanted,
                      std::function<void(Object*)> assign) override {
        // The place and the instance root are recorded now, because both have moved on by the time
        // ResolveAll comes to this entry.
        pending_.push_back({path, &wanted, std::move(assign), {}, place_.Text(), base_});
    }
    void ResolveRefLater(const std::string& path, const TypeInfo& wanted,
                         std::function<void(ObjectId)> assign) override {
        // As ResolveLater, but the callback sits in assignId. That is what marks the entry as able
        // to take the id of a prefab that is not loaded yet.
        pending_.push_back({path, &wanted, {}, std::move(assign), place_.Text(), base_});
    }
    std::shared_ptr<Asset> LoadAsset(const std::string& reference, const std::type_info& wanted) override {
        std::string why;
        std::shared_ptr<Asset> asset = Assets::Load(reference, why);
        if (!asset) {
            Error(fmt::format("cannot load {}: {}", reference, why));
            return nullptr;
        }
        const Asset& a = *asset;
        // A field that asks for plain Asset takes any kind. Otherwise the dynamic type must match
        // exactly, so an asset of a class derived from the wanted one is refused too.
        if (wanted != typeid(Asset) && typeid(a) != wanted) {
            Error(fmt::format("{} is not the kind of asset this field holds", reference));
            return nullptr;
        }
        return asset;
    }
    int LayerFromName(const std::string& name) override { return Project::Current().LayerOf(name); }
    uint32_t SceneReference(const std::string& path, const TypeInfo& wanted) override {
        // Refused here while place_ still stands at the field. A data asset is loaded with an
        // empty root list, so there would be nothing to look the path up in.
        if (kind_ == FileKind::DataAsset) {
            Error("a data asset cannot refer to scene objects");
            return 0;
        }
        return LoadContext::SceneReference(path, wanted);
    }
    bool ResolvesScenePaths() const override { return kind_ == FileKind::Scene; }
    void EnterField(const std::string& name) override { place_.EnterField(name); }
    void EnterIndex(size_t index) override { place_.EnterIndex(index); }
    void Leave() override { place_.Leave(); }

    // Scene documents: {"objects": [...]}.
    bool BuildSceneDoc(const SceneDocument& doc) {
        if (!doc.isObject) {
            Error("expected an object {\"objects\": [...]}");
            return false;
        }
        // A proper "objects" array arrives in doc.objects, so whatever is left in members is an
        // error: an unknown key, or "objects" with a value of another type. A document without the
        // key passes and gives a scene with no objects.
        for (const auto& [key, value] : doc.members) {
            if (key != "objects"sv) {
                Error(fmt::format("a scene has no field \"{}\"", key));
                return false;
            }
            place_.At("", ".objects");
            Error(detail::JsonTypeError("an array of objects", value));
            return false;
        }
        SiblingNames roots(*roots_);
        for (size_t i = 0; i < doc.objects.size(); ++i) {
            auto obj = BuildEntry(doc.objects[i], roots, "", "objects", i);
            if (!obj) return false;
            // Added only after it is built, so the count for the next root covers exactly the
            // roots before it.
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
        // The root list is still empty here, so the root's name counts as unseen and its path
        // carries no index.
        SiblingNames none(*roots_);
        std::unique_ptr<GameObject> root;
        if (doc.contains("prefab")) {
            // Declared outside the condition so that it stays entered through BuildObject below:
            // prefabs nested in the variant must count as deeper than the variant's own base.
            LoadLimits::Instance instance;
            Expansion variant;
            if (!ExpandInstance(SceneNodeFromJson(doc), none, "", nullptr, 0, instance, variant))
                return nullptr;
            // The caller gets the variant with its base already merged in, or the base's source
            // when nothing is overridden, so whoever uses source later need not know it was a
            // variant.
            source = variant.overridden ? variant.merged : variant.prefab->source();
            root = BuildObject(variant.Node(), none, "", true);
        } else {
            source = doc;
            root = BuildObject(SceneNodeFromJson(source), none, "", true);
        }
        if (!root) return nullptr;
        // ResolveAll searches *roots_, so the finished root is lent to that list and taken back
        // afterwards. If resolving fails it stays there and is freed with the list.
        roots_->push_back(std::move(root));
        if (!ResolveAll()) return nullptr;
        auto out = std::move(roots_->back());
        roots_->pop_back();
        return out;
    }

    // Writes straight into the caller's object. Fields the document does not name keep their
    // values, and after a failure those already read stay changed.
    bool LoadFieldsDoc(Object& target, const json& doc) {
        if (!doc.is_object()) {
            Error("expected an object of fields");
            return false;
        }
        const TypeInfo& type = target.GetType();
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            // "type" says what kind of asset the document holds and is not a field of the target.
            if (it.key() == "type"sv) continue;
            const FieldInfo* f = type.FindField(it.key());
            if (!f) {
                Error(fmt::format("{} has no field \"{}\"", type.name(), it.key()));
                return false;
            }
            place_.SetField(it.key());
            if (!f->codec->Load(f->Get(static_cast<void*>(&target)), it.value(), *this)) {
                Error("bad value");
                return false;
            }
            place_.ClearField();
        }
        return ResolveAll();
    }

private:
    // Exactly one of assign and assignId is set; ResolveAll tests assignId to tell which.
    struct Pending {
        std::string path;
        const TypeInfo* wanted;
        std::function<void(Object*)> assign;
        std::function<void(ObjectId)> assignId;  ///< a Ref field: it may take a deferred id
        std::string location;
        GameObject* base;  ///< root of the prefab instance the field belongs to; null in a scene
    };

    // The path of the next object of a list of siblings: "Parent/Name", or "Parent/Name[n]" when n
    // siblings of that name come before it.
    static std::string ObjectPath(const std::string& parentPath, const std::string& name,
                                  SiblingNames& siblings) {
        // Must run before the object joins its siblings, or it would count itself. The first
        // "Coin" under "Level" gets 0 and the path "Level/Coin"; the third gets 2 and
        // "Level/Coin[2]".
        const size_t seen = siblings.Count(name);
        return JoinPath(parentPath, seen ? fmt::format("{}[{}]", name, seen) : name);
    }

    // Returns nullptr_t so that a function returning a unique_ptr can report and leave in one
    // statement.
    std::nullptr_t Fail(const std::string& message) {
        Error(message);
        return nullptr;
    }

    // ---- objects and components ----

    std::unique_ptr<GameObject> BuildEntry(const SceneEntryDoc& entry, SiblingNames& siblings,
                                           const std::string& parentPath, const char* arrayName,
                                           size_t index) {
        // An entry that is no object has no name to build a path from, so the error names it by
        // its position in the array instead.
        if (!entry.node) {
            place_.At(parentPath, fmt::format(".{}[{}]", arrayName, index));
            return Fail(detail::JsonTypeError("an object", entry.raw));
        }
        // The mere presence of "prefab" makes the entry an instance; from there on different keys
        // are allowed than for a plain object.
        if (entry.node->Find("prefab")) {
            // The instance counts as nested until its copy is built, nested instances included.
            LoadLimits::Instance instance;
            // Has to live until BuildObject returns: Node() refers either to the merged node held
            // in here or to the skeleton of the prefab this keeps alive.
            Expansion copy;
            if (!ExpandInstance(*entry.node, siblings, parentPath, arrayName, index, instance, copy))
                return nullptr;
            return BuildObject(copy.Node(), siblings, parentPath, true);
        }
        return BuildObject(*entry.node, siblings, parentPath, false);
    }

    std::unique_ptr<GameObject> BuildObject(const SceneNodeDoc& node, SiblingNames& siblings,
                                            const std::string& parentPath, bool instanceRoot) {
        std::string name = "GameObject";
        if (const json* n = node.Find("name")) {
            if (!n->is_string()) {
                // The name is the faulty part, so "?" stands in for it in the path.
                place_.At(JoinPath(parentPath, "?"), ".name");
                return Fail(detail::JsonTypeError("a name", *n));
            }
            name = n->get<std::string>();
        }
        const std::string path = ObjectPath(parentPath, name, siblings);
        place_.At(path);
        LoadLimits::Level level;
        // Level is held until this call returns, children included, and so bounds how deep the
        // recursion goes; Make counts the object itself against the total.
        if (!level.Enter() || !LoadLimits::Make(1)) return Fail(LoadLimits::Met());
        auto go = std::make_unique<GameObject>(name);
        GameObject* savedBase = base_;
        // References inside an instance are looked up from that instance's own root. A nested
        // instance replaces the base for its subtree only, and the saved one comes back at the
        // end. Failing returns skip the restore, since any failure ends the whole build.
        if (instanceRoot) base_ = go.get();

        for (const auto& [key, v] : node.members) {
            place_.SetField(key);
            if (key == "name"sv) continue;
            if (key == "tag"sv) {
                if (!v.is_string()) return Fail(detail::JsonTypeError("a tag", v));
                if (!Project::Current().HasTag(v.get_ref<const std::string&>()))
                    return Fail(fmt::format("unknown tag \"{}\"", v.get<std::string>()));
                go->tag = v.get<std::string>();
            } else if (key == "layer"sv) {
                int layer = -1;
                if (v.is_string()) {
                    // A name the project does not know comes back negative.
                    layer = Project::Current().LayerOf(v.get_ref<const std::string&>());
                    if (layer < 0) return Fail(fmt::format("unknown layer \"{}\"", v.get<std::string>()));
                } else if (v.is_number_integer()) {
                    // Only JSON integers get here; 3.0 is a float to the parser and falls through
                    // to the type error.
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
                // A real array was split off into node.components, so the key is among the members
                // only when its value is something else. The same goes for "children" below.
                return Fail(detail::JsonTypeError("an array of components", v));
            } else if (key == "children"sv) {
                return Fail(detail::JsonTypeError("an array of objects", v));
            } else {
                // The message names the unknown key itself, so the place goes back to the object
                // without a field.
                place_.At(path);
                return Fail(fmt::format("an object has no field \"{}\"", key));
            }
        }
        // Components before children, whatever order the keys were written in.
        ComponentTypes types(*go);
        for (size_t i = 0; i < node.components.size(); ++i)
            if (!LoadComponent(*go, types, path, node.components[i], i)) return nullptr;
        // Watches the new object's own child list, which AttachChild extends after each child, so
        // every child is counted before the next one's path is made.
        SiblingNames children(go->children());
        for (size_t i = 0; i < node.children.size(); ++i) {
            auto child = BuildEntry(node.children[i], children, path, "children", i);
            if (!child) return nullptr;
            LifecycleAccess::AttachChild(*go, std::move(child));
        }
        base_ = savedBase;
        return go;
    }

    // Parts that are not written keep the values the new Transform came with, and the order of the
    // keys does not matter.
    bool LoadTransform(GameObject& go, const json& v) {
        if (!v.is_object()) {
            Error(detail::JsonTypeError("an object {position, rotation, scale}", v));
            return false;
        }
        Transform& t = *go.transform();
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            // Checked before the place moves to the key, so an unknown one is reported at
            // "transform" as a whole.
            if (key != "position"sv && key != "rotation"sv && key != "scale"sv) {
                place_.SetField("transform");
                Error(fmt::format("a transform has no field \"{}\"", key));
                return false;
            }
            place_.SetField("transform", key);
            Vector3 value;
            const char* what = key == "rotation"sv ? "Euler angles [x, y, z]" : "[x, y, z]";
            // Fills three floats from x onwards, which relies on x, y and z lying next to each
            // other in Vector3.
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

    bool LoadComponent(GameObject& go, ComponentTypes& types, const std::string& path,
                       const SceneComponentDoc& c, size_t index) {
        // Names the component by its index, for errors met before its type is known.
        auto here = [&] { place_.At(path, fmt::format(".components[{}]", index)); };
        place_.At(path);
        if (!c.isObject) {
            here();
            Error(detail::JsonTypeError("a component {\"type\": ...}", c.raw));
            return false;
        }
        const json* typeValue = nullptr;
        // "type" may stand anywhere among the members, so it is looked for first; no field can be
        // read before the component exists.
        for (const auto& [key, value] : c.members)
            if (key == "type"sv) typeValue = &value;
        if (!typeValue || !typeValue->is_string()) {
            here();
            Error("a component needs its \"type\"");
            return false;
        }
        const std::string& typeName = typeValue->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        // The registry holds more than components, so a known name that is no Component is
        // reported just like an unknown one.
        if (!type || !type->isObject() || !type->IsA(Component::StaticType())) {
            Error(fmt::format("unknown component type \"{}\"", typeName));
            return false;
        }
        // Tested ahead of create, so that a Transform gets the message saying where it belongs.
        if (type == &Transform::StaticType()) {
            Error("the Transform is written as the object's \"transform\"");
            return false;
        }
        if (!type->create) {
            Error(fmt::format("{} cannot be added to an object", typeName));
            return false;
        }
        // Components draw on the same count as objects: an object with three components uses four.
        if (!LoadLimits::Make(1)) {
            Error(LoadLimits::Met());
            return false;
        }
        // Counted before the component is added, so the number is how many of its type precede it,
        // 0 for the first.
        place_.SetComponent(typeName, types.Count(*type));
        Component* comp = go.AddComponent(type->create());
        // Converted to Object* before void*, because field access expects the address of the
        // Object part, as LoadFieldsDoc passes it, and a Component pointer need not hold the same
        // address.
        void* owner = static_cast<void*>(static_cast<Object*>(comp));
        FieldTable& fields = FieldsOf(*type);
        for (const auto& [key, value] : c.members) {
            if (key == "type"sv) continue;
            const FieldInfo* f = fields.Find(key);
            if (!f) {
                place_.ClearField();
                Error(fmt::format("{} has no field \"{}\"", typeName, key));
                return false;
            }
            place_.SetField(key);
            // References read here are only queued, so their fields are not filled in until
            // ResolveAll has run.
            if (!f->codec->Load(f->Get(owner), value, *this)) {
                Error("bad value");
                return false;
            }
        }
        place_.At(path);
        return true;
    }

    // ---- prefab instances ----

    /// What an instance entry {"prefab": ..., "overrides": ...} builds.
    struct Expansion {
        // Shared ownership keeps the skeleton that Node() may return alive while the copy is being
        // built.
        std::shared_ptr<Prefab> prefab;
        bool overridden = false;
        json merged;        ///< with overrides: the prefab's source with them applied
        SceneNodeDoc node;  ///< `merged` as the builder reads it
        /// Without overrides a copy is built from the prefab's own skeleton, copied nowhere.
        const SceneNodeDoc& Node() const { return overridden ? node : prefab->sourceNode(); }
    };

    /// Reads an instance entry into `out`. `arrayName` is "objects" or "children", null for the root
    /// of a prefab file; `instance` is entered for the prefab.
    bool ExpandInstance(const SceneNodeDoc& node, SiblingNames& siblings, const std::string& parentPath,
                        const char* arrayName, size_t index, LoadLimits::Instance& instance, Expansion& out) {
        if (arrayName)
            place_.At(parentPath, fmt::format(".{}[{}]", arrayName, index));
        else
            place_.At(parentPath);
        // Both arrays are kept apart from the members, so the loop over the members below would
        // not notice them.
        if (node.hasComponents || node.hasChildren) {
            Error(fmt::format("a prefab instance has no field \"{}\" (object fields go in \"overrides\")",
                              node.hasComponents ? "components" : "children"));
            return false;
        }
        std::string prefabPath;
        std::vector<const json*> overrides;
        for (const auto& [key, v] : node.members) {
            if (key == "prefab"sv) {
                if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
                    place_.Push(".prefab");
                    Error(detail::JsonTypeError("a prefab path", v));
                    return false;
                }
                prefabPath = v.get<std::string>();
            } else if (key == "overrides"sv) {
                if (v.is_object()) {
                    // Pointers into the document, not copies. One object counts as a list of one,
                    // and an array is applied in its order.
                    overrides.push_back(&v);
                } else if (v.is_array()) {
                    for (const auto& o : v) overrides.push_back(&o);
                } else {
                    place_.Push(".overrides");
                    Error(detail::JsonTypeError("an object of overrides", v));
                    return false;
                }
            } else {
                Error(fmt::format("a prefab instance has no field \"{}\" (object fields go in \"overrides\")",
                                  key));
                return false;
            }
        }
        place_.Push(".prefab");
        // Entered before the load, because loading may build a file with instances of its own; a
        // chain that goes too deep is refused here before the next file is opened. prefabPath is
        // not empty by now, as both callers come here only for a node that has "prefab".
        if (!instance.Enter(prefabPath)) {
            Error(LoadLimits::Met());
            return false;
        }
        std::string why;
        out.prefab = Prefab::Load(prefabPath, why);
        if (!out.prefab) {
            Error(fmt::format("cannot load prefab \"{}\": {}", prefabPath, why));
            return false;
        }
        // The copy's name: the last override that names it, else the prefab root's.
        std::string name = out.prefab->root()->name;
        // Worked out ahead of the merge so that an error inside an override can already name the
        // copy by the path it will have.
        for (const json* ov : overrides)
            if (ov->is_object())
                if (auto n = ov->find("name"); n != ov->end() && n->is_string()) name = n->get<std::string>();
        place_.At(ObjectPath(parentPath, name, siblings), ".overrides");
        // An absent "overrides" and an empty array both end here and share the prefab's skeleton.
        // An empty object {} still counts as one override and takes the copying way below.
        if (overrides.empty()) return true;
        out.overridden = true;
        // A copy of the source: the overrides change this instance alone, while the loaded prefab
        // serves its other instances unchanged.
        out.merged = out.prefab->source();
        for (const json* ov : overrides)
            if (!ApplyPrefabOverride(out.merged, *ov, prefabPath, why)) {
                Error(why);
                return false;
            }
        // Made after the last override, since it has to reflect the finished merge; each override
        // works on the result of those before it.
        out.node = SceneNodeFromJson(out.merged);
        return true;
    }

    // ---- references ----

    bool ResolveAll() {
        // Every object of the file exists now: the lists of siblings stay as they are.
        PathResolver resolver(*roots_);
        for (auto& p : pending_) {
            // Errors from here on are reported where the reference was written, not where the
            // builder last stood.
            place_.Pin(p.location);
            std::string why;
            if (p.assignId) {
                // Three outcomes: an id settles the entry, a null id with a reason fails the load,
                // and a null id without one means the path is not of the deferrable kind and is
                // resolved below.
                if (ObjectId id = DeferredPrefabRoot(p, why); !id.IsNull()) {
                    p.assignId(id);
                    continue;
                }
                if (!why.empty()) {
                    Error(why);
                    return false;
                }
            }
            Object* o = ResolveOne(resolver, p, why);
            // Null without a reason is a reference that may be absent: nothing is assigned and the
            // field keeps the value it had.
            if (!o && !why.empty()) {
                Error(why);
                return false;
            }
            if (o) {
                if (p.assignId)
                    p.assignId(o->objectId());
                else
                    p.assign(o);
            }
            // The callback itself may have reported an error, for instance on an object it cannot
            // take.
            if (failed()) return false;
        }
        place_.Unpin();
        pending_.clear();
        return true;
    }

    // A scene's reference to a whole prefab ("prefab:courses/jungle/level03" in a GameObject field)
    // does not build the template: it takes an id that loads it on first use. A level scene names
    // every course and plays one. The file must exist now; a template that then fails to build is
    // logged when used and reads null. Prefab and data files resolve their references at once.
    ObjectId DeferredPrefabRoot(const Pending& p, std::string& why) {
        if (kind_ != FileKind::Scene || p.wanted != &GameObject::StaticType()) return {};
        std::string_view path = p.path;
        // A path with "#" picks a component, which needs the built template, so only a path to the
        // whole prefab is put off: "prefab:a/b" may wait, "prefab:a/b#Door" may not.
        if (!StartsWith(path, kPrefabPrefix) || path.find('#') != std::string_view::npos) return {};
        const std::string prefabPath(path.substr(kPrefabPrefix.size()));
        std::string err;
        ObjectId id = Prefab::LoadOnUse(prefabPath, err);
        if (id.IsNull()) why = fmt::format("cannot load prefab \"{}\": {}", prefabPath, err);
        return id;
    }

    Object* ResolveOne(PathResolver& resolver, const Pending& p, std::string& why) {
        std::string_view path = p.path;
        if (StartsWith(path, kPrefabPrefix)) {
            std::string_view rest = path.substr(kPrefabPrefix.size());
            size_t hash = rest.find('#');
            // Without a "#" hash is npos and substr takes the whole rest.
            // "prefab:ui/panel#Button[1]" gives "ui/panel" here and the selector "Button[1]"
            // below.
            std::string prefabPath(rest.substr(0, hash));
            std::string err;
            auto prefab = Prefab::Load(prefabPath, err);
            if (!prefab) {
                why = fmt::format("cannot load prefab \"{}\": {}", prefabPath, err);
                return nullptr;
            }
            bool hasComponent = hash != std::string_view::npos;
            // The selector is cut only when there is a "#": npos + 1 wraps to 0, which would pass
            // the prefab's path off as a component.
            return PathResolver::SelectComponent(prefab->root(), hasComponent,
                                                 hasComponent ? rest.substr(hash + 1) : "", *p.wanted, path,
                                                 why);
        }
        // Comes after the prefab case, the one form a data asset may use.
        if (kind_ == FileKind::DataAsset) {
            why = fmt::format("a data asset refers only to prefabs (\"prefab:<path>\"), not \"{}\"", path);
            return nullptr;
        }
        if (StartsWith(path, kScenePrefix)) {
            // Optional by design: absent from this scene reads null.
            std::string ignored;
            // Starts from the scene's roots even for a field inside a prefab instance, hence the
            // null base. The reason is thrown away so that ResolveAll sees an absent object rather
            // than a failure.
            return resolver.Select(nullptr, path.substr(kScenePrefix.size()), *p.wanted, ignored);
        }
        // Unlike the "scene:" form, a bare path must be found: the reason lands in why and fails
        // the load.
        return resolver.Select(p.base, path, *p.wanted, why);
    }

    const std::string& file_;
    FileKind kind_;
    Roots* roots_;
    std::string error_;
    ErrorPlace place_;
    std::deque<Pending> pending_;  ///< a deque: thousands of entries, never moved once made
    // Non-null while the builder is inside a prefab instance or a prefab file; each queued
    // reference takes a copy.
    GameObject* base_ = nullptr;
};

}  // namespace

// Leaves error untouched on success. On failure it is set to one line that names the file and the
// problem, and doc should not be used.
bool SceneLoader::ParseFile(const std::string& text, const std::string& file, json& doc, std::string& error) {
    JsonProblem problem;
    if (ParseStrictJson(text, doc, problem)) return true;
    error = SceneProblemLine(file, problem, doc);
    return false;
}

bool SceneLoader::ParseScene(const std::string& text, const std::string& file, SceneDocument& doc,
                             std::string& error) {
    JsonProblem problem;
    if (ParseSceneDocument(text, doc, problem)) return true;
    error = SceneProblemLine(file, problem, doc);
    return false;
}

bool SceneLoader::BuildScene(const SceneDocument& doc, const std::string& file, Roots& roots,
                             std::string& error) {
    // Declared first and so destroyed last: when a build fails, the objects in built are freed
    // while the callbacks are still off.
    SuspendCallbacks suspend;
    LoadLimits::Load load;
    Roots built;
    Builder b(file, FileKind::Scene, &built);
    if (!b.BuildSceneDoc(doc)) {
        error = b.error();
        return false;
    }
    // The caller's list is touched only after complete success, and the new roots go behind those
    // it already holds.
    for (auto& r : built) roots.push_back(std::move(r));
    return true;
}

bool SceneLoader::BuildScene(const json& doc, const std::string& file, Roots& roots, std::string& error) {
    // Goes through the same document form as parsed text, so both ways in obey the same rules and
    // give the same errors.
    return BuildScene(SceneDocumentFromJson(doc), file, roots, error);
}

// Hands the finished root to the caller, or null with error set. source is written before the
// objects are built, so it may hold a value even when the result is null.
std::unique_ptr<GameObject> SceneLoader::BuildPrefab(const json& doc, const std::string& file, json& source,
                                                     std::string& error) {
    SuspendCallbacks suspend;
    LoadLimits::Load load;
    Roots built;
    Builder b(file, FileKind::Prefab, &built);
    auto root = b.BuildPrefabDoc(doc, source);
    if (!root) error = b.error();
    return root;
}

bool SceneLoader::LoadFields(Object& target, const json& doc, const std::string& file, std::string& error) {
    LoadLimits::Load load;
    // Stays empty, as a data asset has no objects. Nothing is built into a scene here, which is
    // why the callbacks are not suspended as in the two builds above.
    Roots none;
    Builder b(file, FileKind::DataAsset, &none);
    if (!b.LoadFieldsDoc(target, doc)) {
        error = b.error();
        return false;
    }
    return true;
}

// Looks a path up from the roots of a scene that already stands. The reason for a failure is
// dropped, so the caller learns only that the result is null.
Object* SceneLoader::ResolveInScene(Scene& scene, const std::string& path, const TypeInfo& wanted) {
    std::string why;
    return PathResolver(scene.roots(), false).Select(nullptr, path, wanted, why);
}

}  // namespace sling
