/*
 * Gives components their view of the owning object and ties the enabled flag and script teardown
 * to the runtime. The accessors accept a component without an object, returning null, empty text
 * or false. SetEnabled passes changes on to LifecycleAccess, and the script destructor withdraws
 * whatever its schedule still records.
 */
#include "engine/core/Component.h"

#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace sling {

const TypeInfo& Object::StaticType() {
    static TypeInfo info("Object", std::type_index(typeid(Object)), nullptr, true);
    return info;
}

void ReportCallbackFailure(const Object* target, std::string_view call, const std::exception& e) {
    // A pointer dynamic_cast yields null for other exception types instead of throwing, so it
    // serves as the type test.
    const NullReference* nr = dynamic_cast<const NullReference*>(&e);
    Log::Errorf("{} in {}.{}: {}", nr ? "NullReference" : "Exception", target ? target->DebugName() : "?",
                call, e.what());
}

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    // The function returns a reference, so the empty fallback must outlive the call.
    static const std::string none;
    return gameObject_ ? gameObject_->name : none;
}

const std::string& Component::tag() const {
    static const std::string none;
    return gameObject_ ? gameObject_->tag : none;
}

bool Component::CompareTag(std::string_view t) const {
    return gameObject_ && gameObject_->tag == t;
}

std::string Component::DebugName() const {
    return (gameObject_ ? gameObject_->name : std::string("?")) + "#" + GetType().name();
}

bool Component::isActiveAndEnabled() const {
    return gameObject_ && gameObject_->activeInHierarchy() && IsEnabledSelf();
}

void Behaviour::SetEnabled(bool on) {
    // Setting the current value again must not deliver a second OnEnable or OnDisable.
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is already stored, so on an inactive object or a prefab only the state changes and
    // no callback runs.
    if (!gameObject() || !gameObject()->activeInHierarchy() || gameObject()->isPrefab()) return;
    if (on)
        LifecycleAccess::Enable(*this);
    else
        LifecycleAccess::Disable(*this);
}

ScriptBehaviour::~ScriptBehaviour() {
    // Whatever path freed the script (an unload, a test dropping a tree), nothing of it may stay
    // in the runtime's lists.
    if (schedule_.updateSlot < 0 && schedule_.coroutines == 0 && schedule_.invokes == 0) return;
    // TryCurrent may give null, in which case there are no runtime lists to leave.
    if (Runtime* rt = Runtime::TryCurrent()) {
        if (schedule_.updateSlot >= 0) rt->UnregisterScript(this);
        if (schedule_.coroutines > 0) rt->StopCoroutines(this);
        if (schedule_.invokes > 0) rt->CancelInvokes(this);
    }
}

}  // namespace sling
