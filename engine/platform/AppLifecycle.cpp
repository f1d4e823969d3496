// Delivery of the app's background and foreground notices to the game.
#include <algorithm>
#include <vector>

#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"

namespace sling::Platform {
namespace {
// Starts out false, so a first notice of false counts as a repeat and reaches no handler.
bool& Paused() {
    static bool paused = false;
    return paused;
}
}  // namespace

void SetApplicationPaused(bool paused) {
    if (Paused() == paused) return;
    // Stored before any handler runs: a handler that asks isApplicationPaused() sees the new
    // state, and one that sends the same notice again returns at once instead of recursing.
    Paused() = paused;
    if (Runtime* rt = Runtime::TryCurrent()) {
        std::vector<Scene*> scenes = rt->loadedScenes();
        Scene* persistent = &rt->persistentScene();
        // Added only when the list lacks it, so that its behaviours are not told twice.
        if (std::find(scenes.begin(), scenes.end(), persistent) == scenes.end()) scenes.push_back(persistent);
        // Collect first: a handler may create or destroy objects.
        std::vector<Ref<ScriptBehaviour>> targets;
        for (Scene* s : scenes)
            for (auto& root : s->roots())
                for (ScriptBehaviour* b : root->GetComponentsInChildren<ScriptBehaviour>(false))
                    if (b->enabled()) targets.emplace_back(b);
        for (auto& ref : targets)
            if (ScriptBehaviour* b = ref.Get())
                Dispatch(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
    }
    // Stands outside the runtime check, so an open store is flushed even when no runtime exists.
    if (paused && Prefs::IsOpen()) Prefs::Flush();
}

bool isApplicationPaused() {
    return Paused();
}
void ClearApplicationPaused() {
    Paused() = false;
}

}  // namespace sling::Platform
