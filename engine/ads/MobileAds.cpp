// The mobile ads SDK's calls, each handed to the local ads service. Without a service (a runtime
// built without the engine's modules) the calls answer as a network that is off would.
#include "engine/ads/MobileAds.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/ads/AdsService.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"

namespace sling::ads {
namespace {

// Looked up afresh on each call rather than cached, because the service can be installed or taken
// down while the program runs. The result may be null, so each caller needs its own answer for
// that case.
AdsService* Service() {
    return AdsService::Current();
}

/// A one-frame answer that needs no ad object.
void Soon(std::function<void()> fn) {
    // The null owner means no ad's destruction can drop this answer. Without a service the
    // callback goes straight to the runtime's queue, so it still runs after the caller has
    // returned. With no runtime either, it is discarded and never runs.
    if (AdsService* s = Service())
        s->After(1, nullptr, std::move(fn));
    else if (Runtime* rt = Runtime::TryCurrent())
        rt->Post(std::move(fn));
}

// The length test comes first, so an empty id is refused even though all_of is true for an empty
// range.
bool IsHex32(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

}  // namespace

// ---- requests ----

AdRequest::Builder& AdRequest::Builder::AddKeyword(std::string keyword) {
    request_.keywords_.push_back(std::move(keyword));
    return *this;
}

AdRequest::Builder& AdRequest::Builder::AddExtra(std::string key, std::string value) {
    // A repeated key replaces the earlier value, while AddKeyword keeps duplicates in the order
    // they were added.
    request_.extras_[std::move(key)] = std::move(value);
    return *this;
}

std::string AdFailedToLoadEventArgs::ToString() const {
    return fmt::format("Code: {}, Message: {}", error.code, error.message);
}

// ---- ad objects ----

AdObject::AdObject(Kind kind, std::string adUnitId) : kind_(kind), adUnitId_(std::move(adUnitId)) {}

void AdObject::LoadAd(const AdRequest& /*request*/) {
    if (destroyed_) return;
    // shared_from_this needs the ad to be held by a shared_ptr already; an ad on the stack would
    // throw here. The two full-screen Show methods have the same precondition.
    if (AdsService* s = Service()) return s->StartLoad(shared_from_this());
    // With no service the failure is visible only in the load state; no event is raised from here.
    loadState_ = LoadState::Failed;
}

void AdObject::Destroy() {
    if (destroyed_) return;
    // Set before the service is told, so that it finds the ad already destroyed when it looks at
    // the banners again. Nothing here clears the flag, so later LoadAd and Destroy calls return at
    // once.
    destroyed_ = true;
    loadState_ = LoadState::None;
    if (AdsService* s = Service()) s->BannerChanged();
}

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : AdObject(Kind::Banner, std::move(adUnitId)), size_(size), position_(position) {}

void BannerView::Show() {
    shown_ = true;
    if (AdsService* s = Service()) {
        // The conditional yields a reference, so the increment lands on the chosen counter itself.
        // Any position other than Top counts as bottom.
        ++(position_ == AdPosition::Top ? s->requests().topBannerShows : s->requests().bottomBannerShows);
        s->BannerChanged();
    }
}

void BannerView::Hide() {
    shown_ = false;
    if (AdsService* s = Service()) {
        ++(position_ == AdPosition::Top ? s->requests().topBannerHides : s->requests().bottomBannerHides);
        s->BannerChanged();
    }
}

InterstitialAd::InterstitialAd(std::string adUnitId) : AdObject(Kind::Interstitial, std::move(adUnitId)) {}

void InterstitialAd::Show() {
    if (AdsService* s = Service()) s->ShowFullScreen(shared_from_this());
}

RewardedAd::RewardedAd(std::string adUnitId) : AdObject(Kind::Rewarded, std::move(adUnitId)) {}

void RewardedAd::Show() {
    if (AdsService* s = Service()) s->ShowFullScreen(shared_from_this());
}

// ---- the SDK start ----

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> done) {
    const bool off = !Service() || Service()->settings().off;
    const int latency = Service() ? Service()->loadFrames() : 1;
    std::map<std::string, AdapterStatus> adapters;
    const AdapterState state = off ? AdapterState::NotReady : AdapterState::Ready;
    adapters["LocalTestAds"] = {state, off ? "Ads are off." : "Ready.", off ? 0 : 1};
    // Integer division: a loadFrames() of 90 reports 9, and anything under 10 reports 0.
    adapters["LocalVideoNetwork"] = {state, off ? "Ads are off." : "Ready.", off ? 0 : latency / 10};
    InitializationStatus status(std::move(adapters));
    // The status is captured by value because the callback runs after this function's locals are
    // gone. It describes the settings at the time of the call, even if they change before the
    // answer.
    Soon([done = std::move(done), status] {
        if (done) done(status);
    });
}

// ---- consent ----

void ConsentInformation::Update(const ConsentRequestParameters& parameters,
                                std::function<void(const FormError* error)> done) {
    AdsService* s = Service();
    std::optional<FormError> error;
    for (const std::string& id : parameters.debugSettings.testDeviceHashedIds)
        if (!IsHex32(id)) {
            error =
                FormError{1, fmt::format("Invalid test device id \"{}\": not 32 hexadecimal characters", id)};
            break;
        }
    // Replaces any id error found above. It also guarantees that s is not null inside the next
    // block, which runs only without an error. On an error the service's consent state stays as it
    // was.
    if (!s) error = FormError{0, "No ads service is running."};
    if (!error) {
        // This value stands when ads are off, so no form is offered then.
        ConsentStatus status = ConsentStatus::NotRequired;
        const AdsSettings& settings = s->settings();
        if (!settings.off) {
            switch (settings.consent) {
                case AdsSettings::Consent::Required:
                    // A stored Obtained wins over the setting, but the test-device check below
                    // runs afterwards and overrides both. With Obtained stored, NotEEA and one
                    // valid id, the result is NotRequired.
                    status = AdsService::StoredConsent() == ConsentStatus::Obtained ? ConsentStatus::Obtained
                                                                                    : ConsentStatus::Required;
                    // A test device placed outside the region by the debug settings needs no consent.
                    if (parameters.debugSettings.debugGeography == DebugGeography::NotEEA &&
                        !parameters.debugSettings.testDeviceHashedIds.empty())
                        status = ConsentStatus::NotRequired;
                    break;
                case AdsSettings::Consent::Obtained: status = ConsentStatus::Obtained; break;
                case AdsSettings::Consent::NotRequired: status = ConsentStatus::NotRequired; break;
            }
        }
        // Written immediately, so GetConsentStatus returns the new value before done is called.
        s->consentStatus = status;
        s->consentInfoKnown = true;
        // The form stays available after consent was obtained, so the player can open it again.
        s->formAvailable = status != ConsentStatus::NotRequired;
    }
    Soon([done = std::move(done), error] {
        // The pointer refers to the copy inside the closure and is valid only during the call; a
        // callback that needs the error later must copy it.
        if (done) done(error ? &*error : nullptr);
    });
}

bool ConsentInformation::IsConsentFormAvailable() {
    AdsService* s = Service();
    return s && s->consentInfoKnown && s->formAvailable;
}

ConsentStatus ConsentInformation::GetConsentStatus() {
    AdsService* s = Service();
    return s ? s->consentStatus : ConsentStatus::Unknown;
}

void ConsentForm::Load(std::function<void(std::shared_ptr<ConsentForm> form, const FormError* error)> done) {
    // Sampled at the time of the call, so an Update made before the answer arrives does not change
    // it.
    const bool available = ConsentInformation::IsConsentFormAvailable();
    Soon([done = std::move(done), available] {
        if (!done) return;
        if (!available) {
            FormError error{2, "No consent form is available."};
            done(nullptr, &error);
            return;
        }
        done(std::make_shared<ConsentForm>(), nullptr);
    });
}

void ConsentForm::Show(std::function<void(const FormError* error)> dismissed) {
    if (AdsService* s = Service()) return s->ShowConsentForm(std::move(dismissed));
    Soon([dismissed = std::move(dismissed)] {
        FormError error{0, "No ads service is running."};
        if (dismissed) dismissed(&error);
    });
}

}  // namespace sling::ads
