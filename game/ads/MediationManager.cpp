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
    t.Field("banner_Id_0", &MediationManager::banner_Id_0)
        .Field("nativeBanner_Id_0", &MediationManager::nativeBanner_Id_0)
        .Field("interstitial_Id_0", &MediationManager::interstitial_Id_0)
        .Field("rewardedVideo_Id", &MediationManager::rewardedVideo_Id)
        .Field("BoostCar", &MediationManager::BoostCar)
        .Field("EngineCar", &MediationManager::EngineCar)
        .Field("Wheel", &MediationManager::Wheel)
        .Field("doubleCoins", &MediationManager::doubleCoins);
    t.Method("ShowTopBanner", &MediationManager::ShowTopBanner)
        .Method("HideTopBanner", &MediationManager::HideTopBanner)
        .Method("ShowNativeBanner", &MediationManager::ShowNativeBanner)
        .Method("HideNativeBanner", &MediationManager::HideNativeBanner)
        .Method("ShowAdmobInterstial", &MediationManager::ShowAdmobInterstial)
        .Method("ShowAdmobRewardedVideo", &MediationManager::ShowAdmobRewardedVideo);
}
