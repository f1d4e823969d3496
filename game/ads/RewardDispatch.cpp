// Placeholder until the reward dispatch lands here: a completed video only logs.
#include "engine/core/Log.h"
#include "game/ads/MediationManager.h"

void MediationManager::HandleUserEarnedReward() {
    sling::Log::Info("completedvideo");
}
