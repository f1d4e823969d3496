// Components: the pieces a GameObject is made of. Component is the plain kind (Transform,
// MeshFilter); Behaviour adds the enabled flag (renderers, colliders, audio sources); ScriptBehaviour
// is the base of the game's own components with every callback the game uses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"

namespace sling {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Collider2D;
struct Collision2D;

class Component : public Object {
    SLING_TYPE(Component, Object)
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    std::string DebugName() const override;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Lifecycle. Engine components use these to join and leave their systems; the game's
    // components override them as the original engine's messages.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    /// Whether this component is switched on (Behaviours can be switched off; the rest always are).
    virtual bool IsEnabledSelf() const { return true; }
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lifecycle state kept by the engine.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool enableDelivered() const { return enableDelivered_; }

private:
    friend class GameObject;
    friend struct LifecycleAccess;
    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableDelivered_ = false;  ///< OnEnable delivered and not yet matched by OnDisable
    bool destroying_ = false;
    bool destroyQueued_ = false;  ///< Destroy was called: its Start never runs
};

class Behaviour : public Component {
    SLING_TYPE(Behaviour, Component)
public:
    bool enabled() const { return enabled_; }
    /// Switching a behaviour on or off delivers OnEnable / OnDisable when its object is active.
    void SetEnabled(bool on);
    bool IsEnabledSelf() const override { return enabled_; }

    static void Reflect(TypeBuilder<Behaviour>& t) { t.Field<&Behaviour::enabled_>(); }

private:
    bool enabled_ = true;
};

/// The runtime's bookkeeping for one script: its place in the update list and how many timed
/// sequences and scheduled calls it owns (so stopping them costs nothing when there are none).
struct ScriptSchedule {
    int updateSlot = -1;
    int coroutines = 0;
    int invokes = 0;
};

/// Base of the game's own components.
class ScriptBehaviour : public Behaviour {
    SLING_TYPE(ScriptBehaviour, Behaviour)
public:
    ~ScriptBehaviour() override;

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    /// The interface pass after LateUpdate (runs headless too).
    virtual void OnGUI() {}
    // Physics messages reach disabled behaviours on active objects too.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collision& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(Collision2D& /*collision*/) {}
    /// The app went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Timed sequences. They stop when the object is deactivated or destroyed, not when only this
    // component is disabled.
    /// Runs the body to its first wait at once; returns an id for StopCoroutine (0 if it finished).
    int StartCoroutine(Coroutine routine);
    /// Starts a reflected coroutine operation by name.
    int StartCoroutine(std::string_view operation);
    /// Starts a reflected coroutine operation that takes one argument.
    int StartCoroutine(std::string_view operation, const Argument& argument);
    void StopCoroutine(int id);
    void StopCoroutine(std::string_view operation);
    /// Safe to call from inside one of this component's own sequences.
    void StopAllCoroutines();

    // Scheduled calls of reflected operations by name, in scaled time. They survive deactivation
    // and die with destruction.
    void Invoke(std::string_view operation, float delay);
    void InvokeRepeating(std::string_view operation, float delay, float rate);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;
    /// Whether any call of this component is scheduled.
    bool IsInvoking() const;

private:
    friend struct LifecycleAccess;
    ScriptSchedule schedule_;
};

}  // namespace sling
