/*
 * Keeps one process-wide list of enabled canvases and derives the drawing order from it, and
 * separately folds the canvas groups above an object into one state. OnEnable and OnDisable
 * maintain the list, and RootCanvasesInDrawOrder prunes, filters and sorts it afresh on each call,
 * so changes to sortingOrder or the hierarchy need no notification. GroupStateOf does not use the
 * list; it walks the parents each time.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Screen.h"
#include "engine/ui/UIFind.h"

namespace sling {
namespace {

std::vector<Ref<Canvas>>& Registered() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}

/// Where an object stands in the hierarchy: its scene's position among the loaded scenes, then
/// the sibling index of each object on the way down.
std::vector<int> HierarchyKey(const GameObject* g) {
    std::vector<int> key;
    for (const GameObject* o = g; o; o = o->parent()) key.push_back(o->transform()->GetSiblingIndex());
    int sceneIndex = 0;
    if (Runtime* rt = Runtime::TryCurrent()) {
        auto scenes = rt->loadedScenes();
        auto it = std::find(scenes.begin(), scenes.end(), g->scene());
        // The persistent scene is not always listed; it sorts after the others.
        sceneIndex =
            it == scenes.end() ? static_cast<int>(scenes.size()) : static_cast<int>(it - scenes.begin());
    }
    // The walk ran from the object upwards, so the scene goes in last and the reversal puts it
    // first. Sibling 0 under root 2 in scene 1 is collected as 0, 2, 1 and becomes 1, 2, 0.
    key.push_back(sceneIndex);
    std::reverse(key.begin(), key.end());
    return key;
}

}  // namespace

float Canvas::scaleFactor() const {
    return Screen::scale();
}

bool Canvas::isRootCanvas() const {
    for (GameObject* p = gameObject() ? gameObject()->parent() : nullptr; p; p = p->parent())
        if (FindOn<Canvas>(*p)) return false;
    return true;
}

void Canvas::OnEnable() {
    auto& r = Registered();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.emplace_back(this);
}

void Canvas::OnDisable() {
    auto& r = Registered();
    std::erase_if(r, [this](const Ref<Canvas>& c) { return c.Get() == this || !c; });
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    struct Entry {
        Canvas* canvas;
        std::vector<int> key;
    };
    std::vector<Entry> entries;
    auto& r = Registered();
    // Dead references must go first, because the loop below uses Get() without a null check.
    std::erase_if(r, [](const Ref<Canvas>& c) { return !c; });
    for (auto& ref : r) {
        Canvas* c = ref.Get();
        if (c->isActiveAndEnabled() && c->isRootCanvas() && !c->gameObject()->isPrefab())
            entries.push_back({c, HierarchyKey(c->gameObject())});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        // Vectors compare element by element and a prefix sorts first, so {0, 2} comes before {0,
        // 2, 0}.
        return a.key < b.key;
    });
    std::vector<Canvas*> out;
    out.reserve(entries.size());
    for (auto& e : entries) out.push_back(e.canvas);
    return out;
}

GroupState GroupStateOf(const GameObject* g) {
    GroupState s;
    for (const GameObject* o = g; o; o = o->parent()) {
        bool stop = false;
        for (auto& c : o->components()) {
            auto* cg = As<CanvasGroup>(c.get());
            if (!cg || !cg->enabled()) continue;
            s.alpha *= cg->alpha;
            s.interactable = s.interactable && cg->interactable;
            s.blocksRaycasts = s.blocksRaycasts && cg->blocksRaycasts;
            stop = stop || cg->ignoreParentGroups;
        }
        // Checked only after all components of the object, so several groups on one object all
        // count. With alpha 0.5 here and 0.5 on the parent the result is 0.25, or 0.5 when this
        // group ignores its parents.
        if (stop) break;
    }
    return s;
}

}  // namespace sling
