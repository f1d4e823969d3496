// The scheduler behind ScriptBehaviour::StartCoroutine (engine-internal; the runtime owns one).
//
// Every live sequence has a record in one table; the sequences waiting for the same thing sit in a
// flat array per kind of wait (next frame, scaled seconds, fixed step, async operation, condition).
// A pass swaps its array for an empty one with the same capacity and walks it: nothing is
// allocated per resume. Records are found again by slot and serial, so a stopped sequence's
// leftover entries are simply skipped.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace sling {

class ScriptBehaviour;
struct OperationInfo;

class CoroutineScheduler {
public:
    CoroutineScheduler() = default;
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;
    ~CoroutineScheduler();

    /// Runs the body to its first wait; returns the id (0 when it is already over or refused).
    int Start(ScriptBehaviour& owner, Coroutine routine, const OperationInfo* operation);
    void Stop(ScriptBehaviour& owner, int id);
    void Stop(ScriptBehaviour& owner, std::string_view operation);
    void StopAll(ScriptBehaviour& owner);
    /// Phase 4, after each physics step: sequences waiting for the fixed step.
    void ResumeFixedStep();
    /// Phase 6: one-frame waits from earlier frames, elapsed scaled waits (skipped when
    /// `scaledTimeRuns` is false, at time scale 0), finished async operations, met conditions.
    void ResumeFrame(long long frame, double time, bool scaledTimeRuns);
    /// Drops every sequence (the runtime is going away).
    void Clear();

    size_t liveCount() const { return live_; }

private:
    struct Record {
        Coroutine::Handle handle;
        ObjectId owner;
        const OperationInfo* operation = nullptr;
        int id = 0;
        uint32_t serial = 0;
        bool live = false;
        bool running = false;
        bool stopRequested = false;
    };
    struct FrameWait {
        uint32_t slot, serial;
        long long frame;  ///< the frame it started waiting in
    };
    struct TimeWait {
        uint32_t slot, serial;
        double due;  ///< scaled time it resumes at
    };
    struct FixedWait {
        uint32_t slot, serial;
    };

    void Resume(uint32_t slot);
    void AfterResume(uint32_t slot);
    void Enqueue(uint32_t slot);
    void Kill(uint32_t slot);
    bool Current(uint32_t slot, uint32_t serial) const {
        return slot < records_.size() && records_[slot].live && records_[slot].serial == serial;
    }
    template <class Match>
    void StopWhere(ScriptBehaviour& owner, Match match);

    std::vector<Record> records_;
    std::vector<uint32_t> freeSlots_;
    size_t live_ = 0;
    int nextId_ = 1;

    std::vector<FrameWait> nextFrame_, nextFrameWork_;
    std::vector<TimeWait> seconds_, secondsWork_;
    std::vector<FixedWait> fixed_, fixedWork_;
    std::vector<FrameWait> polled_, polledWork_;  ///< async operations and conditions
};

}  // namespace sling
