// The local ads service: the network behind the mobile ads SDK (engine/ads/MobileAds.h) and the
// second network (engine/ads/VideoNetwork.h). It runs in the frame as a subsystem:
//
// - Work is counted in logical frames. A load asked for in frame N reports in the input phase of
//   frame N + latency (at least N + 1); the consent steps and the SDK start report in the next
//   frame. Every answer goes through the runtime's main-thread queue (Runtime::Post), so the game
//   hears it between frames, on the main thread, never inside the call that asked.
// - Fill and show failures are drawn from a generator of the service's own (never the game's
//   seeded Random), seeded from the run's seed, so a run repeats and the game's draws are unchanged.
// - What a player sees is drawn with the engine's UI, on a canvas above every other: the consent
//   dialog, the banners at their sizes (320 x 50 top centre, 300 x 250 bottom centre) and the
//   full-screen interstitials and rewarded videos, each with a countdown, a close button and a
//   "TEST AD" label. Headless runs keep the same objects and states; nothing is rendered.
// - While a full-screen ad is up the game is covered, as a phone's game is when an ad's own screen
//   takes over: the app-pause notice goes out (Platform::SetApplicationPaused), the runtime holds
//   the game's frames (Runtime::SetGameSuspended: no game time, no updates, sound held) and the
//   overlay alone takes the pointer; closing the ad resumes it all.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/MobileAds.h"
#include "engine/ads/VideoNetwork.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace sling {
class GameObject;
class Text;
class Button;
}  // namespace sling

namespace sling::ads {

/// How the local networks answer.
struct AdsSettings {
    enum class Consent { Required, Obtained, NotRequired };
    bool off = false;       ///< every load fails; no consent is asked; adapters are not ready
    float fill = 1.0f;      ///< chance that a load is filled, 0..1
    int latency = 90;       ///< logical frames from a load to its answer, 0..36000 (0 acts as 1)
    float showFail = 0.0f;  ///< chance that showing a full-screen ad fails, 0..1
    Consent consent = Consent::Required;  ///< the player's region and stored choice decide the rest
    std::string currency = "USD";         ///< the currency paid values are reported in

    /// `--ads off`: nothing fills, nothing asks for consent.
    static AdsSettings Off();
    /// "fill=F,latency=FRAMES,show-fail=F,consent=required|obtained|not-required" (any of the four,
    /// in any order, each at most once) or "off". nullopt with the reason in `error`.
    static std::optional<AdsSettings> Parse(const std::string& text, std::string& error);
    /// A settings file: {"off": bool, "fill": F, "latency": N, "showFail": F, "consent": "required",
    /// "currency": "USD"}, every member optional, others refused. nullopt with one line in `error`.
    static std::optional<AdsSettings> FromJson(const std::string& text, std::string& error);
    /// The form Parse reads ("fill=1,latency=90,show-fail=0,consent=required", or "off").
    std::string ToText() const;
};

/// The settings file in the data directory.
constexpr const char* kSettingsFile = "ads.json";

/// Loads `dataDir`/ads.json: the defaults when there is none; the defaults and one warning line
/// naming the file when it cannot be read or is malformed.
AdsSettings SettingsFromDataDir(const std::string& dataDir);

/// What the script driver and the tests may ask of the screen.
enum class OnScreen { Nothing, ConsentForm, Interstitial, Rewarded };

class AdsService final : public Subsystem {
public:
    explicit AdsService(uint64_t seed);
    ~AdsService() override;

    /// The service of the current runtime (null before InstallAds).
    static AdsService* Current();

    void Configure(const AdsSettings& settings);
    const AdsSettings& settings() const { return settings_; }

    // ---- what the screen shows (the script driver's `ad` commands) ----
    OnScreen onScreen() const;
    /// The full-screen ad: rewarded videos run to their end (the reward is earned), then it closes.
    bool Complete();
    /// The full-screen ad closes where it is (a rewarded video closed early earns nothing).
    bool Close();
    /// The full-screen ad fails to show: it goes, with the failed-to-show event; or the consent
    /// form fails with an error.
    bool Fail();
    /// The consent form: accept stores "Obtained"; decline closes it and stores nothing.
    bool AnswerConsent(bool accept);
    /// Logical frames left of the full-screen ad's countdown (0 when it is over or none is up).
    int countdownFrames() const;
    /// The visible banners (tests).
    std::vector<const BannerView*> visibleBanners() const;
    /// The overlay root, once anything was shown (null before).
    GameObject* overlay() const;

