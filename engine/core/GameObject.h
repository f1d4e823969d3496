// A scene object: a name, a tag, a layer, an active flag, a Transform and components. It owns its
// components and its children; everything else refers to it through Ref<GameObject>.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace sling {

class Scene;

class GameObject final : public Object {
    SLING_TYPE(GameObject, Object)
public:
    /// Use GameObject::Create (a live object in the active scene) or the scene loader instead.
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    /// A new active object with a Transform, a root of the active scene (the original engine's
    /// `new GameObject(name)`).
    static GameObject* Create(std::string name = "GameObject");

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    std::string DebugName() const override;

    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    /// Activation runs Awake (first time) and OnEnable on the objects that become active, and
    /// OnDisable on those that stop being active; their coroutines stop.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    /// The scene that holds the object (null for a prefab's inert template).
    Scene* scene() const;
    /// Part of a prefab template: never awake, updated, rendered or simulated.
    bool isPrefab() const;

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T())));
    }
    /// Attaches a component; it is awoken and enabled at once when the object is live and active.
    Component* AddComponent(std::unique_ptr<Component> c);
    Component* AddComponent(const TypeInfo& type);

    /// First component of type T, enabled or not.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// Self first, then children depth-first; skips inactive objects unless asked. Disabled
    /// components on active objects are found.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// Self, then the ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* parent() const { return parent_; }

    /// First active object with this name in the loaded scenes (a "a/b" path walks children).
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    static void Reflect(TypeBuilder<GameObject>&) {}

private:
    friend class Transform;
    friend class Scene;
    friend struct LifecycleAccess;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }
    void SetActiveInHierarchyCached(bool parentActive);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  ///< set on roots and inherited by reading up the chain
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  ///< cached: activeSelf of self and every ancestor, and live
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

}  // namespace sling
