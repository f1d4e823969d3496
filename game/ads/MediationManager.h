// The ad manager every scene asks for ads: a banner across the top, a medium rectangle at the
// bottom (the "native" banner), a full-screen interstitial and a full-screen rewarded video, all
// through the mobile ads SDK (engine/ads/MobileAds.h). Every paid impression goes to the event
// logger as "ad_impression"; the rewarded video's earned reward goes to the reward dispatch; a
// video asked for while none is ready also asks the second network to load one. It lives on the
// boot object, which survives scene loads, and is reached through Instance.
#pragma once

#include <memory>
#include <string>

#include "engine/ads/MobileAds.h"
#include "engine/core/Component.h"
#include "engine/core/Statics.h"

class MediationManager : public sling::ScriptBehaviour {
    SLING_TYPE(MediationManager, sling::ScriptBehaviour)
public:
    using Sender = sling::ads::AdObject;
    using EventArgs = sling::ads::EventArgs;

    // Ad unit ids, set in the scene.
    std::string banner_Id_0, nativeBanner_Id_0, interstitial_Id_0, rewardedVideo_Id;
    static inline sling::StaticRef<MediationManager> Instance;
    std::shared_ptr<sling::ads::BannerView> bannerView0;
    std::shared_ptr<sling::ads::BannerView> nativebannerView0;
    std::shared_ptr<sling::ads::InterstitialAd> interstitial0;
    std::shared_ptr<sling::ads::RewardedAd> rewardedAd;
    // Reward selectors: set just before a video is asked for, granted and cleared by the dispatch.
    bool BoostCar = false, EngineCar = false, Wheel = false, doubleCoins = false;

    /// The lower-case name of the network behind the mobile ads SDK ("ad_platform").
    static constexpr const char* kAdPlatform = "localtestads";

    void Awake() override;
    void Start() override {}

    void AdsInitilize();
    void HandleInitCompleteAction(const sling::ads::InitializationStatus& status);
    void RequestBanner();
    void RequestInterstitial();
    void RequestAdmobRewarded();
    void RequestNativeBanner();
    sling::ads::AdRequest CreateAdRequest();

    void ShowTopBanner();
    void HideTopBanner();
    void ShowNativeBanner();
    void HideNativeBanner();
    void ShowAdmobInterstial();
    void ShowAdmobRewardedVideo();

    // Top banner events.
    void HandleAdLoaded(Sender* sender, const EventArgs* args);
    void HandleAdFailedToLoad(Sender* sender, const sling::ads::AdFailedToLoadEventArgs* args);
    void HandleAdOpened(Sender* sender, const EventArgs* args);
    void HandleAdClosed(Sender* sender, const EventArgs* args);
    // Interstitial events.
    void HandleOnAdLoaded(Sender* sender, const EventArgs* args);
    void HandleOnAdFailedToLoad(Sender* sender, const sling::ads::AdFailedToLoadEventArgs* args);
    void HandleOnAdOpened(Sender* sender, const EventArgs* args);
    void HandleOnAdClosed(Sender* sender, const EventArgs* args);
    // Rewarded video events.
    void HandleRewardedAdLoaded(Sender* sender, const EventArgs* args);
    void HandleRewardedAdOpening(Sender* sender, const EventArgs* args);
    void HandleRewardedAdFailedToShow(Sender* sender, const sling::ads::AdErrorEventArgs* args);
    void HandleRewardedAdClosed(Sender* sender, const EventArgs* args);
    /// The reward dispatch: grants every reward selector that is set (game/ads/RewardDispatch.cpp).
    void HandleUserEarnedReward();
    // Paid impressions.
    void BannerView0_OnPaidEvent(Sender* sender, const sling::ads::AdValueEventArgs* args);
    void NativebannerView0_OnPaidEvent(Sender* sender, const sling::ads::AdValueEventArgs* args);
    void Interstitial0_OnPaidEvent(Sender* sender, const sling::ads::AdValueEventArgs* args);
    void RewardedAd_OnPaidEvent(Sender* sender, const sling::ads::AdValueEventArgs* args);

    static void Reflect(sling::TypeBuilder<MediationManager>& t);

private:
    /// A handler bound through a handle: an event arriving after this component is gone is dropped.
    template <class Args>
    typename sling::ads::AdEvent<Args>::Handler Bind(void (MediationManager::*handler)(Sender*, const Args*));
    void LogImpression(const char* format, const sling::ads::AdValueEventArgs* args);
};
