/*
 * Turns calls wired as JSON text into invocations of reflected operations, looking each operation
 * up by name through FindOperationTarget. That lookup runs once while loading, to reject a bad
 * call early, and again on every Invoke, because a target may have changed or gone by then.
 * LoadField and CopyField rebuild the call list, and a parallel list of flags keeps a broken call
 * from filling the log. Scene references in prefabs stay as pending ids until CopyField asks the
 * clone context to resolve them.
 */
#include "engine/core/EventBinding.h"

#include <fmt/format.h>

#include <variant>

#include "engine/core/Component.h"
#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneRefs.h"

namespace sling {

namespace {

/// The scene object's own operation `SetActive(bool)`: shows or hides the object (a popup's close
/// button, a panel's Resume). Its argument must be a bool.
const OperationInfo& SetActiveOperation() {
    // A function-local static gives this operation one address for the whole run, which
    // IsSetActive relies on.
    static const OperationInfo op{
        "SetActive",
        OperationInfo::Arg::Bool,
        false,
        [](Object* o, const Argument& a) { static_cast<GameObject*>(o)->SetActive(std::get<bool>(a)); },
        {}};
    return op;
}

// Compares addresses, not names, so a component's own operation called "SetActive" is not held to
// the bool rule.
bool IsSetActive(const OperationInfo* op) {
    return op == &SetActiveOperation();
}

constexpr const char* kSetActiveNeedsBool = "SetActive needs a bool argument (true or false)";

}  // namespace

// Returns the object that must receive the call, which may differ from the target passed in.
// Whenever it returns null, *op is null too, including for a null target.
Object* FindOperationTarget(Object* target, const std::string& operation, const OperationInfo** op) {
    *op = nullptr;
    if (!target) return nullptr;
    if (auto* g = dynamic_cast<GameObject*>(target)) {
        // The object's own operation comes before those of its components.
        if (operation == SetActiveOperation().name) {
            *op = &SetActiveOperation();
            return g;
        }
        // The first component in list order wins when several have the operation. A failed search
        // leaves *op null, since each attempt overwrites it.
        for (const auto& c : g->components())
            if ((*op = c->GetType().FindOperation(operation))) return c.get();
        return nullptr;
    }
    *op = target->GetType().FindOperation(operation);
    return *op ? target : nullptr;
}

int EventBinding::AddListener(std::function<void()> listener) {
    // Ids rise from 1 and are not reused after a removal, so an old id does not match a newer
    // listener.
    int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void EventBinding::RemoveListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->id == id) {
            // The erase invalidates the iterator, so the loop must end here. An unknown id simply
            // falls through and changes nothing.
            listeners_.erase(it);
            return;
        }
}

void EventBinding::AddPersistentCall(Object* target, std::string operation, Argument argument) {
    calls_.push_back({Ref<Object>(target), std::move(operation), std::move(argument)});
    // Keeps reported_ the same length as calls_; Invoke uses one index for both.
    reported_.push_back(false);
}

void EventBinding::Invoke() {
    // Copies: a call may rewire this event (or destroy its owner) while it runs.
    std::vector<PersistentCall> calls = calls_;
    // Because of this copy, a listener removed during the run is still called this time, and one
    // added during it waits for the next Invoke.
    std::vector<Listener> listeners = listeners_;
    for (size_t i = 0; i < calls.size(); ++i) {
        const PersistentCall& call = calls[i];
        Object* target = call.target.Get();
        if (!target) continue;
        const OperationInfo* op = nullptr;
        Object* receiver = FindOperationTarget(target, call.operation, &op);
        if (!receiver) {
            // The index comes from the copied list while reported_ is the live one, which a call
            // may have shortened, hence the bounds check.
            if (i < reported_.size() && !reported_[i]) {
                reported_[i] = true;
                Log::Errorf("{} has no operation \"{}\"", target->DebugName(), call.operation);
            }
            continue;
        }
        // The setter reads the argument with std::get<bool>, which throws on any other type, so a
        // wrong argument is reported and skipped here first.
        if (IsSetActive(op) && !std::holds_alternative<bool>(call.argument)) {
            if (i < reported_.size() && !reported_[i]) {
                reported_[i] = true;
                Log::Errorf("{}: {}", target->DebugName(), kSetActiveNeedsBool);
            }
            continue;
        }
        if (op->isCoroutine) {
            auto* script = dynamic_cast<ScriptBehaviour*>(receiver);
            if (!script) continue;
            // The coroutine is created inside the lambda, so an exception thrown by start is
            // caught by Dispatch as well as one from StartCoroutine.
            Dispatch(receiver, op->name, [&] { script->StartCoroutine(op->start(receiver, call.argument)); });
        } else {
            Dispatch(receiver, op->name, [&] { op->call(receiver, call.argument); });
        }
    }
    // Listeners are plain functions with no known object, so a failure is reported with a null
    // target.
    for (const auto& l : listeners) Dispatch(nullptr, "event listener", [&] { l.fn(); });
}

