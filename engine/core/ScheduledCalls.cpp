/*
 * Keeps the pending Invoke and InvokeRepeating calls in one flat list and runs the due ones once
 * per pass. ScriptBehaviour's methods check the operation by name and add or cancel entries; Run
 * collects the due entries, sorts them and dispatches them. A cancelled or finished call is only
 * marked dead, since a pass holds indices into the list, and dead entries are swept out after a
 * pass. Each behaviour also carries a count of its live calls, which Schedule and Drop must keep
 * in step with the list.
 */
#include "engine/core/ScheduledCalls.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeImpl.h"
#include "engine/core/Time.h"

namespace sling {
namespace {

// Frames are 1/60 s of float time summed in double; a call due "now" must not slip a frame.
constexpr double kDueSlack = 1e-5;

// Null when no runtime is current; the callers then do nothing or answer false.
ScheduledCalls* CallsOf(const ScriptBehaviour& s) {
    Runtime* rt = Runtime::TryCurrent();
    (void)s;
    return rt ? &rt->impl().invokes : nullptr;
}

// The operation an Invoke names, or null after one log line saying why it cannot be called.
const OperationInfo* InvokableOperation(const ScriptBehaviour& s, std::string_view name) {
    // Run passes an empty Argument and makes one plain call, so an operation that takes an
    // argument or is a coroutine is turned away here, before it is queued.
    const OperationInfo* op = s.GetType().FindOperation(name);
    if (!op) {
        Log::Errorf("Invoke: {} has no operation \"{}\" ({})", s.GetType().name(), name, s.DebugName());
        return nullptr;
    }
    if (op->isCoroutine || op->arg != OperationInfo::Arg::None) {
        Log::Errorf("Invoke: {}.{} cannot be invoked: it {} ({})", s.GetType().name(), name,
                    op->isCoroutine ? "is a sequence" : "takes an argument", s.DebugName());
        return nullptr;
    }
    return op;
}

}  // namespace

void ScheduledCalls::Schedule(ScriptBehaviour& owner, const OperationInfo& operation, double due,
                              float rate) {
    calls_.push_back({owner.objectId(), &operation, due, rate, nextOrder_++, true});
    ++LifecycleAccess::Schedule(owner).invokes;
}

// Marks a call dead and takes it off the owner's count. A second Drop of the same call changes
// nothing, and an owner that no longer resolves is skipped.
void ScheduledCalls::Drop(Call& call) {
    if (!call.live) return;
    call.live = false;
    ++dead_;
    if (Object* o = Object::Resolve(call.owner)) {
        int& n = LifecycleAccess::Schedule(*static_cast<ScriptBehaviour*>(o)).invokes;
        if (n > 0) --n;
    }
}

void ScheduledCalls::Cancel(ScriptBehaviour& owner, std::string_view operation) {
    // The owner's count spares a walk over everybody's calls when it has none.
    if (LifecycleAccess::Schedule(owner).invokes == 0) return;
    ObjectId id = owner.objectId();
    for (Call& c : calls_)
        if (c.live && c.owner == id && (operation.empty() || c.operation->name == operation)) Drop(c);
}

bool ScheduledCalls::IsScheduled(const ScriptBehaviour& owner, std::string_view operation) const {
    ObjectId id = owner.objectId();
    for (const Call& c : calls_)
        if (c.live && c.owner == id && (operation.empty() || c.operation->name == operation)) return true;
    return false;
}

void ScheduledCalls::Run(double time, bool scaledTimeRuns) {
    // A call that leads back into Run returns here, so the list of due work is not rebuilt while
    // the outer pass walks it.
    if (!scaledTimeRuns || running_ || calls_.empty()) return;
    running_ = true;
    // The due set is fixed before anything runs: a call scheduled by one of these calls waits for
    // a later pass, even with a delay of 0.
    dueWork_.clear();
    for (uint32_t i = 0; i < calls_.size(); ++i)
        if (calls_[i].live && calls_[i].due <= time + kDueSlack) dueWork_.push_back(i);
    std::sort(dueWork_.begin(), dueWork_.end(), [&](uint32_t a, uint32_t b) {
        const Call& x = calls_[a];
        const Call& y = calls_[b];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    for (uint32_t index : dueWork_) {
        Call& c = calls_[index];  // calls scheduled meanwhile are appended; indices stay valid
        if (!c.live) continue;    // cancelled by an earlier call of this pass
        Object* o = Object::Resolve(c.owner);
        auto* owner = static_cast<ScriptBehaviour*>(o);
        if (!owner || LifecycleAccess::IsDestroying(*owner)) {
            Drop(c);
            continue;
        }
        // Copied out because the operation may schedule more calls, which can move the list and
        // leave `c` dangling. A repeat advances from its due time, not from the current time, so
        // it does not drift: due 1.0 at rate 0.5 and run at 1.01, it is next due at 1.5. It runs
        // at most once per pass, so after a long frame it catches up one call per pass.
        const OperationInfo* op = c.operation;
        // A repeating call is rescheduled before it runs, so it may cancel itself.
        if (c.rate > 0.0f)
            c.due += c.rate;
        else
            Drop(c);
        Dispatch(owner, op->name, [&] { op->call(owner, Argument{}); });
    }
    running_ = false;
    // Sweeps only when dead entries number more than 32 and more than half the list: 40 dead of 70
    // are removed, 40 of 100 stay. It must come after the loop, because erasing shifts the indices
    // in dueWork_.
    if (dead_ > 32 && dead_ * 2 > calls_.size()) {
        std::erase_if(calls_, [](const Call& c) { return !c.live; });
        dead_ = 0;
    }
}

void ScheduledCalls::Clear() {
    // Dropping each call first brings the owners' counts down; clearing the list alone would leave
    // IsInvoking true.
    for (Call& c : calls_) Drop(c);
    calls_.clear();
    dead_ = 0;
}

// ---- ScriptBehaviour's side ----

void ScriptBehaviour::Invoke(std::string_view operation, float delay) {
    ScheduledCalls* calls = CallsOf(*this);
    if (!calls || LifecycleAccess::IsDestroying(*this)) return;
    if (const OperationInfo* op = InvokableOperation(*this, operation))
        calls->Schedule(*this, *op, Time::time() + std::max(delay, 0.0f), 0.0f);
}

void ScriptBehaviour::InvokeRepeating(std::string_view operation, float delay, float rate) {
    ScheduledCalls* calls = CallsOf(*this);
    if (!calls || LifecycleAccess::IsDestroying(*this)) return;
    // Schedule takes a rate of 0 or less to mean a single call, so such a rate is refused here.
    if (rate <= 0.0f) {
        Log::Errorf("InvokeRepeating: {}.{} needs a repeat rate above 0 ({})", GetType().name(), operation,
                    DebugName());
        return;
    }
    if (const OperationInfo* op = InvokableOperation(*this, operation))
        calls->Schedule(*this, *op, Time::time() + std::max(delay, 0.0f), rate);
}

void ScriptBehaviour::CancelInvoke(std::string_view operation) {
    // Cancel reads an empty name as "every call", so an empty name must not get through from this
    // overload.
    if (operation.empty()) return;
    if (ScheduledCalls* calls = CallsOf(*this)) calls->Cancel(*this, operation);
}

void ScriptBehaviour::CancelInvoke() {
    if (ScheduledCalls* calls = CallsOf(*this)) calls->Cancel(*this, {});
}

bool ScriptBehaviour::IsInvoking(std::string_view operation) const {
    if (operation.empty() || schedule_.invokes == 0) return false;
    ScheduledCalls* calls = CallsOf(*this);
    return calls && calls->IsScheduled(*this, operation);
}

bool ScriptBehaviour::IsInvoking() const {
    return schedule_.invokes > 0;
}

}  // namespace sling
