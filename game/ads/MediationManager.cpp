/*
 * Drives four ad placements: a top banner, a bottom rectangle, an interstitial and a rewarded
 * video. AdsInitilize starts the SDK, and its answer requests all four. Each request builds a new
 * ad object, attaches the handlers and then loads. The show methods use what an earlier request
 * prepared and make a new request when there is nothing to show. Events come back through handlers
 * that hold a weak link to the manager: some only log, some request the next ad, and the paid ones
 * go on to analytics.
 */
#include "game/ads/MediationManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/ads/Analytics.h"
#include "game/ads/VeltoInitialize.h"

using namespace sling;
using namespace sling::ads;

// Wraps a member function as an event handler. Args is deduced from the handler's second
// parameter, so the caller never names it.
template <class Args>
typename AdEvent<Args>::Handler MediationManager::Bind(void (MediationManager::*handler)(Sender*,
                                                                                         const Args*)) {
    // Events can fire long after the request, so the handler keeps a Ref and looks the manager up
    // each time; once the component is gone the event is dropped.
    Ref<MediationManager> self(this);
    return [self, handler](AdObject* sender, const Args* args) {
        if (MediationManager* m = self.Get()) (m->*handler)(sender, args);
    };
}

void MediationManager::Awake() {
    DontDestroyOnLoad(gameObject());
    // The first manager to wake is published and kept across scene loads. A later one, such as the
    // copy in a boot scene that is loaded again, finds Instance taken and removes its whole game
    // object, not just this component.
    if (!Instance) {
        Instance = this;
        return;
    }
    if (Instance.Get() != this) Destroy(gameObject());
}

// ---- starting ------------------------------------------------------------------------------------

void MediationManager::AdsInitilize() {
    Ref<MediationManager> self(this);
    MobileAds::Initialize([self](const InitializationStatus& status) {
        if (MediationManager* m = self.Get()) m->HandleInitCompleteAction(status);
    });
}

void MediationManager::HandleInitCompleteAction(const InitializationStatus& /*status*/) {
    // This second call serves only to log the adapters. A state other than NotReady or Ready
    // writes no line.
    MobileAds::Initialize([](const InitializationStatus& started) {
        for (const auto& [name, adapter] : started.getAdapterStatusMap()) {
            if (adapter.initializationState == AdapterState::NotReady)
                Log::Info("Adapter: " + name + " not ready.");
            else if (adapter.initializationState == AdapterState::Ready)
                Log::Info("Adapter: " + name + " is initialized.");
        }
    });
    // The placements do not wait for that start.
    RequestBanner();
    RequestInterstitial();
    RequestAdmobRewarded();
    RequestNativeBanner();
}

AdRequest MediationManager::CreateAdRequest() {
    // Nothing is set on the builder, so all four placements send the same default request. A
    // setting added here reaches every one of them.
    return AdRequest::Builder().Build();
}

// ---- requesting ----------------------------------------------------------------------------------

void MediationManager::RequestBanner() {
    // The old view is taken down before the pointer is overwritten; after that this class could no
    // longer reach it to hide or destroy it.
    if (bannerView0) bannerView0->Destroy();
    bannerView0 = BannerView::Create(banner_Id_0, AdSize::Banner(), AdPosition::Top);
    // The handlers go on before LoadAd, so no answer to the load can arrive unheard. They belong
    // to this one view, which is why every request attaches them again.
    bannerView0->OnAdLoaded += Bind(&MediationManager::HandleAdLoaded);
    bannerView0->OnAdFailedToLoad += Bind(&MediationManager::HandleAdFailedToLoad);
    bannerView0->OnAdOpening += Bind(&MediationManager::HandleAdOpened);
    bannerView0->OnAdClosed += Bind(&MediationManager::HandleAdClosed);
    bannerView0->OnPaidEvent += Bind(&MediationManager::BannerView0_OnPaidEvent);
    bannerView0->LoadAd(CreateAdRequest());
    // The view is hidden right after the load is asked for, so a banner appears only through a
    // later ShowTopBanner.
    bannerView0->Hide();
}

void MediationManager::RequestNativeBanner() {
    if (nativebannerView0) nativebannerView0->Destroy();
    // For all its name this is a plain BannerView in the medium rectangle size. Only its paid
    // event is handled, so its loads and failures leave no line in the log.
    nativebannerView0 = BannerView::Create(nativeBanner_Id_0, AdSize::MediumRectangle(), AdPosition::Bottom);
    nativebannerView0->OnPaidEvent += Bind(&MediationManager::NativebannerView0_OnPaidEvent);
    nativebannerView0->LoadAd(CreateAdRequest());
    nativebannerView0->Hide();
}

