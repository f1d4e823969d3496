/*
 * Turns a scene path and a wanted type into a small token, and a token back into an object of a
 * given scene. Register stores the pair in one function-local table, which also holds the
 * installed resolver. Resolve looks the pair up, runs that resolver, or ResolvePath when none is
 * set, and checks the type of what comes back. Entries are not removed, so a token keeps its
 * meaning while the program runs.
 */
#include "engine/core/SceneRefs.h"

#include <cstdlib>
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace sling {
namespace {

struct SceneRefState {
    std::vector<SceneRefInfo> infos{SceneRefInfo{"", nullptr}};  // token 0 is "none"
    std::map<std::pair<std::string, const TypeInfo*>, uint32_t> tokens;
    SceneRefs::Resolver resolver;
};

SceneRefState& State() {
    static SceneRefState state;
    return state;
}

// "Name" or "Name[n]": the n-th sibling of that name (0-based).
GameObject* FindNamed(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view part) {
    // Without an index the first match is wanted. In "Wheel[2]" the bracket is at 5 and the length
    // is 8, so one character from position 6 is read and the third Wheel is returned. The copy to
    // std::string gives atoi the terminator a view lacks.
    int wantedIndex = 0;
    if (size_t open = part.find('['); open != std::string_view::npos && part.back() == ']') {
        wantedIndex = std::atoi(std::string(part.substr(open + 1, part.size() - open - 2)).c_str());
        part = part.substr(0, open);
    }
    int seen = 0;
    for (auto& g : list)
        if (g->name == part && seen++ == wantedIndex) return g.get();
    return nullptr;
}

}  // namespace

uint32_t SceneRefs::Register(const std::string& path, const TypeInfo& wanted) {
    SceneRefState& s = State();
    // The type counts by address, so the same path wanted as another type gets a token of its own.
    auto key = std::make_pair(path, &wanted);
    if (auto it = s.tokens.find(key); it != s.tokens.end()) return it->second;
    uint32_t token = static_cast<uint32_t>(s.infos.size());
    s.infos.push_back({path, &wanted});
    s.tokens.emplace(std::move(key), token);
    return token;
}

// The pointer leads into a growing vector, so it holds only until Register next adds an entry.
const SceneRefInfo* SceneRefs::Find(uint32_t token) {
    SceneRefState& s = State();
    return token > 0 && token < s.infos.size() ? &s.infos[token] : nullptr;
}

void SceneRefs::SetResolver(Resolver resolver) {
    State().resolver = std::move(resolver);
}

Object* SceneRefs::Resolve(uint32_t token, Scene* scene) {
    const SceneRefInfo* info = Find(token);
    if (!info || !scene) return nullptr;
    SceneRefState& s = State();
    Object* o = s.resolver ? s.resolver(*scene, info->path, *info->wanted)
                           : ResolvePath(*scene, info->path, *info->wanted);
    return o && o->GetType().IsA(*info->wanted) ? o : nullptr;
}

// "Canvas/Hud#Text[1]" splits at '#', walks from the roots to Canvas and then to its child Hud,
// and returns Hud's second Text component. A path with no object part gives null. With a selector
// `wanted` is not looked at here; Resolve checks it afterwards.
Object* SceneRefs::ResolvePath(Scene& scene, const std::string& path, const TypeInfo& wanted) {
    std::string_view rest = path;
    std::string_view selector;
    if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
        selector = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    GameObject* g = nullptr;
    const std::vector<std::unique_ptr<GameObject>>* list = &scene.roots();
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        g = FindNamed(*list, rest.substr(0, slash));
        if (!g) return nullptr;
        list = &g->children();
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    if (!g) return nullptr;
    if (selector.empty()) {
        if (wanted.IsA(GameObject::StaticType())) return g;
        if (wanted.IsA(Transform::StaticType())) return g->transform();
        return g->GetComponent(wanted);
    }
    int index = 0;
    if (size_t open = selector.find('['); open != std::string_view::npos && selector.back() == ']') {
        index = std::atoi(std::string(selector.substr(open + 1, selector.size() - open - 2)).c_str());
        selector = selector.substr(0, open);
    }
    int seen = 0;
    // The selector may name a base type: each component's type chain is climbed, and the break
    // keeps one component from counting twice.
    for (auto& c : g->components()) {
        for (const TypeInfo* t = &c->GetType(); t; t = t->base())
            if (t->name() == selector) {
                if (seen++ == index) return c.get();
                break;
            }
    }
    return nullptr;
}

}  // namespace sling
