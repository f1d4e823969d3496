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
    bool headless = true;          ///< no window, no audio device; frames step 1/60 s of virtual time
    uint64_t seed = 12345;         ///< the one random generator's seed
    int screenWidth = 1280, screenHeight = 720;
    std::string dataDir;           ///< preference store, log.txt, events.jsonl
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

    /// Runs one frame of `realDt` seconds (headless frames pass exactly 1/60).
    void Frame(float realDt);
    /// Headless: n frames of 1/60 s.
    void RunFrames(int n);

    // Scenes.
    Scene* activeScene() const;
    /// Holds the DontDestroyOnLoad objects.
    Scene& persistentScene();
    std::vector<Scene*> loadedScenes() const;
    /// Makes an empty live scene the active one (tests, tools).
    Scene& CreateScene(const std::string& name);

    // Raw input from the platform layer or a test; drained in the input phase.
    void PushEvent(const InputEvent& e);
    /// Runs fn on the main thread in the next input phase (safe from any thread).
    void Post(std::function<void()> fn);

    // Lifecycle services used by objects and components.
    void QueueStart(Component* c);
    void Destroy(Object* o, float delay);
    void StopCoroutines(GameObject* owner);
    void StopCoroutines(ScriptBehaviour* owner);
    void CancelInvokes(ScriptBehaviour* owner);
    void MarkDontDestroyOnLoad(GameObject* root);

    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    RuntimeOptions options_;
    std::unique_ptr<Impl> impl_;
    bool quitRequested_ = false;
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
template <class T>
T* Instantiate(const T* original) requires std::is_base_of_v<Component, T> {
    GameObject* g = Instantiate(original->gameObject());
    return g ? g->template GetComponent<T>() : nullptr;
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