bool EventBinding::LoadField(const nlohmann::json& v, LoadContext& ctx) {
    // Checked before anything is cleared, so a value that is not a list leaves the existing calls
    // as they were.
    if (!v.is_array()) {
        ctx.Error(detail::JsonTypeError("a list of {target, operation, argument} calls", v));
        return false;
    }
    calls_.clear();
    reported_.clear();
    // Reserving room for every call keeps push_back from reallocating, which would invalidate the
    // slot pointers held by the deferred lambdas below.
    calls_.reserve(v.size());
    reported_.assign(v.size(), false);
    for (size_t i = 0; i < v.size(); ++i) {
        const auto& c = v[i];
        ctx.EnterIndex(i);
        if (!c.is_object()) {
            ctx.Error(detail::JsonTypeError("a call {target, operation, argument}", c));
            return false;
        }
        PersistentCall call;
        std::string targetPath;
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            const auto& value = it.value();
            ctx.EnterField(key);
            if (key == "target") {
                if (!value.is_string()) {
                    ctx.Error(detail::JsonTypeError("a path to an object or component", value));
                    return false;
                }
                targetPath = value.get<std::string>();
            } else if (key == "operation") {
                if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
                    ctx.Error(detail::JsonTypeError("an operation name", value));
                    return false;
                }
                call.operation = value.get<std::string>();
            } else if (key == "argument") {
                // The JSON type picks the stored type: 3 becomes an int, 3.0 a float. A null is
                // accepted and leaves the argument at its default.
                if (value.is_number_integer())
                    call.argument = value.get<int>();
                else if (value.is_number_float())
                    call.argument = value.get<float>();
                else if (value.is_boolean())
                    call.argument = value.get<bool>();
                else if (value.is_string())
                    call.argument = value.get<std::string>();
                else if (!value.is_null()) {
                    ctx.Error(detail::JsonTypeError("an int, float, bool or string", value));
                    return false;
                }
            } else {
                // Steps out of the unknown field first, so the error is placed at the call itself.
                ctx.Leave();
                ctx.Error(fmt::format("a call has no field \"{}\"", key));
                return false;
            }
            ctx.Leave();
        }
        // Catches absent keys as well as an empty target string, since both leave the text empty.
        if (targetPath.empty() || call.operation.empty()) {
            ctx.Error("a call needs a target and an operation");
            return false;
        }
        calls_.push_back(std::move(call));
        // Both the slot and the name live in calls_, which is not resized again during this load.
        PersistentCall* slot = &calls_.back();
        ctx.EnterField("target");
        if (targetPath.rfind(SceneRefs::kPrefix, 0) == 0 && !ctx.ResolvesScenePaths()) {
            // A prefab's call to a scene object: it stays pending until a copy lands in a scene.
            uint32_t token =
                ctx.SceneReference(targetPath.substr(SceneRefs::kPrefix.size()), Object::StaticType());
            if (token == 0) return false;
            // Index 0 with the token is the pending form of an id; the operation cannot be checked
            // yet because no object is known.
            slot->target = Ref<Object>::FromId(ObjectId{0, token});
            ctx.Leave();
            ctx.Leave();
            continue;
        }
        // Runs after this function has returned, so ctx and this binding's calls_ must stay alive
        // and unmoved until the loader has resolved its references.
        ctx.ResolveLater(targetPath, Object::StaticType(), [slot, &ctx](Object* o) {
            const OperationInfo* op = nullptr;
            if (!FindOperationTarget(o, slot->operation, &op)) {
                ctx.Error(fmt::format("{} has no operation \"{}\"", o->DebugName(), slot->operation));
                return;
            }
            if (IsSetActive(op) && !std::holds_alternative<bool>(slot->argument)) {
                ctx.Error(fmt::format("{}: {}", o->DebugName(), kSetActiveNeedsBool));
                return;
            }
            slot->target = o;
        });
        // Two steps out: first from "target", then from the list index entered at the top of the
        // loop.
        ctx.Leave();
        ctx.Leave();
    }
    return true;
}

void EventBinding::CopyField(const EventBinding& src, CloneContext& ctx) {
    calls_.clear();
    for (const auto& c : src.calls_) {
        if (SceneRefs::IsPending(c.target.id())) {
            // The operation is not looked up here; if the resolved object lacks it, Invoke reports
            // that.
            calls_.push_back(
                {Ref<Object>::FromId(ctx.ResolveSceneReference(c.target.id())), c.operation, c.argument});
            continue;
        }
        Object* t = c.target.Get();
        // A call whose target is gone is still copied, with a null target, so count and order
        // match the source.
        calls_.push_back({Ref<Object>(t ? ctx.Remap(t) : nullptr), c.operation, c.argument});
    }
    reported_.assign(calls_.size(), false);
    listeners_.clear();
}

}  // namespace sling
