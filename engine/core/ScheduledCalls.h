// Scheduled calls of reflected operations by name (Invoke, InvokeRepeating) in scaled time
// (engine-internal; the runtime owns one). They fire on inactive objects and disabled components
// too, and die with their component.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace sling {

class ScriptBehaviour;
struct OperationInfo;

class ScheduledCalls {
public:
    /// `rate` <= 0 calls once; otherwise every `rate` seconds after the first call at `due`.
    void Schedule(ScriptBehaviour& owner, const OperationInfo& operation, double due, float rate);
    /// An empty name cancels every call of the owner.
    void Cancel(ScriptBehaviour& owner, std::string_view operation);
    bool IsScheduled(const ScriptBehaviour& owner, std::string_view operation) const;
    /// Phase 6: every call due at `time`, earliest first (nothing is due while scaled time stands).
    void Run(double time, bool scaledTimeRuns);
    void Clear();

private:
    struct Call {
        ObjectId owner;
        const OperationInfo* operation;
        double due;
        float rate;
        uint64_t order;  ///< scheduling order breaks ties between calls due at the same time
        bool live;
    };
    void Drop(Call& call);

    std::vector<Call> calls_;
    std::vector<uint32_t> dueWork_;
    uint64_t nextOrder_ = 0;
    size_t dead_ = 0;
    bool running_ = false;
};

}  // namespace sling
