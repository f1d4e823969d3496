// Instantiate: a deep copy of a prefab or a live object. The copy is built detached (so nothing of
// it wakes early), every reflected field is copied with references into the source tree pointing
// at their copies and `scene:` references resolved in the scene the copy lands in; then it is put
// in place and, when active, awoken and enabled depth-first inside the call.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRefs.h"

namespace sling {
namespace {

class TreeCopy final : public CloneContext {
public:
    explicit TreeCopy(Scene* target) : target_(target) {}

    Object* Remap(Object* original) override {
        auto it = std::lower_bound(map_.begin(), map_.end(), original,
                                   [](const auto& entry, const Object* o) { return entry.first < o; });
        return it != map_.end() && it->first == original ? it->second : original;
    }

    ObjectId ResolveSceneReference(ObjectId pending) override {
        // A copy that stays a template keeps the reference for its own copies.
        if (!target_ || !target_->isLive()) return pending;
        Object* o = SceneRefs::Resolve(pending.generation, target_);
        return o ? o->objectId() : ObjectId{};
    }

    /// The detached copy of `src` and its subtree, fields not yet copied.
    std::unique_ptr<GameObject> Build(const GameObject& src) {
        auto g = std::make_unique<GameObject>(src.name);
        g->tag = src.tag;
        g->layer = src.layer;
        if (!src.activeSelf()) g->SetActive(false);  // detached: only the flag changes
        map_.emplace_back(&src, g.get());
        for (const auto& c : src.components()) {
            if (LifecycleAccess::IsDestroying(*c)) continue;
            Component* dst = nullptr;
            if (c.get() == src.transform()) {
                dst = g->transform();
            } else if (const TypeInfo& type = c->GetType(); type.create) {
                dst = g->AddComponent(type.create());
            } else {
                Log::Errorf("Instantiate: a {} cannot be copied ({})", type.name(), c->DebugName());
                continue;
            }
            map_.emplace_back(c.get(), dst);
            pairs_.emplace_back(c.get(), dst);
        }
        for (const auto& child : src.children())
            if (!LifecycleAccess::IsDestroying(*child->transform()))
                LifecycleAccess::AttachChild(*g, Build(*child));
        return g;
    }

    void CopyFields() {
        std::sort(map_.begin(), map_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [src, dst] : pairs_) {
            void* from = static_cast<Object*>(const_cast<Component*>(src));
            void* to = static_cast<Object*>(dst);
            src->GetType().ForEachField(
                [&](const FieldInfo& f) { f.codec->Copy(f.Get(to), f.Get(from), *this); });
        }
    }

private:
    Scene* target_;
    std::vector<std::pair<const Object*, Object*>> map_;  ///< source -> copy, sorted before lookups
    std::vector<std::pair<const Component*, Component*>> pairs_;
};

enum class Placement { KeepWorld, KeepLocal, At };

/// The copy's root; `counterpart`, when given, gets the copy of `wanted` (a component of the tree).
GameObject* Copy(const GameObject* original, Transform* parent, Placement placement, Vector3 position,
                 Quaternion rotation, const Component* wanted = nullptr,
                 Ref<Component>* counterpart = nullptr) {
    if (!original) throw NullReference("the object to instantiate is null");
    Runtime& rt = Runtime::Current();
    Scene* target = parent ? parent->gameObject()->scene() : rt.activeScene();
    if (!parent && !target) target = &rt.CreateScene("Untitled");

    TreeCopy copy(target);
    std::unique_ptr<GameObject> root = copy.Build(*original);
    copy.CopyFields();
    root->name = original->name + "(Clone)";
    if (counterpart)
        *counterpart =
            static_cast<Component*>(copy.Remap(const_cast<Object*>(static_cast<const Object*>(wanted))));

    const Transform* from = original->transform();
    Transform* t = root->transform();
    GameObject* placed = parent ? LifecycleAccess::AttachChild(*parent->gameObject(), std::move(root))
                                : target->AddRoot(std::move(root));
    switch (placement) {
        case Placement::KeepWorld: t->SetPositionAndRotation(from->position(), from->rotation()); break;
        case Placement::KeepLocal: break;  // the copied local pose, now relative to the new parent
        case Placement::At: t->SetPositionAndRotation(position, rotation); break;
    }

    Ref<GameObject> result(placed);
    if (!placed->isPrefab() && !LifecycleAccess::Suspended() && placed->activeInHierarchy())
        LifecycleAccess::ActivateTree(*placed);
    return result.Get();  // an Awake may have destroyed it at once
}

}  // namespace

GameObject* Instantiate(const GameObject* original) {
    return Copy(original, nullptr, Placement::KeepWorld, {}, {});
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return Copy(original, parent, worldPositionStays || !parent ? Placement::KeepWorld : Placement::KeepLocal,
                {}, {});
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return Copy(original, parent, Placement::At, position, rotation);
}

Component* InstantiateComponent(const Component* original, Transform* parent) {
    if (!original) throw NullReference("the object to instantiate is null");
    Ref<Component> counterpart;
    Copy(original->gameObject(), parent, parent ? Placement::KeepLocal : Placement::KeepWorld, {}, {},
         original, &counterpart);
    return counterpart.Get();
}

Component* InstantiateComponent(const Component* original, Vector3 position, Quaternion rotation,
                                Transform* parent) {
    if (!original) throw NullReference("the object to instantiate is null");
    Ref<Component> counterpart;
    Copy(original->gameObject(), parent, Placement::At, position, rotation, original, &counterpart);
    return counterpart.Get();
}

}  // namespace sling
