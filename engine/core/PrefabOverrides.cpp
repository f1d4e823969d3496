/*
 * Edits a prefab's JSON description in place, before objects are built from it.
 * ApplyPrefabOverride walks one override object key by key and hands component entries and child
 * paths to two helpers; the child helper calls it again for the child it reaches, so overrides can
 * nest. A path that meets another prefab instance stops there, and the remainder is stored on that
 * instance. The first error ends the work and leaves the edits made so far in the JSON.
 */
#include "engine/core/PrefabOverrides.h"

#include <fmt/format.h>

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneLoaderPaths.h"

namespace sling {
namespace {

using namespace std::string_view_literals;

using json = nlohmann::json;

bool Refuse(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// Adds an override to a prefab instance entry ({"prefab": ..., "overrides": ...}) after its own.
void PushOverride(json& instance, json add) {
    // Missing overrides come back as null and a single object is wrapped in an array, so the new
    // one can go last. EntryName lets the last name win.
    json& ov = instance["overrides"];
    if (ov.is_null())
        ov = json::array();
    else if (ov.is_object())
        ov = json::array({ov});
    ov.push_back(std::move(add));
}

// "Type" or "Type[n]": the n-th component of exactly that type.
bool OverrideComponent(json& obj, const std::string& key, const json& fields, const std::string& prefab,
                       std::string& error) {
    PathStep step;
    json* target = nullptr;
    if (ParsePathStep(key, step) && obj.contains("components") && obj["components"].is_array()) {
        // Only components of the wanted type are counted: with index 1, the first match raises
        // `seen` and the second becomes the target.
        size_t seen = 0;
        for (auto& c : obj["components"])
            if (c.is_object() && c.contains("type") && c["type"] == step.name) {
                if (seen == step.index) {
                    target = &c;
                    break;
                }
                ++seen;
            }
    }
    if (!target) return Refuse(error, fmt::format("prefab \"{}\" has no component \"{}\" here", prefab, key));
    if (!fields.is_object()) return Refuse(error, detail::JsonTypeError("an object of fields", fields));
    for (auto f = fields.begin(); f != fields.end(); ++f) {
        if (f.key() == "type"sv) return Refuse(error, "an override cannot change a component's type");
        (*target)[f.key()] = f.value();
    }
    return true;
}

// A child path as in references, from the object the override applies to.
bool OverrideChild(json& obj, const std::string& childPath, const json& sub, const std::string& prefab,
                   std::string& error) {
    json* node = &obj;
    size_t pos = 0;
    // Each turn takes one step of the path: "Body/Arm" finds Body among the children of `obj`,
    // then Arm among Body's.
    for (;;) {
        const size_t slash = childPath.find('/', pos);
        const std::string_view seg =
            std::string_view(childPath).substr(pos, slash == std::string::npos ? slash : slash - pos);
        PathStep step;
        json* found = nullptr;
        if (ParsePathStep(seg, step) && node->contains("children") && (*node)["children"].is_array()) {
            size_t seen = 0;
            // EntryName may load another prefab here, since an instance whose overrides give no
            // name goes by its prefab's root.
            for (auto& c : (*node)["children"])
                if (EntryName(c) == step.name) {
                    if (seen == step.index) {
                        found = &c;
                        break;
                    }
                    ++seen;
                }
        }
        if (!found) return Refuse(error, fmt::format("prefab \"{}\" has no child \"{}\"", prefab, childPath));
        std::string rest = slash == std::string::npos ? std::string() : childPath.substr(slash + 1);
        // An instance's own children come from its prefab's file, not from this JSON, so the walk
        // cannot go on. If Stand is an instance, "Stand/Coin" with {"active": false} is stored on
        // it as {"children": {"Coin": {"active": false}}}; whether Coin exists is not checked
        // here.
        if (found->contains("prefab")) {
            // A nested prefab instance takes the rest of the override as one of its own.
            PushOverride(*found, rest.empty() ? sub : json{{"children", json{{rest, sub}}}});
            return true;
        }
        if (rest.empty()) return ApplyPrefabOverride(*found, sub, prefab, error);
        node = found;
        pos = slash + 1;
    }
}

}  // namespace

bool ApplyPrefabOverride(json& obj, const json& ov, const std::string& prefab, std::string& error) {
    if (!ov.is_object()) return Refuse(error, detail::JsonTypeError("an object of overrides", ov));
    // nlohmann::json keeps its keys sorted, so addChildren and addComponents run before children
    // and components: an override can also address what it adds itself.
    for (auto it = ov.begin(); it != ov.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "name"sv || key == "tag"sv || key == "layer"sv || key == "active"sv) {
            obj[key] = v;
        } else if (key == "transform"sv) {
            if (!v.is_object())
                return Refuse(error, detail::JsonTypeError("an object {position, rotation, scale}", v));
            // Merged field by field: overriding position alone leaves rotation and scale as they
            // were.
            json& t = obj["transform"];
            if (!t.is_object()) t = json::object();
            for (auto f = v.begin(); f != v.end(); ++f) t[f.key()] = f.value();
        } else if (key == "components"sv) {
            if (!v.is_object())
                return Refuse(error, detail::JsonTypeError("an object of \"Type\": {fields}", v));
            for (auto c = v.begin(); c != v.end(); ++c)
                if (!OverrideComponent(obj, c.key(), c.value(), prefab, error)) return false;
        } else if (key == "children"sv) {
            if (!v.is_object())
                return Refuse(error, detail::JsonTypeError("an object of \"path\": {overrides}", v));
            for (auto c = v.begin(); c != v.end(); ++c)
                if (!OverrideChild(obj, c.key(), c.value(), prefab, error)) return false;
        } else if (key == "addComponents"sv || key == "addChildren"sv) {
            if (!v.is_array()) return Refuse(error, detail::JsonTypeError("an array", v));
            json& list = obj[key == "addComponents"sv ? "components" : "children"];
            // New entries go to the end, so the indexes of the prefab's own components and
            // children do not shift.
            if (!list.is_array()) list = json::array();
            for (const auto& e : v) list.push_back(e);
        } else {
            return Refuse(error, fmt::format("an override has no field \"{}\"", key));
        }
    }
    return true;
}

std::string EntryName(const json& node) {
    if (!node.is_object()) return {};
    if (node.contains("prefab")) {
        // Used when there are no overrides, since operator[] on a const json must not be given a
        // missing key.
        static const json kNone;
        const json& ov = node.contains("overrides") ? node["overrides"] : kNone;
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
        // The reason for a failed load is dropped here; the caller gets just the empty name.
        std::string why;
        auto prefab = Prefab::Load(p.get<std::string>(), why);
        return prefab ? prefab->root()->name : std::string();
    }
    auto it = node.find("name");
    return it != node.end() && it->is_string() ? it->get<std::string>() : "GameObject";
}

}  // namespace sling
