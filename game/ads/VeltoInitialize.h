// The second ad network: started when the component is created, asked to load its rewarded video
// ("rewardedVideo") whenever the mobile ads SDK has none ready. It carries copies of four reward
// selectors, set by the same buttons at the same moments. The most recent component is published
// in `instance` and replaces the one before it; callers check `instance`, as a scene may hold none.
#pragma once

#include <string>

#include "engine/ads/VideoNetwork.h"
#include "engine/core/Component.h"
#include "engine/core/Statics.h"

class VeltoInitialize : public sling::ScriptBehaviour,
                        public sling::ads::VideoNetwork::InitializationListener,
                        public sling::ads::VideoNetwork::LoadListener,
                        public sling::ads::VideoNetwork::ShowListener {
    SLING_TYPE(VeltoInitialize, sling::ScriptBehaviour)
public:
    std::string _androidGameId;
    std::string _iOSGameId;
    std::string _gameId;
    bool _testMode = true;
    static inline sling::StaticRef<VeltoInitialize> instance;
    bool BoostCar = false, EngineCar = false, Wheel = false, doubleCoins = false;

    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    void Awake() override;

    void InitializeAds();
    void LoadRewardedAd();

    // Initialisation listener.
    void OnInitializationComplete() override;
    void OnInitializationFailed(sling::ads::VideoNetwork::InitializationError error,
                                const std::string& message) override;
    // Load listener.
    void OnAdsAdLoaded(const std::string& placementId) override;
    void OnAdsFailedToLoad(const std::string& placementId, sling::ads::VideoNetwork::LoadError error,
                           const std::string& message) override;
    // Show listener (nothing in the game shows the network's video; see docs/ads.md).
    void OnAdsShowFailure(const std::string& placementId, sling::ads::VideoNetwork::ShowError error,
                          const std::string& message) override;
    void OnAdsShowStart(const std::string& placementId) override;
    void OnAdsShowClick(const std::string& placementId) override;
    void OnAdsShowComplete(const std::string& placementId,
                           sling::ads::VideoNetwork::CompletionState state) override;

    static void Reflect(sling::TypeBuilder<VeltoInitialize>& t);
};
