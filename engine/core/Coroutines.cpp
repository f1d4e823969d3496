/*
 * Allocates coroutine frames, runs the scheduler's start, resume and stop logic, and connects
 * ScriptBehaviour's calls to it. Start moves a handle into a record and resumes it at once; after
 * a resume, AfterResume either kills the record or files a slot-and-serial entry under the wait
 * the body asked for, which ResumeFixedStep or ResumeFrame picks up later. Ending goes through
 * Kill, whether the body finished, failed, was stopped or lost its owner. A running body may start
 * or stop other sequences, so records_ can move and entries can go stale in the middle of a pass.
 */
#include <exception>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeImpl.h"
#include "engine/core/Time.h"

#if __has_include("engine/core/SceneManager.h")
#include "engine/core/SceneManager.h"
#define SLING_HAS_ASYNC_OPERATION 1
#else
// Without the scene manager header AsyncDone reports true, so a wait on an async operation does
// not suspend at all.
#define SLING_HAS_ASYNC_OPERATION 0
#endif

#if defined(__SANITIZE_ADDRESS__)
#define SLING_PLAIN_FRAMES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SLING_PLAIN_FRAMES 1
#endif
#endif
#ifndef SLING_PLAIN_FRAMES
#define SLING_PLAIN_FRAMES 0
#endif

namespace sling {

// ---- coroutine frames ----
//
// Frames come from free lists, one per size class of 16 bytes up to 2 KiB: a sequence started once
// per physics step reuses the frame of one that ended. Sequences live on the main thread; the lists
// are per thread anyway, so a stray sequence elsewhere stays correct. Sanitizer builds use the
// plain heap so that a use of a freed frame is caught.
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 2048 / kGrain;

struct FreeBlock {
    FreeBlock* next;
};
// Indexed directly by size class, 1 to 128, hence the extra element. Blocks in these lists are
// kept for reuse and not handed back to the heap, so a list stays as long as its busiest moment
// made it.
thread_local FreeBlock* t_freeFrames[kClasses + 1] = {};

}  // namespace

// Rounds the size up to a class: a 200-byte frame gives (200 + 15) / 16 = 13 and takes a 208-byte
// block. Frames over 2048 bytes go to the plain heap.
void* Coroutine::promise_type::operator new(std::size_t size) {
    const std::size_t cls = (size + kGrain - 1) / kGrain;
    if (SLING_PLAIN_FRAMES || cls > kClasses) return ::operator new(size);
    if (FreeBlock* b = t_freeFrames[cls]) {
        t_freeFrames[cls] = b->next;
        return b;
    }
    // Allocates the whole class size rather than `size`, because the block may later serve a
    // larger frame of the same class.
    return ::operator new(cls* kGrain);
}

