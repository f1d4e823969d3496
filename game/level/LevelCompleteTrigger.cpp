#include "game/level/LevelCompleteTrigger.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

void LevelCompleteTrigger::OnTriggerEnter(sling::Collider& other) {
    if (other.CompareTag("Player")) sling::Log::Info("LevelCompleteTrigger: the car reached the finish");
}
