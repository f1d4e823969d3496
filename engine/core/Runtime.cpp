/*
 * Drives the game: it owns the scenes, the list of running scripts and the work queues, and
 * advances them one frame at a time in a set order of phases. RunRealTime measures elapsed time,
 * RunShownFrame turns it into whole Steps, and one Render follows them. Starts, posted calls,
 * timers and ordinary destructions are queued when requested and drained at their own phase.
 * Events and posted calls are guarded by a mutex; the other queues take no lock and belong to the
 * main thread. The free functions at the end reach the runtime through one global pointer.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RuntimeImpl.h"
#include "engine/core/SceneSwitch.h"
#include "engine/core/Time.h"

namespace sling {
namespace {

Runtime* g_current = nullptr;

// Scaled time is summed from float frame times; a step or a wait due "now" must not slip.
constexpr double kStepSlack = 1e-6;
constexpr double kDueSlack = 1e-5;

// Engine modules are our own code, but a fault in one must not take the frame down with it.
template <class Fn>
void ForEachSubsystem(const std::vector<Subsystem*>& list, std::string_view call, Fn&& fn) {
    // Goes by index and rereads the size, because a callback that adds a subsystem may reallocate
    // the vector and would leave an iterator dangling.
    for (size_t i = 0; i < list.size(); ++i) {
        Subsystem* s = list[i];
        try {
            fn(*s);
        } catch (const std::exception& e) {
            Log::Errorf("Exception in subsystem {}: {}", call, e.what());
        }
    }
}

}  // namespace

// ---- Impl ----

template <class Fn>
void Runtime::Impl::ForEachScript(Fn&& fn) {
    // Must come before the count goes up, since closing does nothing while a pass is running. A
    // nested pass therefore never moves the slots an outer one is walking.
    CloseScriptHoles();
    ++scriptPasses;
    const size_t n = scripts.size();  // scripts enabled during the pass wait for the next one
    for (size_t i = 0; i < n; ++i) {
        ScriptBehaviour* s = scripts[i];
        // Null marks a script unregistered since the last closing. One whose Start has not run is
        // passed over, so Start comes before its first Update.
        if (s && s->started()) fn(*s);
    }
    --scriptPasses;
}

// Packs the live scripts to the front, keeping their order, and rewrites each updateSlot because
// UnregisterScript uses it as an index. With [A, null, C, D], C moves from slot 2 to 1, D from 3
// to 2, and the list shrinks to three.
void Runtime::Impl::CloseScriptHoles() {
    if (scriptHoles == 0 || scriptPasses > 0) return;
    size_t j = 0;
    for (size_t i = 0; i < scripts.size(); ++i)
        if (ScriptBehaviour* s = scripts[i]) {
            scripts[j] = s;
            LifecycleAccess::Schedule(*s).updateSlot = static_cast<int>(j);
            ++j;
        }
    scripts.resize(j);
    scriptHoles = 0;
}

void Runtime::Impl::InputPhase(Runtime& rt) {
    {
        // The lock covers only the swaps. A callback run below can call Post without deadlocking,
        // and what it posts waits for the next input phase.
        std::lock_guard lock(queueMutex);
        // The work list was cleared after its last use, so the swap leaves the shared list empty
        // and reuses its storage.
        eventsWork.swap(events);
        postedWork.swap(posted);
    }
    for (const InputEvent& e : eventsWork)
        if (e.type == InputEventType::Quit) rt.RequestQuit();
    ForEachSubsystem(subsystems, "OnInput", [&](Subsystem& s) { s.OnInput(eventsWork); });
    eventsWork.clear();

    for (auto& fn : postedWork) Dispatch(nullptr, "main-thread callback", fn);
    postedWork.clear();

    if (!timers.empty()) {
        const double now = Time::unscaledTime();
        for (size_t i = 0; i < timers.size();) {
            // Due timers are first moved out and run only afterwards, so a callback can add or
            // cancel timers without disturbing this loop. The slack lets a timer due at 2.0 fire
            // when the clock reads 1.999995.
            if (timers[i].due <= now + kDueSlack) {
                timersWork.push_back(std::move(timers[i]));
                // The next timer slides into slot i, so i stays put.
                timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        // Timers that fall due in the same frame run by due time, not by when they were added;
        // equal times keep the order they were added in.
        std::stable_sort(timersWork.begin(), timersWork.end(),
                         [](const Timer& a, const Timer& b) { return a.due < b.due; });
        for (auto& t : timersWork) Dispatch(nullptr, "timer", t.fn);
        timersWork.clear();
    }
}

// Cuts frame time into steps of length h and carries the rest over. With h = 0.02 and frames of
// 0.05, the first frame runs two steps and leaves 0.01; the next starts from 0.06 and runs three.
void Runtime::Impl::FixedPhase(float scaledDt) {
    const float h = Time::fixedDeltaTime();
    if (scaledDt <= 0.0f || h <= 0.0f) return;  // time scale 0: no steps, the remainder waits
    accumulator += scaledDt;
    while (accumulator + kStepSlack >= h) {
        // The slack can start a step slightly early: 0.0199995 passes for 0.02, and the small
        // negative remainder is held at zero.
        accumulator = std::max(0.0, accumulator - h);
        inFixedStep = true;
        // Code that reads deltaTime inside a step sees the step length; the frame's own value is
        // put back before the step ends.
        Time::deltaTime_ = h;
        ForEachScript([](ScriptBehaviour& s) { Dispatch(&s, "FixedUpdate", [&] { s.FixedUpdate(); }); });
        ForEachSubsystem(subsystems, "OnFixedStep", [&](Subsystem& s) { s.OnFixedStep(h); });
        coroutines.ResumeFixedStep();
        Time::deltaTime_ = scaledDt;
        inFixedStep = false;
    }
}

// Moves entries whose time has come to the doomed list, which DestroyDoomed empties at the end of
// the same frame. While scaled time stands still, nothing falls due.
void Runtime::Impl::DueDelayedDestroys(double time, bool scaledTimeRuns) {
    if (!scaledTimeRuns || delayed.empty()) return;
    for (size_t i = 0; i < delayed.size();) {
        if (delayed[i].due <= time + kDueSlack) {
            doomed.push_back(delayed[i].id);
            // The object may have been destroyed in the meantime. Its id is queued all the same,
            // since DestroyDoomed resolves it again.
            if (Object* o = Object::Resolve(delayed[i].id)) {
                if (auto* g = dynamic_cast<GameObject*>(o)) LifecycleAccess::MarkDestroyQueued(*g);
                if (auto* c = dynamic_cast<Component*>(o)) LifecycleAccess::MarkDestroyQueued(*c);
            }
            delayed.erase(delayed.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void Runtime::Impl::DestroyDoomed(Runtime& rt) {
    // OnDisable and OnDestroy may destroy more; those go in the same end of frame.
    while (!doomed.empty()) {
        // Swapped out first, because destroying an object can append to `doomed` while this batch
        // is walked; the outer loop then takes the new entries.
        doomedWork.swap(doomed);
        for (ObjectId id : doomedWork)
            if (Object* o = Object::Resolve(id)) rt.DestroyImmediate(o);
        doomedWork.clear();
    }
}

// ---- Runtime ----

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    if (g_current) Log::Warning("a second runtime replaces the current one");
    g_current = this;
    // Kept apart from `scenes`, so it is never picked as the fallback active scene and outlasts
    // ordinary scene unloads.
    impl_->persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1, Scene::Kind::Persistent);
    Random::InitState(static_cast<int>(options_.seed));
}

Runtime::~Runtime() {
    // Runs while g_current is still set, so teardown callbacks can reach this runtime; the
    // coroutines, invokes and persistent scene they may use go only afterwards.
    UnloadAllScenes();
    impl_->coroutines.Clear();
    impl_->invokes.Clear();
    impl_->persistent.reset();
    // A newer runtime may have taken over the pointer, and it must keep it.
    if (g_current == this) g_current = nullptr;
}

// For callers that cannot work without a runtime; TryCurrent returns null where this throws.
Runtime& Runtime::Current() {
    if (!g_current) throw std::logic_error("no runtime is running");
    return *g_current;
}

Runtime* Runtime::TryCurrent() {
    return g_current;
}

void Runtime::AddSubsystem(Subsystem* s) {
    auto& v = impl_->subsystems;
    if (!s || std::find(v.begin(), v.end(), s) != v.end()) return;
    // Keeps the list sorted by order(), with a newcomer placed after its equals. Into orders 0,
    // 10, 10, a 5 goes to index 1 and another 10 goes last.
    auto at = std::upper_bound(v.begin(), v.end(), s,
                               [](Subsystem* a, Subsystem* b) { return a->order() < b->order(); });
    v.insert(at, s);
}

void Runtime::RemoveSubsystem(Subsystem* s) {
    auto& v = impl_->subsystems;
    v.erase(std::remove(v.begin(), v.end(), s), v.end());
}

void Runtime::Step(float realDt) {
    Impl& m = *impl_;
    // A long hitch counts only up to the maximum: with a limit of 0.1, a 0.5 second stall advances
    // the game by 0.1. Negative time counts as zero.
    const float dt = std::clamp(realDt, 0.0f, Time::maximumDeltaTime());
    Time::unscaledDeltaTime_ = dt;
    Time::unscaledTime_ += dt;
    if (gameSuspended_) {
        // Covered by another screen: real time passes, the game's does not.
        Time::deltaTime_ = 0.0f;
        // Posted calls and unscaled timers still run here. Scene switches, Starts, scripts,
        // coroutines and delayed destructions wait, and neither the scaled clock nor the frame
        // count moves.
        m.InputPhase(*this);
        ForEachSubsystem(m.subsystems, "OnUIEvents", [](Subsystem& s) { s.OnUIEvents(); });
        ForEachSubsystem(m.subsystems, "OnLateFrame", [](Subsystem& s) { s.OnLateFrame(0.0f); });
        m.DestroyDoomed(*this);
        return;
    }
    const float scaled = dt * Time::timeScale();
    Time::deltaTime_ = scaled;
    Time::time_ += scaled;
    ++Time::frameCount_;
    // At time scale 0 the frame still runs Update and LateUpdate with a deltaTime of 0; this flag
    // tells the coroutines, invokes and delayed destructions that the scaled clock stands still.
    const bool scaledTimeRuns = scaled > 0.0f;

    // 1 scene switch (the loader runs the new scene's Starts itself)
    ProcessSceneSwitch(*this);
    // 2 pending Starts
    RunPendingStarts();
    // 3 input: raw events, the main-thread queue, unscaled timers
    m.InputPhase(*this);
    // 4 fixed steps
    m.FixedPhase(scaled);
    // 5 UI events, Update
    ForEachSubsystem(m.subsystems, "OnUIEvents", [](Subsystem& s) { s.OnUIEvents(); });
    m.ForEachScript([](ScriptBehaviour& s) { Dispatch(&s, "Update", [&] { s.Update(); }); });
    // 6 sequences, scheduled calls, delayed destructions
    m.coroutines.ResumeFrame(Time::frameCount_, Time::time_, scaledTimeRuns);
    m.invokes.Run(Time::time_, scaledTimeRuns);
    // After Update and before phase 9, so an object whose delay ends this frame still gets its
    // LateUpdate and is gone by the frame's end.
    m.DueDelayedDestroys(Time::time_, scaledTimeRuns);
    // 7 animation
    ForEachSubsystem(m.subsystems, "OnAnimate", [&](Subsystem& s) { s.OnAnimate(scaled); });
    // 8 LateUpdate, OnGUI, late-frame work (sound follows the final poses)
    m.ForEachScript([](ScriptBehaviour& s) { Dispatch(&s, "LateUpdate", [&] { s.LateUpdate(); }); });
    m.ForEachScript([](ScriptBehaviour& s) { Dispatch(&s, "OnGUI", [&] { s.OnGUI(); }); });
    ForEachSubsystem(m.subsystems, "OnLateFrame", [&](Subsystem& s) { s.OnLateFrame(scaled); });
    // 9 deferred destruction
    m.DestroyDoomed(*this);
}

void Runtime::Render(float alpha) {
    // 10 render
    ForEachSubsystem(impl_->subsystems, "OnRender", [&](Subsystem& s) { s.OnRender(alpha); });
}

void Runtime::RunFrames(int n) {
    // Feeds a constant frame length instead of measured time, so the number of frames alone
    // decides how much time passes.
    for (int i = 0; i < n; ++i) Frame(FrameStepper::kFrameSeconds);
}

FrameStepper::Plan Runtime::RunShownFrame(double realElapsed) {
    const FrameStepper::Plan plan = impl_->stepper.Advance(realElapsed);
    // The plan may hold several frames to catch up, or none, in which case only the drawing below
    // happens. A quit request stops the catching up, but the picture is still drawn once.
    for (int i = 0; i < plan.frames && !quitRequested_; ++i) Step(FrameStepper::kFrameSeconds);
    // Real time has run `blend` of a frame past the last game frame: the poses are drawn that much
    // further on (in scaled time, so a paused game stands still).
    Render(fixedStepAlpha(plan.blend * FrameStepper::kFrameSeconds * Time::timeScale()));
    return plan;
}

void Runtime::RunRealTime() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!quitRequested_) {
        // Read on each round, so a changed frame rate takes effect at once. A rate of 50 puts the
        // next frame 20 ms after the last; zero or less means no waiting.
        const int fps = Time::targetFrameRate();
        if (fps > 0) {
            auto next =
                last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            if (next > Clock::now()) std::this_thread::sleep_until(next);
        }
        // Read after the sleep so that the wait counts as elapsed time. As `last` takes this same
        // value, time spent in the frame itself counts towards the next one.
        auto now = Clock::now();
        RunShownFrame(std::chrono::duration<double>(now - last).count());
        last = now;
    }
}

float Runtime::fixedStepAlpha(float aheadSeconds) const {
    const float h = Time::fixedDeltaTime();
    if (h <= 0.0f) return 1.0f;
    // The share of a fixed step that has built up since the last one: with h = 0.02, 0.01 left
    // over and 0.005 ahead, this gives 0.75.
    return std::clamp(static_cast<float>((impl_->accumulator + std::max(aheadSeconds, 0.0f)) / h), 0.0f,
                      1.0f);
}

bool Runtime::inFixedStep() const {
    return impl_->inFixedStep;
}

// ---- scenes ----

Scene* Runtime::activeScene() const {
    return impl_->active;
}

Scene& Runtime::persistentScene() {
    return *impl_->persistent;
}

// The pointers are borrowed, and the persistent scene comes last. The list is a snapshot, so
// callers can create or unload scenes while walking it, but must not use a scene after it is
// unloaded.
std::vector<Scene*> Runtime::loadedScenes() const {
    std::vector<Scene*> out;
    out.reserve(impl_->scenes.size() + 1);
    for (auto& s : impl_->scenes) out.push_back(s.get());
    out.push_back(impl_->persistent.get());
    return out;
}

// The new scene becomes active at once. Scenes are held by unique_ptr, so the returned reference
// stays valid when the vector grows.
Scene& Runtime::CreateScene(const std::string& name, int buildIndex) {
    impl_->scenes.push_back(std::make_unique<Scene>(name, buildIndex, Scene::Kind::Live));
    impl_->active = impl_->scenes.back().get();
    return *impl_->active;
}

// Null clears the active scene. A pointer that is not in `scenes`, the persistent scene included,
// changes nothing.
void Runtime::SetActiveScene(Scene* scene) {
    if (!scene) {
        impl_->active = nullptr;
        return;
    }
    for (auto& s : impl_->scenes)
        if (s.get() == scene) impl_->active = scene;
}

void Runtime::UnloadScene(Scene* scene) {
    if (!scene) return;
    Impl& m = *impl_;
    const bool persistent = scene == m.persistent.get();
    auto find = [&] {
        return std::find_if(m.scenes.begin(), m.scenes.end(), [&](auto& s) { return s.get() == scene; });
    };
    // Compares addresses only, so a pointer to a scene already unloaded is ignored without being
    // read.
    if (!persistent && find() == m.scenes.end()) return;
    ForEachSubsystem(m.subsystems, "OnSceneUnloading", [&](Subsystem& s) { s.OnSceneUnloading(*scene); });
    // Callbacks first, while every object of the scene still exists; objects they create in
    // the scene are torn down too.
    for (size_t i = 0; i < scene->roots().size(); ++i) LifecycleAccess::TearDownTree(*scene->roots()[i]);
    // The persistent scene is only emptied, never removed, so persistentScene() stays valid.
    if (persistent) {
        while (!scene->roots().empty()) scene->TakeRoot(scene->roots().back().get()).reset();
        return;
    }
    auto it = find();  // the callbacks may have added scenes
    // The scene leaves the list and stops being active before its objects are freed, so a
    // destructor that asks for the loaded or active scene does not find a half-destroyed one.
    std::unique_ptr<Scene> owned = std::move(*it);
    m.scenes.erase(it);
    if (m.active == scene) m.active = m.scenes.empty() ? nullptr : m.scenes.back().get();
    owned.reset();
}

void Runtime::UnloadAllScenes() {
    while (!impl_->scenes.empty()) UnloadScene(impl_->scenes.back().get());
    // Last, so that persistent objects are still there while the other scenes run their teardown
    // callbacks.
    UnloadScene(impl_->persistent.get());
    // Cleared after the unloading, because the callbacks may have queued more; what remains refers
    // to objects of scenes now torn down.
    impl_->doomed.clear();
    impl_->delayed.clear();
    impl_->startQueue.clear();
}

void Runtime::MarkLevelLoaded() {
    Time::levelLoadTime_ = Time::time_;
}

// ---- queues ----

void Runtime::PushEvent(const InputEvent& e) {
    std::lock_guard lock(impl_->queueMutex);
    impl_->events.push_back(e);
}

void Runtime::Post(std::function<void()> fn) {
    std::lock_guard lock(impl_->queueMutex);
    impl_->posted.push_back(std::move(fn));
}

int Runtime::AddUnscaledTimer(float seconds, std::function<void()> fn) {
    int id = impl_->nextTimer++;
    // Zero or negative seconds make the timer due at once, but it still waits for an input phase
    // to run it.
    impl_->timers.push_back({id, Time::unscaledTime() + std::max(seconds, 0.0f), std::move(fn)});
    return id;
}

void Runtime::CancelUnscaledTimer(int id) {
    auto& v = impl_->timers;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Impl::Timer& t) { return t.id == id; }), v.end());
}

void Runtime::SendApplicationPause(bool paused) {
    // Targets are collected before any is called, since a handler may destroy objects or change
    // the component lists being walked. The Ref is checked again before each call.
    std::vector<Ref<ScriptBehaviour>> targets;
    for (Scene* s : loadedScenes())
        s->ForEachObject([&](GameObject& g) {
            if (!g.activeInHierarchy()) return;
            for (auto& c : g.components())
                if (auto* sb = dynamic_cast<ScriptBehaviour*>(c.get())) targets.emplace_back(sb);
        });
    for (auto& r : targets)
        if (ScriptBehaviour* sb = r.Get())
            Dispatch(sb, "OnApplicationPause", [&] { sb->OnApplicationPause(paused); });
}

// ---- lifecycle services ----

void Runtime::QueueStart(Component* c) {
    if (!c) return;
    LifecycleAccess::SetStartQueued(*c, true);
    impl_->startQueue.emplace_back(c);
}

void Runtime::RunPendingStarts() {
    Impl& m = *impl_;
    if (m.inStartPass) return;  // the pass running already picks up whatever is queued now
    m.inStartPass = true;
    // A Start can create or enable components that queue their own; looping until the queue is
    // empty runs those in this same pass.
    while (!m.startQueue.empty()) {
        m.startWork.swap(m.startQueue);
        for (auto& r : m.startWork)
            if (Component* c = r.Get()) LifecycleAccess::RunStart(*c);
        m.startWork.clear();
    }
    m.inStartPass = false;
}

void Runtime::RegisterScript(ScriptBehaviour* s) {
    ScriptSchedule& sch = LifecycleAccess::Schedule(*s);
    // A slot of zero or more means the script is already listed; a second entry would update it
    // twice a frame.
    if (sch.updateSlot >= 0) return;
    sch.updateSlot = static_cast<int>(impl_->scripts.size());
    impl_->scripts.push_back(s);
}

void Runtime::UnregisterScript(ScriptBehaviour* s) {
    ScriptSchedule& sch = LifecycleAccess::Schedule(*s);
    if (sch.updateSlot < 0) return;
    // Set to null rather than erased, so the other scripts keep their slots and a pass in progress
    // neither skips nor repeats one.
    impl_->scripts[static_cast<size_t>(sch.updateSlot)] = nullptr;
    sch.updateSlot = -1;
    ++impl_->scriptHoles;  // closed by the next pass: unloading thousands stays linear
}

void Runtime::Destroy(Object* o, float delay) {
    if (!o) return;
    if (delay > 0.0f) {
        // Counted in scaled time, so a paused game holds it back: at time 4, a delay of 1.5 is due
        // at 5.5. The object is marked as queued only when that moment comes.
        impl_->delayed.push_back({o->objectId(), Time::time() + delay});
        return;
    }
    if (auto* g = dynamic_cast<GameObject*>(o)) LifecycleAccess::MarkDestroyQueued(*g);
    if (auto* c = dynamic_cast<Component*>(o)) LifecycleAccess::MarkDestroyQueued(*c);
    // The object lives on until the end of the frame. The list keeps its id, not its pointer,
    // because DestroyImmediate or the loss of its parent may remove it sooner.
    impl_->doomed.push_back(o->objectId());
}

void Runtime::DestroyImmediate(Object* o) {
    if (!o) return;
    // An object that is neither a GameObject nor a Component, such as a data asset, is left alone;
    // the Resources cache owns those.
    if (auto* g = dynamic_cast<GameObject*>(o))
        LifecycleAccess::DestroyObjectNow(*g);
    else if (auto* c = dynamic_cast<Component*>(o))
        LifecycleAccess::DestroyComponentNow(*c);
}

void Runtime::StopCoroutines(GameObject* owner) {
    if (!owner) return;
    // Covers the scripts on this object only, not those on its children.
    for (size_t i = 0; i < owner->components().size(); ++i)
        if (auto* s = dynamic_cast<ScriptBehaviour*>(owner->components()[i].get())) StopCoroutines(s);
}

void Runtime::StopCoroutines(ScriptBehaviour* owner) {
    if (owner) impl_->coroutines.StopAll(*owner);
}

void Runtime::CancelInvokes(ScriptBehaviour* owner) {
    if (owner) impl_->invokes.Cancel(*owner, {});
}

void Runtime::MarkDontDestroyOnLoad(GameObject* o) {
    if (!o) return;
    // Only roots can change scene, so passing a child moves the whole tree it belongs to.
    GameObject* root = o->transform()->root()->gameObject();
    Scene* from = root->scene();
    if (!from || from == impl_->persistent.get() || from->kind() == Scene::Kind::Prefab) return;
    // Ownership passes from one scene to the other, so the objects are neither destroyed nor
    // recreated.
    if (std::unique_ptr<GameObject> owned = from->TakeRoot(root))
        impl_->persistent->AddRoot(std::move(owned));
}

// ---- the original engine's static operations ----

void Destroy(Object* o, float delay) {
    // Without a runtime there is no queue to hold the request, so the call does nothing.
    if (Runtime* rt = Runtime::TryCurrent()) rt->Destroy(o, delay);
}

void DestroyImmediate(Object* o) {
    // Unlike Destroy, this works without a runtime too, by going straight to the lifecycle code.
    if (Runtime* rt = Runtime::TryCurrent())
        rt->DestroyImmediate(o);
    else if (auto* c = dynamic_cast<Component*>(o))
        LifecycleAccess::DestroyComponentNow(*c);
    else if (auto* g = dynamic_cast<GameObject*>(o))
        LifecycleAccess::DestroyObjectNow(*g);
}

void DontDestroyOnLoad(GameObject* o) {
    if (Runtime* rt = Runtime::TryCurrent()) rt->MarkDontDestroyOnLoad(o);
}

}  // namespace sling
