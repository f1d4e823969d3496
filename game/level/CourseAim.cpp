#include "game/level/CourseAim.h"

#include "engine/core/Log.h"
#include "game/level/GameManager.h"

using namespace sling;

void CourseAim::Awake() {
    GameManager* level = GameManager::instance.Get();
    if (!level || !level->shootdirection) {
        // A course opened without a level controller (a tool's view of it) aims nothing.
        Log::Info(gameObject()->name +
                  ": no level aim target in the scene; the course's aim point is unused");
        return;
    }
    level->shootdirection->SetPosition(transform()->position());
}
