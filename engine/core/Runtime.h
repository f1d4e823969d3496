// The runtime: owns the scenes, the timers and the frame loop, in one fixed order:
//   1 scene switch  2 pending Starts  3 input (events, dispatch queue)  4 fixed steps
//   (FixedUpdate, physics, physics callbacks, fixed-step coroutines)  5 UI events, Update
//   6 coroutines, scheduled calls, delayed destructions  7 animation  8 LateUpdate, OnGUI
//   9 deferred destruction  10 render.
// Engine modules plug into the phases as Subsystems.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/InputEvent.h"
#include "engine/core/RuntimeStepper.h"
#include "engine/core/Scene.h"

namespace sling {

class ScriptBehaviour;

/// An engine module's hooks into the frame. Each default does nothing.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    /// Phase 3, after the raw events are drained (they are handed over as a list).
    virtual void OnInput(const std::vector<InputEvent>& /*events*/) {}
    /// Phase 4, after every FixedUpdate of this step: simulate one step of h seconds and deliver
    /// the step's trigger and collision messages.
    virtual void OnFixedStep(float /*h*/) {}
    /// Phase 5, before Update: UI pointer, click and toggle events.
    virtual void OnUIEvents() {}
    /// Phase 7, with the scaled frame time.
    virtual void OnAnimate(float /*dt*/) {}
    /// After LateUpdate: sound follows the final poses of the frame.
    virtual void OnLateFrame(float /*dt*/) {}
    /// Phase 10: draw, `alpha` of the way from the previous physics pose to the current one.
    virtual void OnRender(float /*alpha*/) {}
    /// A scene is about to be unloaded (its objects are still alive).
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
    /// Ordering among subsystems in the same phase (lower first).
    virtual int order() const { return 0; }
};

struct RuntimeOptions {
    bool headless = true;   ///< no window, no audio device; frames step 1/60 s of virtual time
    uint64_t seed = 12345;  ///< the one random generator's seed
    int screenWidth = 1280, screenHeight = 720;
    std::string dataDir;  ///< preference store, log.txt, events.jsonl
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The one live runtime (created by the app or the test harness).
    static Runtime& Current();
    static Runtime* TryCurrent();

    const RuntimeOptions& options() const { return options_; }
    void AddSubsystem(Subsystem* s);
    void RemoveSubsystem(Subsystem* s);

    /// Runs one frame of `realDt` seconds and draws it (headless frames pass exactly 1/60).
    void Frame(float realDt) {
        Step(realDt);
        Render(fixedStepAlpha());
    }
    /// Phases 1 to 9 of a frame of `realDt` seconds: everything but the drawing.
    void Step(float realDt);
    /// Phase 10: draws with the physics poses `alpha` of the way from the previous to the current.
    void Render(float alpha);
    /// Headless: n frames of 1/60 s.
    void RunFrames(int n);

    /// One shown frame of a windowed run, `realElapsed` real seconds after the last: the game frames
    /// of exactly FrameStepper::kFrameSeconds that real time calls for (at most
    /// FrameStepper::kMaxFramesPerShow; the rest of a stall is dropped), then one drawing with the
    /// physics poses blended to where real time has got to. Returns the plan that was run.
    FrameStepper::Plan RunShownFrame(double realElapsed);
    /// Windowed runs without a window of their own: shown frames of measured real time, capped at
    /// Time::targetFrameRate by sleeping, until a quit is requested.
    void RunRealTime();

    // Scenes.
    Scene* activeScene() const;
    /// Holds the DontDestroyOnLoad objects.
    Scene& persistentScene();
    /// The live scenes in load order, then the persistent one; prefab templates never.
    std::vector<Scene*> loadedScenes() const;
    /// Adds an empty live scene and makes it the active one (the scene loader, tests, tools).
    Scene& CreateScene(const std::string& name, int buildIndex = -1);
    /// The scene new objects land in; must be a loaded live scene (null leaves none active).
    void SetActiveScene(Scene* scene);
    /// Tells the subsystems, tears every object of the scene down (OnDisable, OnDestroy, sequences
    /// and scheduled calls stopped) and frees it. The persistent scene is only emptied. The active
    /// scene stays what it was until the loader sets a new one (OnDisable during an unload sees
    /// the old scene as active).
    void UnloadScene(Scene* scene);
    /// Unloads every scene (end of a run or a test, before the subsystems are removed).
    void UnloadAllScenes();
    /// Restarts Time::timeSinceLevelLoad (the loader calls it when a scene has been opened).
    void MarkLevelLoaded();