void MediationManager::RequestInterstitial() {
    // Both a close and a show attempt without a loaded ad come through here, so an earlier ad is
    // often still held; it is destroyed before the new one takes its place.
    if (interstitial0) interstitial0->Destroy();
    interstitial0 = InterstitialAd::Create(interstitial_Id_0);
    interstitial0->OnAdLoaded += Bind(&MediationManager::HandleOnAdLoaded);
    interstitial0->OnAdFailedToLoad += Bind(&MediationManager::HandleOnAdFailedToLoad);
    interstitial0->OnAdOpening += Bind(&MediationManager::HandleOnAdOpened);
    interstitial0->OnAdClosed += Bind(&MediationManager::HandleOnAdClosed);
    interstitial0->OnPaidEvent += Bind(&MediationManager::Interstitial0_OnPaidEvent);
    interstitial0->LoadAd(CreateAdRequest());
}

void MediationManager::RequestAdmobRewarded() {
    // The rewarded ad in use is replaced, not destroyed: the old one is only dropped.
    rewardedAd = RewardedAd::Create(rewardedVideo_Id);
    // Runs at the start, when a video is asked for and none is ready, and after a video opens,
    // fails to show or closes. Each of these puts a newly loading ad in rewardedAd.
    rewardedAd->OnAdLoaded += Bind(&MediationManager::HandleRewardedAdLoaded);
    rewardedAd->OnAdOpening += Bind(&MediationManager::HandleRewardedAdOpening);
    rewardedAd->OnAdFailedToShow += Bind(&MediationManager::HandleRewardedAdFailedToShow);
    Ref<MediationManager> self(this);
    // Written out by hand because HandleUserEarnedReward takes no arguments and so does not fit
    // Bind. The SDK's Reward is ignored: the selectors decide what is granted.
    rewardedAd->OnUserEarnedReward += [self](AdObject*, const Reward*) {
        if (MediationManager* m = self.Get()) m->HandleUserEarnedReward();
    };
    rewardedAd->OnAdClosed += Bind(&MediationManager::HandleRewardedAdClosed);
    rewardedAd->OnPaidEvent += Bind(&MediationManager::RewardedAd_OnPaidEvent);
    rewardedAd->LoadAd(CreateAdRequest());
}

// ---- showing and hiding --------------------------------------------------------------------------

void MediationManager::ShowTopBanner() {
    // Tests only that the view exists, not that its ad has loaded.
    if (bannerView0)
        bannerView0->Show();
    else
        RequestBanner();
}

void MediationManager::HideTopBanner() {
    if (bannerView0) bannerView0->Hide();
}

void MediationManager::ShowNativeBanner() {
    if (nativebannerView0)
        nativebannerView0->Show();
    else
        RequestNativeBanner();
}

void MediationManager::HideNativeBanner() {
    if (nativebannerView0) nativebannerView0->Hide();
}

void MediationManager::ShowAdmobInterstial() {
    // Unlike the banners, this needs a finished load. Without one the call shows nothing and only
    // makes a new request, so the ad is there for a later call at the earliest.
    if (interstitial0 && interstitial0->IsLoaded()) {
        interstitial0->Show();
        return;
    }
    RequestInterstitial();
}

void MediationManager::ShowAdmobRewardedVideo() {
    // A call that finds no loaded video only starts loads and does not show one when they finish;
    // the player has to ask again.
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
        return;
    }
    // The second network's component is per scene; a scene without one asks only this network.
    if (VeltoInitialize* velto = VeltoInitialize::instance.Get()) velto->LoadRewardedAd();
    RequestAdmobRewarded();
}

// ---- events --------------------------------------------------------------------------------------

void MediationManager::HandleAdLoaded(Sender*, const EventArgs*) {
    Log::Info("HandleAdLoaded event received");
}
void MediationManager::HandleAdFailedToLoad(Sender*, const AdFailedToLoadEventArgs* args) {
    // The arguments may be null; the line then ends after the colon.
    Log::Info("HandleFailedToReceiveAd event received with message: " +
              (args ? args->ToString() : std::string()));
}
void MediationManager::HandleAdOpened(Sender*, const EventArgs*) {
    Log::Info("HandleAdOpened event received");
}
void MediationManager::HandleAdClosed(Sender*, const EventArgs*) {
    Log::Info("HandleAdClosed event received");
}

