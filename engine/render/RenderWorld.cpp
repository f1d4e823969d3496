#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace sling {

namespace {
// Unordered lists with O(1) removal: each member remembers its slot.
template <class T>
void AddTo(std::vector<T*>& list, T* item, int& slot) {
    if (slot >= 0) return;
    slot = static_cast<int>(list.size());
    list.push_back(item);
}
template <class T>
void RemoveFrom(std::vector<T*>& list, const void* item, int& slot) {
    // Compared as addresses: a renderer leaves from its base destructor, when it is no longer a T.
    if (slot < 0 || slot >= static_cast<int>(list.size()) || static_cast<const void*>(list[slot]) != item) {
        slot = -1;
        return;
    }
    list[slot] = list.back();
    list[slot]->renderSlot = slot;
    list.pop_back();
    slot = -1;
}
}  // namespace

RenderWorld& RenderWorld::Get() {
    static RenderWorld world;
    return world;
}

void RenderWorld::Add(Renderer* r) {
    // The list is chosen once, while the full type is known (a base destructor cannot cast down).
    if (r->renderSlot >= 0) return;
    if (auto* m = dynamic_cast<MeshRenderer*>(r))
        r->renderList = 0, AddTo(meshes, m, r->renderSlot);
    else if (auto* k = dynamic_cast<SkinnedMeshRenderer*>(r))
        r->renderList = 1, AddTo(skinned, k, r->renderSlot);
    else if (auto* s = dynamic_cast<SpriteRenderer*>(r))
        r->renderList = 2, AddTo(sprites, s, r->renderSlot);
    else if (auto* l = dynamic_cast<LineRenderer*>(r))
        r->renderList = 3, AddTo(lines, l, r->renderSlot);
}

void RenderWorld::Remove(Renderer* r) {
    if (r->renderSlot < 0) return;
    const void* item = r;
    switch (r->renderList) {
        case 0: RemoveFrom(meshes, item, r->renderSlot); break;
        case 1: RemoveFrom(skinned, item, r->renderSlot); break;
        case 2: RemoveFrom(sprites, item, r->renderSlot); break;
        case 3: RemoveFrom(lines, item, r->renderSlot); break;
        default: break;
    }
    r->renderSlot = -1;
}

void RenderWorld::Add(ParticleSystem* p) {
    AddTo(particles, p, p->renderSlot);
}
void RenderWorld::Remove(ParticleSystem* p) {
    RemoveFrom(particles, p, p->renderSlot);
}

}  // namespace sling