    // Raw input from the platform layer or a test; drained in the input phase.
    void PushEvent(const InputEvent& e);
    /// Runs fn on the main thread in the next input phase (safe from any thread).
    void Post(std::function<void()> fn);

    /// Unscaled real-time timer on the main thread (the ads stand-in's latencies and countdowns):
    /// `fn` runs in the input phase once `seconds` of unscaled time have passed. Returns an id.
    int AddUnscaledTimer(float seconds, std::function<void()> fn);
    void CancelUnscaledTimer(int id);

    /// The app went to the background (true) or came back: OnApplicationPause on every script of
    /// every active object, enabled or not.
    void SendApplicationPause(bool paused);

    /// The game is covered by another screen (a full-screen ad's): while it is, a frame runs only
    /// the input phase (events, the main-thread queue, unscaled timers), the UI events, the
    /// late-frame work with the sound held, the deferred destruction and the drawing. No game time
    /// passes: no scene switch, Start, FixedUpdate, Update, sequence, scheduled call, animation,
    /// LateUpdate or OnGUI runs until it is uncovered.
    void SetGameSuspended(bool suspended) { gameSuspended_ = suspended; }
    bool gameSuspended() const { return gameSuspended_; }

    // Lifecycle services used by objects and components (engine-internal).
    void QueueStart(Component* c);
    /// The Start pass: runs pending Starts, repeating until none is left (phase 2, and the scene
    /// loader after waking a new scene).
    void RunPendingStarts();
    void Destroy(Object* o, float delay);
    void DestroyImmediate(Object* o);
    void StopCoroutines(GameObject* owner);
    void StopCoroutines(ScriptBehaviour* owner);
    void CancelInvokes(ScriptBehaviour* owner);
    /// Moves the object's root into the persistent scene.
    void MarkDontDestroyOnLoad(GameObject* root);
    /// Scripts join the update lists when enabled on an active object and leave when disabled.
    void RegisterScript(ScriptBehaviour* s);
    void UnregisterScript(ScriptBehaviour* s);
    /// Inside a fixed step (FixedUpdate, physics callbacks, fixed-step sequences).
    bool inFixedStep() const;
    /// Fraction of a fixed step the simulation's time runs ahead of the last step (render blend),
    /// with `aheadSeconds` of scaled time more than the frames have fed it (clamped to 0..1: a pose
    /// is never drawn beyond the last step).
    float fixedStepAlpha(float aheadSeconds = 0.0f) const;

    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    RuntimeOptions options_;
    std::unique_ptr<Impl> impl_;
    bool quitRequested_ = false;
    bool gameSuspended_ = false;
};

// The original engine's static object operations.
/// Destroys an object or a component at the end of the frame (or after `delay` scaled seconds).
void Destroy(Object* o, float delay = 0.0f);
template <class T>
void Destroy(const Ref<T>& r, float delay = 0.0f) {
    Destroy(static_cast<Object*>(r.Get()), delay);
}
/// Destroys at once (tests and tools only; game code uses Destroy).
void DestroyImmediate(Object* o);
void DontDestroyOnLoad(GameObject* o);

/// Copies a prefab or a live object (see Instantiate.cpp): the clone is named "<name>(Clone)",
/// lands in the active scene (or under `parent`) and is awoken inside the call when active.
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
/// Copies the object holding a component; returns the copy's counterpart of that component.
Component* InstantiateComponent(const Component* original, Transform* parent = nullptr);
Component* InstantiateComponent(const Component* original, Vector3 position, Quaternion rotation,
                                Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* original, Transform* parent = nullptr) requires std::is_base_of_v<Component, T> {
    return static_cast<T*>(InstantiateComponent(original, parent));
}
template <class T>
T* Instantiate(const T* original, Vector3 position, Quaternion rotation,
               Transform* parent = nullptr) requires std::is_base_of_v<Component, T> {
    return static_cast<T*>(InstantiateComponent(original, position, rotation, parent));
}

/// First active instance of T in the loaded scenes.
template <class T>
T* FindObjectOfType() {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return nullptr;
    for (Scene* s : rt->loadedScenes())
        for (auto& root : s->roots())
            if (root->activeInHierarchy())
                if (T* t = root->GetComponentInChildren<T>(false)) return t;
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return out;
    for (Scene* s : rt->loadedScenes())
        for (auto& root : s->roots()) {
            auto found = root->GetComponentsInChildren<T>(false);
            out.insert(out.end(), found.begin(), found.end());
        }
    return out;
}

}  // namespace sling
