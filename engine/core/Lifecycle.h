// The engine-internal steps of an object's life: awakening, enabling, disabling and the Start queue.
// GameObject, Behaviour, the scene loader and Instantiate share these so the order is one order.
#pragma once

namespace sling {

class Component;
class GameObject;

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
    /// While a scene file is being built, objects get no callbacks until the loader wakes them.
    static bool& Suspended();
};

}  // namespace sling
