/*
 * Starts the second video network and listens to its answers. Awake publishes the newest component
 * and starts the network unless it already runs; LoadRewardedAd then asks for the one rewarded
 * placement. The component passes itself as listener, so results arrive in the On... methods,
 * which log them. The show events also stop and restart game time, and a failed rewarded show is
 * passed on to the shop.
 */
#include "game/ads/VeltoInitialize.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "game/menus/shop.h"

using namespace sling;
using namespace sling::ads;

void VeltoInitialize::Awake() {
    // Only the older component goes, not its object.
    if (VeltoInitialize* older = instance.Get(); older && older != this) Destroy(older);
    // Published before the check below, so a component in a later scene can be reached even though
    // the network is already running and is not started again.
    instance = this;
    if (VideoNetwork::IsInitialized()) {
        Log::Info("Advertisement is Initialized");
        return;
    }
    InitializeAds();
}

void VeltoInitialize::InitializeAds() {
    // Every platform other than iOS gets the Android id. The choice overwrites whatever _gameId
    // held.
    _gameId = Platform::isIOS() ? _iOSGameId : _androidGameId;
    VideoNetwork::Initialize(_gameId, _testMode, this, this);
}

void VeltoInitialize::LoadRewardedAd() {
    VideoNetwork::Load(kRewardedPlacement, this, this);
}

void VeltoInitialize::OnInitializationComplete() {
    Log::Info("Video network initialization complete.");
}

void VeltoInitialize::OnInitializationFailed(VideoNetwork::InitializationError error,
                                             const std::string& message) {
    Log::Info(
        fmt::format("Video network Initialization Failed: {} - {}", VideoNetwork::Name(error), message));
}

void VeltoInitialize::OnAdsAdLoaded(const std::string& placementId) {
    Log::Info("OnAdsAdLoaded: " + placementId);
}

void VeltoInitialize::OnAdsFailedToLoad(const std::string& placementId, VideoNetwork::LoadError error,
                                        const std::string& message) {
    // This reports a failed load, although its line begins with "Error showing Ad Unit".
    Log::Info("Error showing Ad Unit " + placementId + ": " + VideoNetwork::Name(error) + " - " + message);
}

void VeltoInitialize::OnAdsShowFailure(const std::string& placementId, VideoNetwork::ShowError error,
                                       const std::string& message) {
    Log::Info(fmt::format("OnAdsShowFailure: {}: {} - {}", placementId, VideoNetwork::Name(error), message));
    // Only the rewarded placement concerns the shop, and a scene may have no shop to tell.
    if (placementId == kRewardedPlacement)
        if (shop* s = shop::ins.Get()) s->ntLoaded();
}

void VeltoInitialize::OnAdsShowStart(const std::string& placementId) {
    Log::Info("OnAdsShowStart: " + placementId);
    // Scale 0 freezes everything that runs on scaled time until OnAdsShowComplete sets it back.
    Time::SetTimeScale(0.0f);
}

void VeltoInitialize::OnAdsShowClick(const std::string& placementId) {
    Log::Info("OnAdsShowClick: " + placementId);
}

void VeltoInitialize::OnAdsShowComplete(const std::string& placementId, VideoNetwork::CompletionState state) {
    Log::Info(fmt::format("OnAdsShowComplete: {}: {}", placementId, VideoNetwork::Name(state)));
    // Set to 1 for every completion state, a skipped video included, and not to the scale in force
    // before the video.
    Time::SetTimeScale(1.0f);
}

void VeltoInitialize::Reflect(TypeBuilder<VeltoInitialize>& t) {
    // These four selectors are this component's own; MediationManager's reward handler reads and
    // clears its own set.
    t.Field<&VeltoInitialize::_androidGameId>()
        .Field<&VeltoInitialize::_iOSGameId>()
        .Field<&VeltoInitialize::_gameId>()
        .Field<&VeltoInitialize::_testMode>()
        .Field<&VeltoInitialize::BoostCar>()
        .Field<&VeltoInitialize::EngineCar>()
        .Field<&VeltoInitialize::Wheel>()
        .Field<&VeltoInitialize::doubleCoins>();
    t.Method("InitializeAds", &VeltoInitialize::InitializeAds)
        .Method("LoadRewardedAd", &VeltoInitialize::LoadRewardedAd);
}
