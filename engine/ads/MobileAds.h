// The mobile ads SDK as the game sees it: the consent step, the SDK start with its adapter states,
// banner views, interstitials, rewarded ads, ad requests and paid values. Everything is answered by
// the local ads service (engine/ads/AdsService.h), which behaves as a network does: a load reports
// after a latency counted in logical frames, is filled or not, a full-screen ad may fail to show,
// and every event reaches the game on the main thread between frames, never inside the call that
// caused it.
//
// An ad object is held by whoever created it (std::shared_ptr). The service keeps an object alive
// while a load or a show of it is under way, so an object that is only dropped still reports; one
// that is destroyed (Destroy) reports nothing more and is taken off the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sling::ads {

// ---- events ---------------------------------------------------------------------------------------

class AdObject;

/// Arguments of the events that carry none.
struct EventArgs {};

/// A list of handlers, each called with the ad that raised the event and the event's arguments.
/// The service raises events only from the main-thread queue; a handler that fails is reported in
/// one line and the others still run.
template <class Args>
class AdEvent {
public:
    using Handler = std::function<void(AdObject* sender, const Args* args)>;

    AdEvent& operator+=(Handler h) {
        handlers_.push_back(std::move(h));
        return *this;
    }
    int count() const { return static_cast<int>(handlers_.size()); }
    /// Calls every handler; `args` may be null (an event raised without arguments).
    void Invoke(AdObject* sender, const Args* args) const;

private:
    std::vector<Handler> handlers_;
};

// ---- requests, errors, values ---------------------------------------------------------------------

/// What a load asks for. The game sends empty ones (no keywords, no extras).
class AdRequest {
public:
    class Builder;
    const std::vector<std::string>& keywords() const { return keywords_; }
    const std::map<std::string, std::string>& extras() const { return extras_; }

private:
    std::vector<std::string> keywords_;
    std::map<std::string, std::string> extras_;
};

class AdRequest::Builder {
public:
    Builder& AddKeyword(std::string keyword);
    Builder& AddExtra(std::string key, std::string value);
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

/// Why a load or a show did not happen.
struct AdError {
    int code = 0;
    std::string message;
    const std::string& GetMessage() const { return message; }
};

/// Error codes of AdError.
namespace ErrorCode {
constexpr int kInternal = 0, kInvalidRequest = 1, kNoFill = 3, kAlreadyShown = 11, kNotReady = 12,
              kShowFailed = 13;
}  // namespace ErrorCode

struct AdFailedToLoadEventArgs {
    AdError error;
    /// The arguments as one line of text: "Code: 3, Message: No fill."
    std::string ToString() const;
};

struct AdErrorEventArgs {
    AdError error;
};

/// What an impression earned, as the network reports it.
struct AdValue {
    enum class Precision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    Precision precision = Precision::Estimated;
    std::int64_t value = 0;    ///< micro-units of `currencyCode` (1 000 000 = one unit)
    std::string currencyCode;  ///< ISO 4217, as the network reports it
};

struct AdValueEventArgs {
    AdValue adValue;
};

/// What a rewarded ad grants (the game reads neither field).
struct Reward {
    std::string type;
    double amount = 0.0;
};

// ---- the ad objects ------------------------------------------------------------------------------

struct AdSize {
    int width = 0, height = 0;  ///< screen units (the UI's reference units)
    static AdSize Banner() { return {320, 50}; }
    static AdSize MediumRectangle() { return {300, 250}; }
};

enum class AdPosition { Top, Bottom };

/// What every ad object shares: its ad unit, its load state, and whether it was destroyed.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    enum class Kind { Banner, Interstitial, Rewarded };
    enum class LoadState { None, Loading, Loaded, Failed };

    AdObject(Kind kind, std::string adUnitId);
    virtual ~AdObject() = default;
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    Kind kind() const { return kind_; }
    const std::string& adUnitId() const { return adUnitId_; }
    LoadState loadState() const { return loadState_; }
    bool destroyed() const { return destroyed_; }
    /// Loads done or asked for so far (a load started while one is under way replaces it).
    int loadsAsked() const { return loadsAsked_; }

    /// Starts a load; the loaded or failed-to-load event follows after the service's latency.
    void LoadAd(const AdRequest& request);
    /// Takes the ad off the screen for good; no event of it is raised afterwards.
    void Destroy();

