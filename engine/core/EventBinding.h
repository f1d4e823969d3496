// An event that a scene wires to operations, as buttons and toggles do: persistent calls read from
// the scene file ({target, operation, argument}) and listeners added by code. Invoke runs the
// persistent calls in file order, then the listeners in the order they were added, each through
// Dispatch so one failing call does not stop the rest.
//
// Scene-file form, a list of calls:
//   "onClick": [{"target": "Canvas/FailPopup#GameManager", "operation": "Restart"},
//               {"target": "LevelSelect", "operation": "setLevel", "argument": 3}]
// `target` names a component ("path#Type" or "path#Type[n]") or an object (then the first of its
// components that has the operation); `argument` is an optional constant int, float, bool or string.
// An object target also has its own operation `SetActive` (a bool argument, required), which shows or
// hides the object: {"target": "Canvas/PausePopup", "operation": "SetActive", "argument": false}.
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace sling {

class LoadContext;
class CloneContext;

struct PersistentCall {
    Ref<Object> target;     ///< a GameObject or a component
    std::string operation;  ///< a reflected operation of the target (or of one of its components)
    Argument argument;      ///< constant argument, none when the operation takes none
};

class EventBinding {
public:
    /// Adds a listener; returns an id for RemoveListener.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }

    /// Adds a call as the scene file would (tools and tests).
    void AddPersistentCall(Object* target, std::string operation, Argument argument = {});
    const std::vector<PersistentCall>& persistentCalls() const { return calls_; }
    int GetPersistentEventCount() const { return static_cast<int>(calls_.size()); }

    /// Runs every call: a target that is gone is skipped; an operation the target does not have
    /// is reported once per call.
    void Invoke();

    // Scene-file form.
    bool LoadField(const nlohmann::json& v, LoadContext& ctx);
    /// Persistent calls are copied (targets inside the copied tree remapped); listeners added in
    /// code are not, as they belong to whoever added them.
    void CopyField(const EventBinding& src, CloneContext& ctx);

private:
    struct Listener {
        int id;
        std::function<void()> fn;
    };
    std::vector<PersistentCall> calls_;
    std::vector<bool> reported_;  ///< per call: its missing operation was reported
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

/// The component of `target` (itself when it is a component) that has `operation`; null if none. An
/// object's own `SetActive` comes before its components' operations: the object itself is returned.
Object* FindOperationTarget(Object* target, const std::string& operation, const OperationInfo** op);

}  // namespace sling