void MediationManager::HandleOnAdLoaded(Sender*, const EventArgs*) {
    // The interstitial's four handlers log the same words as the banner's, so the log line alone
    // does not tell which placement spoke.
    Log::Info("HandleAdLoaded event received");
}
void MediationManager::HandleOnAdFailedToLoad(Sender*, const AdFailedToLoadEventArgs* args) {
    Log::Info("HandleFailedToReceiveAd event received with message: " +
              (args ? args->ToString() : std::string()));
}
void MediationManager::HandleOnAdOpened(Sender*, const EventArgs*) {
    Log::Info("HandleAdOpened event received");
}
void MediationManager::HandleOnAdClosed(Sender*, const EventArgs*) {
    Log::Info("HandleAdClosed event received");
    // A closed interstitial is used up, so the next one is requested at once to be loaded by the
    // time it is wanted.
    RequestInterstitial();
}

void MediationManager::HandleRewardedAdLoaded(Sender*, const EventArgs*) {
    Log::Info("HandleRewardedAdLoaded event received");
}
void MediationManager::HandleRewardedAdOpening(Sender*, const EventArgs*) {
    Log::Info("HandleRewardedAdOpening event received");
    RequestAdmobRewarded();
}
void MediationManager::HandleRewardedAdFailedToShow(Sender*, const AdErrorEventArgs* args) {
    Log::Info("HandleRewardedAdFailedToShow event received with message: " +
              (args ? args->error.GetMessage() : std::string()));
    RequestAdmobRewarded();
}
void MediationManager::HandleRewardedAdClosed(Sender*, const EventArgs*) {
    Log::Info("HandleRewardedAdClosed event received");
    RequestAdmobRewarded();
}

// ---- paid impressions ----------------------------------------------------------------------------

void MediationManager::LogImpression(const char* format, const AdValueEventArgs* args) {
    // No arguments means no value to report. Otherwise the number goes out as it came: 5000
    // micro-units, which is 0.005 of the currency, is sent as 5000.
    if (!args) return;
    // Reported in USD whatever currency the network used, and in its micro-units unconverted.
    Analytics::AdImpression(kAdPlatform, format, "USD", args->adValue.value);
}

void MediationManager::BannerView0_OnPaidEvent(Sender*, const AdValueEventArgs* args) {
    // The format label is the only thing that tells the placements apart in analytics. The four
    // spellings follow no common pattern and are sent as written, so a changed one no longer
    // matches earlier events.
    LogImpression("bannerAd", args);
}
void MediationManager::NativebannerView0_OnPaidEvent(Sender*, const AdValueEventArgs* args) {
    LogImpression("NativeBanner", args);
}
void MediationManager::Interstitial0_OnPaidEvent(Sender*, const AdValueEventArgs* args) {
    LogImpression("interstitial", args);
}
void MediationManager::RewardedAd_OnPaidEvent(Sender*, const AdValueEventArgs* args) {
    LogImpression("RewardedAd", args);
}

void MediationManager::Reflect(TypeBuilder<MediationManager>& t) {
    // The four ids start empty and no method here fills them in; they are exposed so that they can
    // be set from outside, like the selectors.
    t.Field<&MediationManager::banner_Id_0>()
        .Field<&MediationManager::nativeBanner_Id_0>()
        .Field<&MediationManager::interstitial_Id_0>()
        .Field<&MediationManager::rewardedVideo_Id>()
        .Field<&MediationManager::BoostCar>()
        .Field<&MediationManager::EngineCar>()
        .Field<&MediationManager::Wheel>()
        .Field<&MediationManager::doubleCoins>();
    // Reflection knows each method by its string. When a C++ method is renamed, its string has to
    // stay for whatever looks it up by that name.
    t.Method("AdsInitilize", &MediationManager::AdsInitilize)
        .Method("RequestBanner", &MediationManager::RequestBanner)
        .Method("RequestInterstitial", &MediationManager::RequestInterstitial)
        .Method("RequestAdmobRewarded", &MediationManager::RequestAdmobRewarded)
        .Method("RequestNativeBanner", &MediationManager::RequestNativeBanner)
        .Method("ShowTopBanner", &MediationManager::ShowTopBanner)
        .Method("HideTopBanner", &MediationManager::HideTopBanner)
        .Method("ShowNativeBanner", &MediationManager::ShowNativeBanner)
        .Method("HideNativeBanner", &MediationManager::HideNativeBanner)
        .Method("ShowAdmobInterstial", &MediationManager::ShowAdmobInterstial)
        .Method("ShowAdmobRewardedVideo", &MediationManager::ShowAdmobRewardedVideo);
}
