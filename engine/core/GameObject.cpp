/*
 * Builds and owns the tree of scene objects, finds objects in it, and delivers Awake, OnEnable,
 * Start, OnDisable and OnDestroy to their components. Activity is cached on each object and
 * refreshed down the subtree before activation callbacks go out, so a callback sees the new state.
 * Flags on the component record what was delivered, which keeps repeated or nested calls from
 * delivering it twice. Callbacks may change the tree while it is being walked, so the loops that
 * run them go by index, and destruction looks its target up again afterwards.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Dispatch.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace sling {

// The Transform is attached directly, not through AddComponent, so no callback runs. Being first
// in the list, it is the last component the destructor pops.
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

// Only a root holds scene_, so the climb must reach the top. A tree not yet placed in a scene
// gives null, and isPrefab then counts it as a template.
Scene* GameObject::scene() const {
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g->scene_;
}

bool GameObject::isPrefab() const {
    Scene* s = scene();
    return !s || s->kind() == Scene::Kind::Prefab;
}

bool GameObject::activeInHierarchy() const {
    return activeInHierarchy_ && !isPrefab();
}

// An inactive parent turns the cache false for the whole subtree, while each child keeps its own
// activeSelf_, which decides again once the parent is back on.
void GameObject::SetActiveInHierarchyCached(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& c : children_) c->SetActiveInHierarchyCached(activeInHierarchy_);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the flag changes, because callbacks depend on the transition. Switching on a
    // child of an inactive parent gives false before and after, so the flag is stored and no
    // callback runs.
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
    // On a template, on an inactive object or while suspended, awoken_ stays false and a later
    // ActivateTree delivers the Awake.
    if (!isPrefab() && !LifecycleAccess::Suspended() && activeInHierarchy()) {
        Dispatch(raw, "Awake", [&] {
            raw->awoken_ = true;
            raw->Awake();
        });
        // Awake may have switched off the component or its object, so both are read again before
        // OnEnable.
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

// For "Car/Wheel" the head is "Car", and each active root of that name is asked for "Wheel" until
// one gives an active object. A bare "Car" has no slash, so the head is the whole path, and an
// active root wins over a nested object even if that one is in an earlier scene.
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
        // The walk has no early exit, so the !found test is what keeps the first match; the break
        // below only spares the later scenes.
        s->ForEachObject([&](GameObject& g) {
            if (!found && g.name == path && g.activeInHierarchy()) found = &g;
        });
        if (found) break;
    }
    return found;
}

GameObject* GameObject::Find(std::string_view name) {
    return FindByPath(name);
}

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
            // Set before the call, so an activation nested inside Awake does not run it again.
            c->awoken_ = true;
            Dispatch(c, "Awake", [&] { c->Awake(); });
            if (!g.activeInHierarchy()) return;  // an Awake may deactivate its own object
        }
        // The slot is compared with c before c is read, because Awake may have removed the
        // component.
        if (i < g.components_.size() && g.components_[i].get() == c && c->IsEnabledSelf() && !c->destroying_)
            Enable(*c);
    }
}

// When an Awake switches this object off, the cache of the whole subtree is already false, so the
// recursive calls return at this first test.
void LifecycleAccess::ActivateTree(GameObject& g) {
    if (!g.activeInHierarchy()) return;
    AwakeAndEnableObject(g);
    for (size_t i = 0; i < g.children_.size(); ++i) ActivateTree(*g.children_[i]);
}

// SetActive has cleared the cache by now, so activeInHierarchy cannot tell which children were on.
// activeSelf_ can: a child with it false was inactive before, and its subtree with it.
void LifecycleAccess::DeactivateTree(GameObject& g) {
    // Index loops: an OnDisable may add components or children; those were never enabled.
    for (size_t i = 0; i < g.components_.size(); ++i)
        if (g.components_[i]->enableDelivered_) Disable(*g.components_[i]);
    if (Runtime* rt = Runtime::TryCurrent()) rt->StopCoroutines(&g);
    for (size_t i = 0; i < g.children_.size(); ++i)
        if (g.children_[i]->activeSelf_) DeactivateTree(*g.children_[i]);
}

// Does nothing for a component already enabled or not yet awoken. Start is queued, not run, and
// started_ outlives disabling, so switching off and on again does not start a component twice.
void LifecycleAccess::Enable(Component& c) {
    if (c.enableDelivered_ || !c.awoken_) return;
    c.enableDelivered_ = true;
    Runtime* rt = Runtime::TryCurrent();
    // Joins the update lists before OnEnable, so an OnEnable that switches itself off leaves them.
    if (rt)
        if (auto* s = dynamic_cast<ScriptBehaviour*>(&c)) rt->RegisterScript(s);
    Dispatch(&c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.started_ && !c.startQueued_ && rt) rt->QueueStart(&c);
}

void LifecycleAccess::Disable(Component& c) {
    if (!c.enableDelivered_) return;
    // Cleared before OnDisable, so a Disable reached from inside the callback returns at once.
    c.enableDelivered_ = false;
    if (Runtime* rt = Runtime::TryCurrent())
        if (auto* s = dynamic_cast<ScriptBehaviour*>(&c)) rt->UnregisterScript(s);
    Dispatch(&c, "OnDisable", [&] { c.OnDisable(); });
}

static void StopScripts(Component& c) {
    if (auto* s = dynamic_cast<ScriptBehaviour*>(&c))
        if (Runtime* rt = Runtime::TryCurrent()) {
            rt->StopCoroutines(s);
            rt->CancelInvokes(s);
        }
}

// Children are torn down first, so their callbacks run before the parent's components get theirs.
// The walk itself frees nothing.
void LifecycleAccess::TearDownTree(GameObject& g) {
    for (size_t i = 0; i < g.children_.size(); ++i) TearDownTree(*g.children_[i]);
    for (size_t i = 0; i < g.components_.size(); ++i) {
        Component* c = g.components_[i].get();
        if (c->destroying_) continue;
        if (c->enableDelivered_) Disable(*c);
        // Marked before OnDestroy, so a nested teardown skips this component. OnDestroy pairs with
        // Awake: a component never awoken gets neither.
        c->destroying_ = true;
        if (c->awoken_) Dispatch(c, "OnDestroy", [&] { c->OnDestroy(); });
        StopScripts(*c);
    }
}

void LifecycleAccess::RunStart(Component& c) {
    // Cleared even when Start will not run now. Enable queues only while this is false, so a
    // component found disabled here could otherwise not be queued again.
    c.startQueued_ = false;
    if (c.started_ || c.destroying_ || c.destroyQueued_) return;
    // A component switched off again before its Start waits until it is next enabled.
    if (!c.enableDelivered_) return;
    c.started_ = true;
    Dispatch(&c, "Start", [&] { c.Start(); });
}

bool LifecycleAccess::StartQueued(const Component& c) {
    return c.startQueued_;
}
void LifecycleAccess::SetStartQueued(Component& c, bool q) {
    c.startQueued_ = q;
}
bool LifecycleAccess::IsDestroying(const Component& c) {
    return c.destroying_;
}
void LifecycleAccess::MarkDestroyQueued(Component& c) {
    c.destroyQueued_ = true;
}
void LifecycleAccess::MarkDestroyQueued(GameObject& g) {
    for (auto& c : g.components_) c->destroyQueued_ = true;
    for (auto& child : g.children_) MarkDestroyQueued(*child);
}
bool LifecycleAccess::IsDestroyQueued(const Component& c) {
    return c.destroyQueued_;
}
ScriptSchedule& LifecycleAccess::Schedule(ScriptBehaviour& s) {
    return s.schedule_;
}

GameObject* LifecycleAccess::AttachChild(GameObject& parent, std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->parent_ = &parent;
    raw->scene_ = nullptr;
    parent.children_.push_back(std::move(child));
    // Until now the tree cached its state as if it had an active parent; this pushes the real
    // parent's state down.
    raw->SetActiveInHierarchyCached(parent.activeInHierarchy_);
    raw->transform_->dirty_ = false;
    raw->transform_->MarkDirty();
    return raw;
}

void LifecycleAccess::DestroyObjectNow(GameObject& g) {
    // Taken before the callbacks, so that afterwards the id can tell whether g still exists
    // without reading g.
    ObjectId id = g.objectId();
    TearDownTree(g);
    // The callbacks may have destroyed or moved the object; find its owner afresh.
    if (Object::Resolve(id) != &g) return;
    std::unique_ptr<GameObject> owned;
    if (GameObject* p = g.parent_) {
        auto& v = p->children_;
        auto it = std::find_if(v.begin(), v.end(), [&](auto& c) { return c.get() == &g; });
        if (it != v.end()) {
            // Moved out of the list before it is freed, so destructors run when the owner no
            // longer holds the object.
            owned = std::move(*it);
            v.erase(it);
        }
    } else if (g.scene_) {
        owned = g.scene_->TakeRoot(&g);
    }
    owned.reset();
}

void LifecycleAccess::DestroyComponentNow(Component& c) {
    GameObject* g = c.gameObject_;
    // transform_ is a plain pointer to this component and would dangle if it were removed.
    if (dynamic_cast<Transform*>(&c)) {
        Log::Errorf("Can't destroy the Transform of {}: destroy the object instead",
                    g ? g->DebugName() : "?");
        return;
    }
    ObjectId id = c.objectId();
    // A component already marked gets no second round of callbacks; only its removal from the list
    // is left.
    if (!c.destroying_) {
        if (c.enableDelivered_) Disable(c);
        c.destroying_ = true;
        if (c.awoken_) Dispatch(&c, "OnDestroy", [&] { c.OnDestroy(); });
        StopScripts(c);
    }
    // g is read only while c still resolves, since an OnDestroy that destroyed the whole object
    // would have taken both.
    if (!g || Object::Resolve(id) != &c) return;
    auto& v = g->components_;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == &c; });
    if (it == v.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    v.erase(it);
}

// ---- scene ----

Scene::~Scene() {
    // Roots go in reverse so later objects, which may refer to earlier ones, go first.
    while (!roots_.empty()) roots_.pop_back();
}

// A root has no parent, so true is passed and its own activeSelf_ decides. No Awake runs here;
// Instantiate calls ActivateTree after placing the tree.
GameObject* Scene::AddRoot(std::unique_ptr<GameObject> obj) {
    GameObject* raw = obj.get();
    raw->parent_ = nullptr;
    raw->scene_ = this;
    raw->SetActiveInHierarchyCached(true);
    roots_.push_back(std::move(obj));
    return raw;
}

// Hands ownership to the caller, or returns null when obj is not a root of this scene. With scene_
// cleared, the tree counts as a template until it is placed again.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == obj; });
    if (it == roots_.end()) return nullptr;
    auto out = std::move(*it);
    roots_.erase(it);
    out->scene_ = nullptr;
    return out;
}

// Visits a parent before its children, inactive ones included. The size is read on each turn, so
// children that fn appends are visited too.
static void VisitTree(GameObject& g, const std::function<void(GameObject&)>& fn) {
    fn(g);
    for (size_t i = 0; i < g.children().size(); ++i) VisitTree(*g.children()[i], fn);
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    for (size_t i = 0; i < roots_.size(); ++i) VisitTree(*roots_[i], fn);
}

}  // namespace sling
