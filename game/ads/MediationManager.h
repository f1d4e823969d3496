// The ad manager every scene asks for ads: banners at the top and bottom, interstitials, rewarded
// videos, and the reward selectors set just before a video is asked for. It lives on the boot object,
// which survives scene loads. Until the ads are wired each request is one log line.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Statics.h"

class MediationManager : public sling::ScriptBehaviour {
    SLING_TYPE(MediationManager, sling::ScriptBehaviour)
public:
    std::string banner_Id_0, nativeBanner_Id_0, interstitial_Id_0, rewardedVideo_Id;
    static inline sling::StaticRef<MediationManager> Instance;
    bool BoostCar = false, EngineCar = false, Wheel = false, doubleCoins = false;

    void Awake() override;

    void ShowTopBanner();
    void HideTopBanner();
    void ShowNativeBanner();
    void HideNativeBanner();
    void ShowAdmobInterstial();
    void ShowAdmobRewardedVideo();
    void HandleUserEarnedReward();

    static void Reflect(sling::TypeBuilder<MediationManager>& t);
};