    /// What the game has asked of the networks so far: loads started and shows asked, per placement
    /// kind (tests read them to see that a screen asked for its ad).
    struct Requests {
        int topBannerLoads = 0, topBannerShows = 0, topBannerHides = 0;
        int bottomBannerLoads = 0, bottomBannerShows = 0, bottomBannerHides = 0;
        int interstitialLoads = 0, interstitialShows = 0;
        int rewardedLoads = 0, rewardedShows = 0;
    };
    const Requests& requests() const { return requests_; }
    Requests& requests() { return requests_; }

    /// The service's own draw in [0, 1) (tests check that it is its own).
    double Draw();
    /// Logical frames the service has counted.
    int64_t frame() const { return frame_; }
    /// The stored consent status (fresh stores have none: Unknown).
    static ConsentStatus StoredConsent();
    static constexpr const char* kConsentKey = "ads_consent_status";
    /// Full-screen durations, logical frames.
    static constexpr int kInterstitialFrames = 5 * 60;
    static constexpr int kRewardedFrames = 15 * 60;

    // ---- Subsystem ----
    void OnInput(const std::vector<InputEvent>& events) override;
    void OnRender(float alpha) override;
    void OnSceneUnloading(Scene& scene) override;
    int order() const override { return -50; }  // after the input states, before the UI

    // ---- the SDK's side (MobileAds.cpp, VideoNetwork.cpp) ----
    void StartLoad(const std::shared_ptr<AdObject>& ad);
    void ShowFullScreen(const std::shared_ptr<AdObject>& ad);
    void BannerChanged();
    /// A press on the banner at `position`: its page opens and closes (the opening and closed events).
    void BannerClicked(AdPosition position);
    /// Runs `fn` through the main-thread queue after `frames` logical frames (at least the next
    /// frame); dropped when `owner` (if any) was destroyed by then.
    void After(int frames, std::shared_ptr<AdObject> owner, std::function<void()> fn);
    /// The same, held by an engine object instead (the second network's listeners).
    void AfterFor(int frames, Ref<Object> owner, std::function<void()> fn);
    int loadFrames() const;

    // consent state
    ConsentStatus consentStatus = ConsentStatus::Unknown;
    bool consentInfoKnown = false;
    bool formAvailable = false;
    void ShowConsentForm(std::function<void(const FormError*)> dismissed);

    // second network state
    bool videoNetworkInitialized = false;
    bool videoNetworkStarting = false;
    std::vector<std::string> videoNetworkLoaded;  ///< placements loaded and not yet shown

    /// Draws a paid value for an impression of `kind` (micro-units).
    AdValue DrawValue(AdObject::Kind kind, const BannerView* banner);

private:
    struct Pending {
        int64_t due = 0;  ///< frame whose input phase posts it
        std::shared_ptr<AdObject> ad;
        bool heldByObject = false;
        Ref<Object> object;
        std::function<void()> fn;
    };
    struct Showing {
        std::shared_ptr<AdObject> ad;
        int framesLeft = 0;
        bool rewarded = false;
        bool rewardEarned = false;
    };
    struct Overlay;

    void Queue(Pending p);
    void Post(Pending p);
    void EndFullScreen(bool closedEvent);
    void SetSuspended(bool covered);
    void BuildOverlay();
    void UpdateOverlay();
    uint64_t NextRaw();

    AdsSettings settings_;
    Requests requests_;
    uint64_t rng_[2];
    int64_t frame_ = 0;
    std::vector<Pending> pending_, due_;
    std::vector<std::weak_ptr<AdObject>> banners_;
    std::optional<Showing> showing_;
    std::function<void(const FormError*)> formDismissed_;
    bool formUp_ = false;
    bool suspended_ = false;
    std::unique_ptr<Overlay> overlay_;
};

/// Installs the service on `rt` (switched off until configured), or takes it down.
void InstallAds(Runtime& rt);
void UninstallAds(Runtime& rt);
void RegisterAdsTypes();

}  // namespace sling::ads
