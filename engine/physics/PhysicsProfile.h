// Where the physics step spends its time: one steady-clock read per phase per step, kept by the
// physics world for the last step and summed over every step since the world was made (or the
// profile reset). The benchmarks print it beside their figures.
#pragma once

#include <cstdint>

namespace sling {

/// Seconds spent in each phase of the physics step, in the order the step runs them.
struct PhysicsPhaseTimes {
    double sync = 0.0;         ///< code changes picked up (shapes, bodies, statics, joints), forces applied
    double vehicles = 0.0;     ///< wheel rays and the wheel model
    double broadPhase = 0.0;   ///< Bullet: bounding boxes updated, overlapping pairs found
    double narrowPhase = 0.0;  ///< Bullet: contact points of the pairs
    double solve = 0.0;        ///< Bullet: islands, contact and joint solve, integration
    double writeBack = 0.0;    ///< motion clamp, drag, poses written back, joint loads tested
    double events = 0.0;       ///< trigger overlaps and new contacts found, messages delivered
    double total = 0.0;        ///< the whole step

    PhysicsPhaseTimes& operator+=(const PhysicsPhaseTimes& o) {
        sync += o.sync;
        vehicles += o.vehicles;
        broadPhase += o.broadPhase;
        narrowPhase += o.narrowPhase;
        solve += o.solve;
        writeBack += o.writeBack;
        events += o.events;
        total += o.total;
        return *this;
    }
    /// Each phase divided by `n` (an average over n steps); zero for n = 0.
    PhysicsPhaseTimes PerStep(uint64_t n) const {
        if (n == 0) return {};
        const double k = 1.0 / static_cast<double>(n);
        return {sync * k,  vehicles * k,  broadPhase * k, narrowPhase * k,
                solve * k, writeBack * k, events * k,     total * k};
    }
};

struct PhysicsProfile {
    PhysicsPhaseTimes last;         ///< the last step
    PhysicsPhaseTimes accumulated;  ///< every step since the world was made or Reset
    uint64_t steps = 0;             ///< steps in `accumulated`

    void Add(const PhysicsPhaseTimes& step) {
        last = step;
        accumulated += step;
        ++steps;
    }
    void Reset() { *this = PhysicsProfile{}; }
};

}  // namespace sling
