#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Dispatch.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace sling {

GameObject::GameObject(std::string n) : name(std::move(n)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of adding: each sees its parent intact.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string n) {
    Runtime& rt = Runtime::Current();
    Scene* scene = rt.activeScene();
    if (!scene) scene = &rt.CreateScene("Untitled");
    return scene->AddRoot(std::make_unique<GameObject>(std::move(n)));
}

std::string GameObject::DebugName() const {
    std::string path = name;
    for (const GameObject* p = parent_; p; p = p->parent_) path = p->name + "/" + path;
    return path;
}

Scene* GameObject::scene() const {
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g->scene_;
}

bool GameObject::isPrefab() const {
    Scene* s = scene();
    return !s || s->kind() == Scene::Kind::Prefab;
}

bool GameObject::activeInHierarchy() const { return activeInHierarchy_ && !isPrefab(); }

void GameObject::SetActiveInHierarchyCached(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& c : children_) c->SetActiveInHierarchyCached(activeInHierarchy_);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    SetActiveInHierarchyCached(parent_ ? parent_->activeInHierarchy_ : true);
    if (isPrefab() || LifecycleAccess::Suspended()) return;
    bool nowActive = activeInHierarchy();
    if (!wasActive && nowActive) LifecycleAccess::ActivateTree(*this);
    if (wasActive && !nowActive) LifecycleAccess::DeactivateTree(*this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (!isPrefab() && !LifecycleAccess::Suspended() && activeInHierarchy()) {
        Dispatch(raw, "Awake", [&] {
            raw->awoken_ = true;
            raw->Awake();
        });
        if (raw->IsEnabledSelf() && !raw->destroying_ && activeInHierarchy()) LifecycleAccess::Enable(*raw);
    }
    return raw;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    return AddComponent(type.create());
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (c->GetType().IsA(type)) return c.get();
    return nullptr;
}

static GameObject* FindByPath(std::string_view path) {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return nullptr;
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Scene* s : rt->loadedScenes())
        for (auto& root : s->roots()) {
            if (root->name != head || !root->activeInHierarchy()) continue;
            if (slash == std::string_view::npos) return root.get();
            Transform* t = root->transform()->Find(path.substr(slash + 1));
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
    if (slash != std::string_view::npos) return nullptr;
    // A bare name matches any active object, searched depth-first.
    GameObject* found = nullptr;
    for (Scene* s : rt->loadedScenes()) {
        s->ForEachObject([&](GameObject& g) {
            if (!found && g.name == path && g.activeInHierarchy()) found = &g;
        });
        if (found) break;
    }
    return found;
}

GameObject* GameObject::Find(std::string_view name) { return FindByPath(name); }

GameObject* GameObject::FindWithTag(std::string_view t) {
    auto all = FindGameObjectsWithTag(t);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return out;
    for (Scene* s : rt->loadedScenes())
        s->ForEachObject([&](GameObject& g) {
            if (g.tag == t && g.activeInHierarchy()) out.push_back(&g);
        });
    return out;
}

// ---- lifecycle ----

bool& LifecycleAccess::Suspended() {
    static bool suspended = false;
    return suspended;
}

void LifecycleAccess::AwakeAndEnableObject(GameObject& g) {
    // Components added by an Awake land at the end of the list and are woken by AddComponent.
    for (size_t i = 0; i < g.components_.size(); ++i) {
        Component* c = g.components_[i].get();
        if (c->destroying_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            Dispatch(c, "Awake", [&] { c->Awake(); });
            if (!g.activeInHierarchy()) return;  // an Awake may deactivate its own object
        }
        if (i < g.components_.size() && g.components_[i].get() == c && c->IsEnabledSelf() && !c->destroying_)
            Enable(*c);
    }
}

void LifecycleAccess::ActivateTree(GameObject& g) {
    if (!g.activeInHierarchy()) return;
    AwakeAndEnableObject(g);
    for (size_t i = 0; i < g.children_.size(); ++i) ActivateTree(*g.children_[i]);
}

void LifecycleAccess::DeactivateTree(GameObject& g) {
    for (auto& c : g.components_)
        if (c->enableDelivered_) Disable(*c);
    if (Runtime* rt = Runtime::TryCurrent()) rt->StopCoroutines(&g);
    for (size_t i = 0; i < g.children_.size(); ++i)
        if (g.children_[i]->activeSelf_) DeactivateTree(*g.children_[i]);
}

void LifecycleAccess::Enable(Component& c) {
    if (c.enableDelivered_ || !c.awoken_) return;
    c.enableDelivered_ = true;
    Dispatch(&c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.started_ && !c.startQueued_) {
        if (Runtime* rt = Runtime::TryCurrent()) rt->QueueStart(&c);
    }
}

void LifecycleAccess::Disable(Component& c) {
    if (!c.enableDelivered_) return;
    c.enableDelivered_ = false;
    Dispatch(&c, "OnDisable", [&] { c.OnDisable(); });
}

void LifecycleAccess::TearDownTree(GameObject& g) {
    for (auto& child : g.children_) TearDownTree(*child);
    for (auto& c : g.components_) {
        if (c->enableDelivered_) Disable(*c);
        if (c->awoken_ && !c->destroying_) Dispatch(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
        c->destroying_ = true;
    }
}

void LifecycleAccess::RunStart(Component& c) {
    c.startQueued_ = false;
    if (c.started_ || c.destroying_) return;
    c.started_ = true;
    Dispatch(&c, "Start", [&] { c.Start(); });
}

bool LifecycleAccess::StartQueued(const Component& c) { return c.startQueued_; }
void LifecycleAccess::SetStartQueued(Component& c, bool q) { c.startQueued_ = q; }
bool LifecycleAccess::IsDestroying(const Component& c) { return c.destroying_; }

// ---- scene ----

Scene::~Scene() {
    // Roots go in reverse so later objects, which may refer to earlier ones, go first.
    while (!roots_.empty()) roots_.pop_back();
}

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> obj) {
    GameObject* raw = obj.get();
    raw->parent_ = nullptr;
    raw->scene_ = this;
    raw->SetActiveInHierarchyCached(true);
    roots_.push_back(std::move(obj));
    return raw;
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == obj; });
    if (it == roots_.end()) return nullptr;
    auto out = std::move(*it);
    roots_.erase(it);
    out->scene_ = nullptr;
    return out;
}

static void VisitTree(GameObject& g, const std::function<void(GameObject&)>& fn) {
    fn(g);
    for (size_t i = 0; i < g.children().size(); ++i) VisitTree(*g.children()[i], fn);
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    for (size_t i = 0; i < roots_.size(); ++i) VisitTree(*roots_[i], fn);
}

}  // namespace sling