// Must work out the class and the heap fallback exactly as operator new does, or a block would
// land in a list whose frames are too big for it.
void Coroutine::promise_type::operator delete(void* p, std::size_t size) {
    const std::size_t cls = (size + kGrain - 1) / kGrain;
    if (SLING_PLAIN_FRAMES || cls > kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = t_freeFrames[cls];
    t_freeFrames[cls] = b;
}

namespace {

// A null operation counts as finished, so a sequence waiting on one carries on instead of being
// polled forever.
bool AsyncDone(const AsyncOperation* op) {
#if SLING_HAS_ASYNC_OPERATION
    return !op || op->isDone();
#else
    (void)op;
    return true;
#endif
}

// A scaled wait due "now" must not slip a frame through float rounding of the summed frame times.
constexpr double kDueSlack = 1e-5;

// Sequences started from a Coroutine object rather than by name have no operation, so messages
// about them use a generic word.
const char* CallName(const OperationInfo* op) {
    return op ? op->name.c_str() : "coroutine";
}

}  // namespace

bool WaitForAsync::await_ready() const noexcept {
    return AsyncDone(op);
}

// ---- scheduler ----

CoroutineScheduler::~CoroutineScheduler() {
    Clear();
}

int CoroutineScheduler::Start(ScriptBehaviour& owner, Coroutine routine, const OperationInfo* operation) {
    if (!routine.valid() || LifecycleAccess::IsDestroying(owner)) return 0;
    GameObject* g = owner.gameObject();
    if (!g || !g->activeInHierarchy()) {
        // As in the original engine: a sequence needs a live, active object to run on.
        Log::Errorf("Coroutine '{}' couldn't be started because the game object '{}' is inactive",
                    CallName(operation), g ? g->name : std::string("?"));
        return 0;
    }
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[slot];
    // From here the record holds the handle, and Kill is what destroys the frame.
    r.handle = routine.Release();
    r.owner = owner.objectId();
    r.operation = operation;
    r.id = nextId_;
    // Wraps from the largest int back to 1, so 0 stays free to mean "no sequence".
    nextId_ = nextId_ == 0x7fffffff ? 1 : nextId_ + 1;
    // The serial is not reset with the other fields: Kill has already advanced it, and setting it
    // back would revive old entries for this slot.
    r.live = true;
    r.running = false;
    r.stopRequested = false;
    ++live_;
    // Kill takes this count down again; StopWhere relies on it to skip the table scan for an owner
    // with nothing running.
    ++LifecycleAccess::Schedule(owner).coroutines;
    // Copied before the resume, since the body may start sequences and reallocate records_, which
    // leaves `r` dangling.
    const int id = r.id;
    const uint32_t serial = r.serial;
    Resume(slot);
    // The first run may already have ended the sequence, and its slot may even hold a new one.
    // With serial 4 at the start, Kill makes it 5, the check fails and the caller gets 0.
    return Current(slot, serial) ? id : 0;
}

void CoroutineScheduler::Resume(uint32_t slot) {
    Coroutine::Handle h = records_[slot].handle;
    records_[slot].running = true;
    // Cleared so that the previous wait is not filed again if the body suspends on something that
    // sets no kind.
    h.promise().wait.kind = WaitKind::None;
    h.resume();
    // The body may have started sequences: records_ may have moved.
    records_[slot].running = false;
    // Comes after `running` is cleared, because Kill only flags a running record.
    AfterResume(slot);
}

void CoroutineScheduler::AfterResume(uint32_t slot) {
    Record& r = records_[slot];
    // Tested before the stop request, so an error thrown after a sequence stopped itself is still
    // reported.
    if (r.handle.done()) {
        if (std::exception_ptr error = r.handle.promise().error) {
            // Logged once, in the one-line form of every abandoned callback; the sequence ends.
            Object* owner = Object::Resolve(r.owner);
            Dispatch(owner, CallName(r.operation), [&] { std::rethrow_exception(error); });
        }
        Kill(slot);
        return;
    }
    if (r.stopRequested) {
        Kill(slot);
        return;
    }
    Enqueue(slot);
}

void CoroutineScheduler::Enqueue(uint32_t slot) {
    const Record& r = records_[slot];
    const WaitState& w = r.handle.promise().wait;
    switch (w.kind) {
        // Counted from the time of this resume, not from the previous due time: a 0.5 s wait begun
        // at 12.0 is due at 12.5, and repeated waits add up their frame delays.
        case WaitKind::Seconds: seconds_.push_back({slot, r.serial, Time::time() + w.seconds}); break;
        case WaitKind::FixedUpdate: fixed_.push_back({slot, r.serial}); break;
        case WaitKind::Async:
        case WaitKind::Until: polled_.push_back({slot, r.serial, Time::frameCount()}); break;
        case WaitKind::NextFrame:
        case WaitKind::None:  // an awaitable of another kind: looked at again next frame
            nextFrame_.push_back({slot, r.serial, Time::frameCount()});
            break;
    }
}

void CoroutineScheduler::Kill(uint32_t slot) {
    Record& r = records_[slot];
    if (!r.live) return;
    if (r.running) {
        // Stopped from inside itself (or from a sequence it started): it runs on to its next
        // wait and is dropped there.
        r.stopRequested = true;
        return;
    }
    Coroutine::Handle h = r.handle;
    r.handle = {};
    r.live = false;
    // Invalidates entries still lying in the wait arrays: one holding slot 3, serial 7 no longer
    // matches once the record says 8, even after the slot is reused.
    ++r.serial;
    --live_;
    // The owner may be gone already, and its count with it. The cast holds because Start accepts
    // only a ScriptBehaviour.
    if (Object* o = Object::Resolve(r.owner)) {
        int& n = LifecycleAccess::Schedule(*static_cast<ScriptBehaviour*>(o)).coroutines;
        if (n > 0) --n;
    }
    freeSlots_.push_back(slot);
    h.destroy();  // last: the frame's locals may run code of their own
}

template <class Match>
void CoroutineScheduler::StopWhere(ScriptBehaviour& owner, Match match) {
    if (LifecycleAccess::Schedule(owner).coroutines == 0) return;
    const ObjectId id = owner.objectId();
    // Walks by index and rereads the size, since destroying a frame can run code that adds
    // records.
    for (uint32_t slot = 0; slot < records_.size(); ++slot) {
        const Record& r = records_[slot];
        if (r.live && !r.stopRequested && r.owner == id && match(r)) Kill(slot);
    }
}

void CoroutineScheduler::Stop(ScriptBehaviour& owner, int id) {
    if (id == 0) return;
    StopWhere(owner, [&](const Record& r) { return r.id == id; });
}

void CoroutineScheduler::Stop(ScriptBehaviour& owner, std::string_view operation) {
    // Sequences started without a name never match here; they can be stopped by id or by StopAll.
    StopWhere(owner, [&](const Record& r) { return r.operation && r.operation->name == operation; });
}

void CoroutineScheduler::StopAll(ScriptBehaviour& owner) {
    StopWhere(owner, [](const Record&) { return true; });
}

void CoroutineScheduler::ResumeFixedStep() {
    if (fixed_.empty()) return;
    fixedWork_.swap(fixed_);  // waits registered during this pass belong to the next step
    for (const FixedWait& w : fixedWork_) {
        if (!Current(w.slot, w.serial)) continue;
        if (!Object::Resolve(records_[w.slot].owner))
            Kill(w.slot);
        else
            Resume(w.slot);
    }
    fixedWork_.clear();
}

// A sequence resumed in one pass can join the array of a later pass within the same call. The
// frame stamp keeps one-frame and polled waits begun in this frame from being served before the
// next.
void CoroutineScheduler::ResumeFrame(long long frame, double time, bool scaledTimeRuns) {
    if (!nextFrame_.empty()) {
        nextFrameWork_.swap(nextFrame_);
        for (const FrameWait& w : nextFrameWork_) {
            if (!Current(w.slot, w.serial)) continue;
            if (w.frame >= frame) {
                nextFrame_.push_back(w);  // began waiting this frame: resumes in the next
            } else if (!Object::Resolve(records_[w.slot].owner)) {
                Kill(w.slot);
            } else {
                Resume(w.slot);
            }
        }
        nextFrameWork_.clear();
    }

    if (scaledTimeRuns && !seconds_.empty()) {
        secondsWork_.swap(seconds_);
        for (const TimeWait& w : secondsWork_) {
            if (!Current(w.slot, w.serial)) continue;
            // With due 1.5 and time 1.499995 the limit is 1.500005, so the sequence resumes now
            // instead of a frame later.
            if (w.due > time + kDueSlack) {
                seconds_.push_back(w);
            } else if (!Object::Resolve(records_[w.slot].owner)) {
                Kill(w.slot);
            } else {
                Resume(w.slot);
            }
        }
        secondsWork_.clear();
    }

    if (!polled_.empty()) {
        polledWork_.swap(polled_);
        for (const FrameWait& w : polledWork_) {
            if (!Current(w.slot, w.serial)) continue;
            Object* owner = Object::Resolve(records_[w.slot].owner);
            if (!owner) {
                Kill(w.slot);
                continue;
            }
            bool ready = false;
            // Even a condition that is already true is first asked in a later frame than the one
            // the wait began in.
            if (w.frame < frame) {
                // This refers into the coroutine frame, not into records_, so it stays put if the
                // condition starts sequences and the table grows.
                const WaitState& ws = records_[w.slot].handle.promise().wait;
                if (ws.kind == WaitKind::Async) {
                    ready = AsyncDone(ws.async);
                } else if (!Dispatch(owner, CallName(records_[w.slot].operation),
                                     [&] { ready = ws.condition(ws.conditionContext); })) {
                    Kill(w.slot);  // the condition failed: the sequence ends, as on any fault
                    continue;
                }
            }
            if (ready)
                Resume(w.slot);
            else
                polled_.push_back(w);
        }
        polledWork_.clear();
    }
}

void CoroutineScheduler::Clear() {
    for (uint32_t slot = 0; slot < records_.size(); ++slot)
        if (records_[slot].live) {
            // Otherwise Kill would only flag the record and leave it for a resume that will not
            // come.
            records_[slot].running = false;
            Kill(slot);
        }
    nextFrame_.clear();
    seconds_.clear();
    fixed_.clear();
    polled_.clear();
}

// ---- ScriptBehaviour's side ----

namespace {
// Null when there is no runtime; starting then returns 0 and stopping does nothing.
CoroutineScheduler* Scheduler() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? &rt->impl().coroutines : nullptr;
}
}  // namespace

