/*
 * Turns a reference path such as "Canvas/Restart#Button[1]" into the built object or component it
 * names. Select splits off the part after '#', walks the object part one '/' segment at a time
 * through Find, and hands the object it reaches to SelectComponent, which checks it against the
 * wanted type. ParsePathStep reads object segments and component names alike, so "[n]" counts from
 * zero in both. A failed look-up gives null and a message in `why`; a successful one leaves `why`
 * untouched.
 */
#include "engine/core/SceneLoaderPaths.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace sling {

// The suffix counts only when digits fill brackets at the very end: "Coin[x]", "Coin[]" and "[12]"
// stay whole names with index 0. `out.name` is a view into `seg`, so the path's text must outlive
// the step.
bool ParsePathStep(std::string_view seg, PathStep& out) {
    out = {seg, 0};
    if (seg.size() >= 4 && seg.back() == ']') {
        const size_t open = seg.rfind('[');
        if (open != std::string_view::npos && open > 0 && open + 2 < seg.size()) {
            const std::string_view digits = seg.substr(open + 1, seg.size() - open - 2);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                size_t n = 0;
                auto read = std::from_chars(digits.data(), digits.data() + digits.size(), n);
                // More siblings than memory can hold: the step names nothing.
                if (read.ec != std::errc()) n = std::numeric_limits<size_t>::max();
                out = {seg.substr(0, open), n};
            }
        }
    }
    return !out.name.empty();
}

// An index is keyed by the list's address and its names are views into the objects' own, so
// renaming an object breaks it as much as changing the list. Siblings are pushed in list order,
// which makes step.index pick the same object on both routes.
GameObject* PathResolver::Find(const ObjectList& list, const PathStep& step) {
    // Below this many siblings a walk is cheaper than an index.
    constexpr size_t kIndexFrom = 16;
    if (indexed_ && list.size() > kIndexFrom) {
        auto [it, made] = indices_.try_emplace(&list);
        if (made)
            for (const auto& g : list) it->second[g->name].push_back(g.get());
        auto found = it->second.find(step.name);
        return found != it->second.end() && step.index < found->second.size() ? found->second[step.index]
                                                                              : nullptr;
    }
    size_t seen = 0;
    for (const auto& g : list)
        if (g->name == step.name) {
            if (seen == step.index) return g.get();
            ++seen;
        }
    return nullptr;
}

Object* PathResolver::SelectComponent(GameObject* obj, bool hasComponent, std::string_view componentPart,
                                      const TypeInfo& wanted, std::string_view path, std::string& why) {
    if (hasComponent) {
        PathStep step;
        if (!ParsePathStep(componentPart, step)) {
            why = fmt::format("bad reference \"{}\"", path);
            return nullptr;
        }
        const TypeInfo* type = TypeRegistry::Find(step.name);
        if (!type) {
            why = fmt::format("unknown component type \"{}\" in \"{}\"", step.name, path);
            return nullptr;
        }
        Component* found = nullptr;
        size_t seen = 0;
        // Subtypes use up numbers as well: "Type[1]" skips the first component that is a Type or
        // derives from it and takes the second, in component order.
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
        // A field of type Object takes whichever component was named; another field needs a match
        // by IsA, so "Car#AudioSource" for a Transform field ends in the message below.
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

Object* PathResolver::Select(GameObject* base, std::string_view path, const TypeInfo& wanted,
                             std::string& why) {
    std::string_view objectPart = path, componentPart;
    const size_t hash = path.find('#');
    const bool hasComponent = hash != std::string_view::npos;
    if (hasComponent) {
        objectPart = path.substr(0, hash);
        componentPart = path.substr(hash + 1);
    }
    GameObject* obj = nullptr;
    // With a base, "#Button" has an empty object part and means a component of the base itself.
    // Without one, "." gets no special meaning and is looked up as a name among the roots.
    if (base && (objectPart.empty() || objectPart == ".")) {
        obj = base;
    } else if (objectPart.empty()) {
        why = fmt::format("bad reference \"{}\"", path);
        return nullptr;
    } else {
        const ObjectList* list = base ? &base->children() : &roots_;
        size_t pos = 0;
        for (;;) {
            const size_t slash = objectPart.find('/', pos);
            const std::string_view seg =
                objectPart.substr(pos, slash == std::string_view::npos ? slash : slash - pos);
            PathStep step;
            // An empty segment is refused, not skipped, so "A//B" and "A/" are both bad
            // references.
            if (!ParsePathStep(seg, step)) {
                why = fmt::format("bad reference \"{}\"", path);
                return nullptr;
            }
            obj = Find(*list, step);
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

}  // namespace sling
