// The runtime's state (engine-internal): scenes, subsystems, the Start queue, the update list,
// the input and dispatch queues, timers, the destruction queues and the two schedulers.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScheduledCalls.h"

namespace sling {

struct Runtime::Impl {
    std::vector<std::unique_ptr<Scene>> scenes;  ///< live scenes in load order
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    std::vector<Subsystem*> subsystems;  ///< sorted by order(), stable

    std::vector<Ref<Component>> startQueue, startWork;
    bool inStartPass = false;

    /// Every script enabled on an active object, in the order they were enabled. Leaving sets a
    /// hole that the next pass closes before it starts, so a pass never skips or repeats anyone;
    /// scripts that join during a pass wait for the next one.
    std::vector<ScriptBehaviour*> scripts;
    size_t scriptHoles = 0;
    int scriptPasses = 0;  ///< passes in progress (holes are closed only outside them)

    std::mutex queueMutex;  ///< guards events and posted: both may be filled from other threads
    std::vector<InputEvent> events, eventsWork;
    std::vector<std::function<void()>> posted, postedWork;

    struct Timer {
        int id;
        double due;  ///< unscaled time
        std::function<void()> fn;
    };
    std::vector<Timer> timers, timersWork;
    int nextTimer = 1;

    double accumulator = 0.0;  ///< scaled time not yet simulated by fixed steps
    FrameStepper stepper;      ///< real time to game frames for RunShownFrame
    bool inFixedStep = false;

    std::vector<ObjectId> doomed, doomedWork;  ///< destroyed at the end of the frame
    struct DelayedDestroy {
        ObjectId id;
        double due;  ///< scaled time
    };
    std::vector<DelayedDestroy> delayed;

    CoroutineScheduler coroutines;
    ScheduledCalls invokes;

    template <class Fn>
    void ForEachScript(Fn&& fn);
    void CloseScriptHoles();
    void InputPhase(Runtime& rt);
    void FixedPhase(float scaledDt);
    void DueDelayedDestroys(double time, bool scaledTimeRuns);
    void DestroyDoomed(Runtime& rt);
};

}  // namespace sling
