// The engine-internal steps of an object's life: awakening, enabling, disabling and the Start queue.
// GameObject, Behaviour, the scene loader and Instantiate share these so the order is one order.
#pragma once

#include <memory>

namespace sling {

class Component;
class GameObject;
class ScriptBehaviour;
struct ScriptSchedule;

struct LifecycleAccess {
    /// Awake (once) then OnEnable for each component of one object, in component order.
    static void AwakeAndEnableObject(GameObject& g);
    /// Depth-first over a live, active subtree: AwakeAndEnableObject for each active object.
    static void ActivateTree(GameObject& g);
    /// Depth-first: OnDisable for each enabled component whose OnEnable was delivered; stops the
    /// objects' coroutines.
    static void DeactivateTree(GameObject& g);
    /// A component switched on while its object is active.
    static void Enable(Component& c);
    static void Disable(Component& c);
    /// Marks the subtree (and their components) as being destroyed; runs OnDisable/OnDestroy.
    static void TearDownTree(GameObject& g);
    /// Runs Start of a component that has not started (called by the runtime's Start pass).
    static void RunStart(Component& c);
    static bool StartQueued(const Component& c);
    static void SetStartQueued(Component& c, bool q);
    static bool IsDestroying(const Component& c);
    /// Destroy was called on the component (or on an object holding it): it never starts.
    static void MarkDestroyQueued(Component& c);
    static void MarkDestroyQueued(GameObject& g);  ///< the whole subtree
    static bool IsDestroyQueued(const Component& c);
    static ScriptSchedule& Schedule(ScriptBehaviour& s);

    /// Appends `child` (a detached tree) to `parent`'s children without any callback; the caller
    /// decides whether the tree wakes (Instantiate, the scene loader).
    static GameObject* AttachChild(GameObject& parent, std::unique_ptr<GameObject> child);
    /// Tears the subtree down (OnDisable, OnDestroy, its sequences and scheduled calls stopped) and
    /// frees it. An object that no scene or parent owns is only torn down.
    static void DestroyObjectNow(GameObject& g);
    /// Tears one component down and removes it from its object (a Transform cannot be removed).
    static void DestroyComponentNow(Component& c);
    /// While a scene file is being built, objects get no callbacks until the loader wakes them.
    static bool& Suspended();
};

}  // namespace sling