    // Raised by every kind.
    AdEvent<EventArgs> OnAdLoaded;
    AdEvent<AdFailedToLoadEventArgs> OnAdFailedToLoad;
    AdEvent<EventArgs> OnAdOpening;
    AdEvent<EventArgs> OnAdClosed;
    AdEvent<AdValueEventArgs> OnPaidEvent;

protected:
    friend class AdsService;
    Kind kind_;
    std::string adUnitId_;
    LoadState loadState_ = LoadState::None;
    bool destroyed_ = false;
    int loadsAsked_ = 0;
    int loadTicket_ = 0;  ///< the service's id of the load under way (a newer load voids older ones)
};

/// A banner of a fixed size at the top or bottom centre of the screen, drawn over the game once it
/// has loaded while it is shown. A new banner view is shown; Hide takes it off until Show.
class BannerView final : public AdObject {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position) {
        return std::make_shared<BannerView>(std::move(adUnitId), size, position);
    }
    void Show();
    void Hide();
    bool shown() const { return shown_; }
    /// Loaded, shown and not destroyed: on the screen.
    bool visible() const { return shown_ && loadState_ == LoadState::Loaded && !destroyed_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    friend class AdsService;
    AdSize size_;
    AdPosition position_;
    bool shown_ = true;
    bool impressionPaid_ = false;  ///< the paid event of this load's first showing was raised
};

/// A full-screen ad shown once per load.
class InterstitialAd final : public AdObject {
public:
    explicit InterstitialAd(std::string adUnitId);
    static std::shared_ptr<InterstitialAd> Create(std::string adUnitId) {
        return std::make_shared<InterstitialAd>(std::move(adUnitId));
    }
    bool IsLoaded() const { return loadState_ == LoadState::Loaded && !destroyed_; }
    /// Puts it on the screen when it has loaded (the opening event follows); otherwise nothing.
    void Show();
    /// The network's failed-to-show event (the game subscribes none for interstitials).
    AdEvent<AdErrorEventArgs> OnAdFailedToShow;
};

/// A full-screen video that grants its reward when watched to its end.
class RewardedAd final : public AdObject {
public:
    explicit RewardedAd(std::string adUnitId);
    static std::shared_ptr<RewardedAd> Create(std::string adUnitId) {
        return std::make_shared<RewardedAd>(std::move(adUnitId));
    }
    bool IsLoaded() const { return loadState_ == LoadState::Loaded && !destroyed_; }
    /// Puts the video on the screen when it has loaded; otherwise raises the failed-to-show event.
    void Show();
    AdEvent<AdErrorEventArgs> OnAdFailedToShow;
    AdEvent<Reward> OnUserEarnedReward;
};

// ---- the SDK start -------------------------------------------------------------------------------

enum class AdapterState { NotReady = 0, Ready = 1 };

struct AdapterStatus {
    AdapterState initializationState = AdapterState::NotReady;
    std::string description;
    int latency = 0;  ///< logical frames the adapter took
};

class InitializationStatus {
public:
    explicit InitializationStatus(std::map<std::string, AdapterStatus> adapters = {})
        : adapters_(std::move(adapters)) {}
    const std::map<std::string, AdapterStatus>& getAdapterStatusMap() const { return adapters_; }

private:
    std::map<std::string, AdapterStatus> adapters_;
};

namespace MobileAds {
/// Starts the SDK (again, when it already runs); `done` follows on the main thread.
void Initialize(std::function<void(const InitializationStatus&)> done);
}  // namespace MobileAds

// ---- consent -------------------------------------------------------------------------------------

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;  ///< each 32 hexadecimal characters
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

struct FormError {
    int errorCode = 0;
    std::string message;
};

namespace ConsentInformation {
/// Asks for the player's consent information; `done` gets null on success, else the error.
void Update(const ConsentRequestParameters& parameters, std::function<void(const FormError* error)> done);
/// A form can be loaded (known after a successful update).
bool IsConsentFormAvailable();
ConsentStatus GetConsentStatus();
}  // namespace ConsentInformation

/// The consent dialog.
class ConsentForm {
public:
    /// Loads a form; `done` gets the form, or null and the error.
    static void Load(std::function<void(std::shared_ptr<ConsentForm> form, const FormError* error)> done);
    /// Puts the dialog on the screen; `dismissed` follows when the player closes it (null) or when it
    /// cannot be shown (the error).
    void Show(std::function<void(const FormError* error)> dismissed);
};

// ---- inline ---------------------------------------------------------------------------------------

/// One failing handler must not stop the rest (see AdsService.cpp).
void InvokeHandler(const char* event, const std::function<void()>& call);

template <class Args>
void AdEvent<Args>::Invoke(AdObject* sender, const Args* args) const {
    const std::vector<Handler> copy = handlers_;  // a handler may subscribe more
    for (const Handler& h : copy) InvokeHandler("ad event", [&] { h(sender, args); });
}

}  // namespace sling::ads