int ScriptBehaviour::StartCoroutine(Coroutine routine) {
    CoroutineScheduler* s = Scheduler();
    return s ? s->Start(*this, std::move(routine), nullptr) : 0;
}

int ScriptBehaviour::StartCoroutine(std::string_view operation) {
    return StartCoroutine(operation, Argument{});
}

int ScriptBehaviour::StartCoroutine(std::string_view operation, const Argument& argument) {
    CoroutineScheduler* s = Scheduler();
    if (!s) return 0;
    const OperationInfo* op = GetType().FindOperation(operation);
    if (!op || !op->isCoroutine) {
        Log::Errorf("Coroutine '{}' couldn't be started: {} has no such sequence ({})", operation,
                    GetType().name(), DebugName());
        return 0;
    }
    Coroutine routine;
    // Creating the sequence runs under Dispatch like other script calls; if that fails, nothing
    // reaches the scheduler.
    if (!Dispatch(this, op->name, [&] { routine = op->start(this, argument); })) return 0;
    return s->Start(*this, std::move(routine), op);
}

void ScriptBehaviour::StopCoroutine(int id) {
    if (CoroutineScheduler* s = Scheduler()) s->Stop(*this, id);
}

void ScriptBehaviour::StopCoroutine(std::string_view operation) {
    if (CoroutineScheduler* s = Scheduler()) s->Stop(*this, operation);
}

void ScriptBehaviour::StopAllCoroutines() {
    if (CoroutineScheduler* s = Scheduler()) s->StopAll(*this);
}

}  // namespace sling
