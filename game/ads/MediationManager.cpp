#include "game/ads/MediationManager.h"

#include "engine/core/Log.h"

using namespace sling;

namespace {
void Asked(const char* what) {
    Log::Infof("MediationManager.{}: no ads yet", what);
}
}  // namespace

void MediationManager::Awake() {
    Instance = this;
}

void MediationManager::ShowTopBanner() {
    Asked("ShowTopBanner");
}
void MediationManager::HideTopBanner() {
    Asked("HideTopBanner");
}
void MediationManager::ShowNativeBanner() {
    Asked("ShowNativeBanner");
}
void MediationManager::HideNativeBanner() {
    Asked("HideNativeBanner");
}
void MediationManager::ShowAdmobInterstial() {
    Asked("ShowAdmobInterstial");
}
void MediationManager::ShowAdmobRewardedVideo() {
    Asked("ShowAdmobRewardedVideo");
}

void MediationManager::Reflect(TypeBuilder<MediationManager>& t) {
    t.Field<&MediationManager::banner_Id_0>()
        .Field<&MediationManager::nativeBanner_Id_0>()
        .Field<&MediationManager::interstitial_Id_0>()
        .Field<&MediationManager::rewardedVideo_Id>()
        .Field<&MediationManager::BoostCar>()
        .Field<&MediationManager::EngineCar>()
        .Field<&MediationManager::Wheel>()
        .Field<&MediationManager::doubleCoins>();
    t.Method("ShowTopBanner", &MediationManager::ShowTopBanner)
        .Method("HideTopBanner", &MediationManager::HideTopBanner)
        .Method("ShowNativeBanner", &MediationManager::ShowNativeBanner)
        .Method("HideNativeBanner", &MediationManager::HideNativeBanner)
        .Method("ShowAdmobInterstial", &MediationManager::ShowAdmobInterstial)
        .Method("ShowAdmobRewardedVideo", &MediationManager::ShowAdmobRewardedVideo);
}
