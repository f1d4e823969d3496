/*
 * Simulates an ad network and its consent form inside the engine, with fills, show failures and
 * impression values drawn from a seeded generator. Requests change the service's state at once,
 * but their events wait as Pending entries: OnInput counts frames and passes each entry to the
 * runtime's main-thread queue one frame ahead, so handlers run in a later input phase and not
 * inside the call that caused them. At most one full-screen ad is held in showing_, and the game
 * stays suspended while it is. Banners are tracked by weak pointers, and UpdateOverlay copies the
 * current state onto the screen objects.
 */
#include "engine/ads/AdsService.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/ads/AdsOverlay.h"
#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"
#include "engine/core/StrictJson.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace sling::ads {
namespace {

AdsService*& CurrentService() {
    static AdsService* service = nullptr;
    return service;
}

// Owns the installed service, while CurrentService holds the plain pointer that Current() gives
// out; InstallAds and UninstallAds keep the two in step.
std::unique_ptr<AdsService>& Installed() {
    static std::unique_ptr<AdsService> s;
    return s;
}

constexpr int kMaxLatency = 36000;  // ten minutes of frames

// The splitmix64 step: it advances `x` and returns a mixed copy. The constructor uses it to
// stretch one seed into two state words. The mixing is one-to-one and `x` differs between the
// calls, so the words cannot both be zero, a state the xorshift generator could never leave.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Accepts a number from 0 to 1 only if it uses up the whole text, so "0.5x" and "" fail. The
// finite check is needed because NaN passes both range comparisons. `out` is untouched on failure.
bool ParseUnit(std::string_view text, float& out) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0 || v > 1)
        return false;
    out = static_cast<float>(v);
    return true;
}

// Whole frames only: "90.5" stops at the point with text left over and fails, and a number too
// large for int fails through `ec`. As in ParseUnit, `out` changes only on success.
bool ParseFrames(std::string_view text, int& out) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v > kMaxLatency) return false;
    out = v;
    return true;
}

std::optional<AdsSettings::Consent> ParseConsent(std::string_view text) {
    if (text == "required") return AdsSettings::Consent::Required;
    if (text == "obtained") return AdsSettings::Consent::Obtained;
    if (text == "not-required") return AdsSettings::Consent::NotRequired;
    return std::nullopt;
}

// The inverse of ParseConsent; the two must keep the same words, or text from ToText could not be
// read back by Parse.
const char* ConsentText(AdsSettings::Consent c) {
    switch (c) {
        case AdsSettings::Consent::Required: return "required";
        case AdsSettings::Consent::Obtained: return "obtained";
        case AdsSettings::Consent::NotRequired: return "not-required";
    }
    return "required";
}

}  // namespace

void InvokeHandler(const char* event, const std::function<void()>& call) {
    Dispatch(nullptr, event, call);
}

// ---- settings ------------------------------------------------------------------------------------

AdsSettings AdsSettings::Off() {
    // StartLoad tests `off` before anything else, so in this state loads end in a no-fill error
    // after one frame without drawing from the generator.
    AdsSettings s;
    s.off = true;
    s.fill = 0.0f;
    s.latency = 1;
    s.consent = Consent::NotRequired;
    return s;
}

// Reads "off" or a comma-separated list of NAME=VALUE. Settings that are not named keep their
// defaults, and the first bad item ends the parse with `error` filled and no settings returned.
// "off" counts only as the whole text, not as one item of a list.
std::optional<AdsSettings> AdsSettings::Parse(const std::string& text, std::string& error) {
    if (text == "off") return Off();
    AdsSettings s;
    if (text.empty()) {
        error = "is empty (give off, or fill=F,latency=FRAMES,show-fail=F,consent=...)";
        return std::nullopt;
    }
    std::vector<std::string> seen;
    std::size_t at = 0;
    // The bound includes text.size() so that a trailing comma is caught: in "fill=1," the second
    // pass starts at 7, finds an empty item and reports it. Without that comma `at` becomes 7 for
    // a text of 6 characters, and the loop ends.
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        const std::size_t eq = item.find('=');
        const std::string key = item.substr(0, eq),
                          value = eq == std::string::npos ? "" : item.substr(eq + 1);
        if (eq == std::string::npos || key.empty()) {
            error = fmt::format("\"{}\" is not NAME=VALUE (fill, latency, show-fail or consent)", item);
            return std::nullopt;
        }
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
            error = fmt::format("{} is given twice", key);
            return std::nullopt;
        }
        seen.push_back(key);
        bool ok = true;
        if (key == "fill")
            ok = ParseUnit(value, s.fill);
        else if (key == "show-fail")
            ok = ParseUnit(value, s.showFail);
        else if (key == "latency")
            ok = ParseFrames(value, s.latency);
        else if (key == "consent") {
            auto c = ParseConsent(value);
            ok = c.has_value();
            if (c) s.consent = *c;
        } else {
            error = fmt::format("unknown setting \"{}\" (fill, latency, show-fail or consent)", key);
            return std::nullopt;
        }
        if (!ok) {
            const char* want = key == "latency"   ? "whole frames from 0 to 36000"
                               : key == "consent" ? "required, obtained or not-required"
                                                  : "a number from 0 to 1";
            error = fmt::format("{}=\"{}\" is not {}", key, value, want);
            return std::nullopt;
        }
        at = comma + 1;
    }
    return s;
}

// The file counterpart of Parse, with the same limits but the key spelled "showFail" and two more
// settings, "off" and "currency". An unknown key or a value of the wrong type rejects the whole
// file.
std::optional<AdsSettings> AdsSettings::FromJson(const std::string& text, std::string& error) {
    nlohmann::json doc;
    if (!ParseJsonFile(text, kSettingsFile, doc, error)) return std::nullopt;
    if (!doc.is_object()) {
        error = std::string(kSettingsFile) + ": not a JSON object";
        return std::nullopt;
    }
    AdsSettings s;
    auto bad = [&](const std::string& key, const char* want) {
        error = fmt::format("{}: \"{}\" must be {}", kSettingsFile, key, want);
        return std::nullopt;
    };
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        if (key == "off") {
            if (!v.is_boolean()) return bad(key, "true or false");
            s.off = v.get<bool>();
        } else if (key == "fill" || key == "showFail") {
            // The type test has to come first, since get<double>() throws on a value that is not a
            // number.
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1)
                return bad(key, "a number from 0 to 1");
            (key == "fill" ? s.fill : s.showFail) = v.get<float>();
        } else if (key == "latency") {
            // The range is tested in 64 bits before the value is narrowed to int, so 4294967386 is
            // refused instead of wrapping round to 90. A value written as 90.0 is refused too, as
            // it is not stored as an integer.
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > kMaxLatency)
                return bad(key, "whole frames from 0 to 36000");
            s.latency = v.get<int>();
        } else if (key == "consent") {
            auto c = v.is_string() ? ParseConsent(v.get<std::string>()) : std::nullopt;
            if (!c) return bad(key, "\"required\", \"obtained\" or \"not-required\"");
            s.consent = *c;
        } else if (key == "currency") {
            if (!v.is_string() || v.get<std::string>().size() != 3)
                return bad(key, "a three-letter currency code");
            s.currency = v.get<std::string>();
        } else {
            error =
                fmt::format("{}: unknown setting \"{}\" (off, fill, latency, showFail, consent, currency)",
                            kSettingsFile, key);
            return std::nullopt;
        }
    }
    // Applied after the loop so that "off" wins whatever the order of the keys: {"off": true,
    // "fill": 1} ends with a fill of 0. Only the currency survives.
    if (s.off) {
        const std::string currency = s.currency;
        s = Off();
        s.currency = currency;
    }
    return s;
}

// Writes the form that Parse reads. The currency is not included, so it is lost on a round trip
// through this text.
std::string AdsSettings::ToText() const {
    if (off) return "off";
    return fmt::format("fill={},latency={},show-fail={},consent={}", NumberText::Shortest(fill), latency,
                       NumberText::Shortest(showFail), ConsentText(consent));
}

// Does not report failure to its caller. A file that cannot be opened gives the defaults silently,
// since having none is normal; one that cannot be read or parsed gives them with a warning.
AdsSettings SettingsFromDataDir(const std::string& dataDir) {
    const std::string path = dataDir + "/" + kSettingsFile;
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (in.bad()) {
        Log::Warningf("{}: cannot be read; the ads use their defaults", path);
        return {};
    }
    if (auto s = AdsSettings::FromJson(text.str(), error)) return *s;
    Log::Warningf("{} (in {}); the ads use their defaults", error, dataDir);
    return {};
}

// ---- the service ---------------------------------------------------------------------------------

AdsService::AdsService(uint64_t seed) {
    uint64_t x = seed ^ 0x5AD5AD5AD5AD5AD5ull;  // its own stream, apart from the game's generator
    // The order of these two calls matters for repeatability: the same seed must give the same
    // state and so the same run of fills and values.
    rng_[0] = SplitMix(x);
    rng_[1] = SplitMix(x);
    // Until Configure is called, every load ends without an ad.
    settings_ = AdsSettings::Off();
}

// Runs when the service is uninstalled or replaced. The overlay has to go with it, because its
// buttons hold a reference to this object; the handle is checked since the root may already have
// been destroyed.
AdsService::~AdsService() {
    if (suspended_) {
        // The run is ending: no resume notice, only the state put back.
        if (Runtime* rt = Runtime::TryCurrent()) rt->SetGameSuspended(false);
        Platform::ClearApplicationPaused();
    }
    if (overlay_)
        if (GameObject* root = overlay_->root.Get()) Destroy(root);
}

AdsService* AdsService::Current() {
    return CurrentService();
}

// Affects later requests only: a load already asked for has drawn its fill and fixed its due
// frame.
void AdsService::Configure(const AdsSettings& settings) {
    settings_ = settings;
}

// Fills, show failures and impression values all draw from this one state, so adding or removing a
// draw anywhere shifts every result after it for a given seed.
uint64_t AdsService::NextRaw() {
    // xorshift128+
    uint64_t s1 = rng_[0];
    const uint64_t s0 = rng_[1];
    rng_[0] = s0;
    s1 ^= s1 << 23;
    rng_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return rng_[1] + s0;
}

// Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2 to the power -53.
// The result is at least 0 and below 1, so with the test `Draw() < fill` a fill of 1 always
// succeeds and a fill of 0 never does.
double AdsService::Draw() {
    return static_cast<double>(NextRaw() >> 11) * (1.0 / 9007199254740992.0);
}

// A latency of 0 still takes one frame, so the outcome does not arrive inside the load call.
int AdsService::loadFrames() const {
    return std::max(settings_.latency, 1);
}

// Checks the stored number before the cast, so a value outside 0 to 3 reads as Unknown instead of
// becoming an invalid enumerator.
ConsentStatus AdsService::StoredConsent() {
    if (!Prefs::HasKey(kConsentKey)) return ConsentStatus::Unknown;
    const int v = Prefs::GetInt(kConsentKey);
    return v >= 0 && v <= 3 ? static_cast<ConsentStatus>(v) : ConsentStatus::Unknown;
}

// Runs `fn` at least one frame from now. Holding `owner` in the entry keeps the ad alive until
// then, which is why the callbacks can capture it as a raw pointer; if the ad is destroyed
// meanwhile, Post skips the call. A null owner means the call is not tied to an ad.
void AdsService::After(int frames, std::shared_ptr<AdObject> owner, std::function<void()> fn) {
    Pending p;
    p.due = frame_ + std::max(frames, 1);
    p.ad = std::move(owner);
    p.fn = std::move(fn);
    Queue(std::move(p));
}

// Like After, but tied to an engine object through a Ref, which does not prevent its destruction.
// The heldByObject flag is needed to tell an owner that has gone from an entry that had none, as
// both give a null pointer.
void AdsService::AfterFor(int frames, Ref<Object> owner, std::function<void()> fn) {
    Pending p;
    p.due = frame_ + std::max(frames, 1);
    p.heldByObject = true;
    p.object = owner;
    p.fn = std::move(fn);
    Queue(std::move(p));
}

void AdsService::Queue(Pending p) {
    // Due in the next frame: straight to the main-thread queue, which that frame's input phase runs.
    if (p.due <= frame_ + 1)
        Post(std::move(p));
    else
        pending_.push_back(std::move(p));
}

// Without a current runtime the entry is dropped. The owner is checked when the call runs and not
// here, because an earlier callback in the same queue may destroy it.
void AdsService::Post(Pending p) {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return;
    rt->Post([p = std::move(p)] {
        if (p.ad && p.ad->destroyed()) return;          // destroyed ads report nothing more
        if (p.heldByObject && !p.object.Get()) return;  // its listener is gone
        p.fn();
    });
}

// The service's clock, called once per input phase. It raises the frame count first, then hands
// over due events, looks for new banner impressions, moves the full-screen countdown on and
// refreshes the overlay last, so that the screen shows this frame's numbers.
void AdsService::OnInput(const std::vector<InputEvent>& /*events*/) {
    ++frame_;
    // What falls due next frame goes to the runtime's main-thread queue now, to be run in the next
    // input phase, in the order it was asked.
    if (!pending_.empty()) {
        for (std::size_t i = 0; i < pending_.size();) {
            // With a latency of 90, a load asked at frame 10 is due at 100; it is posted when
            // frame_ reaches 99 and runs in the following input phase. After an erase the index
            // stays, because the next entry has moved into its place.
            if (pending_[i].due <= frame_ + 1) {
                due_.push_back(std::move(pending_[i]));
                pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        for (Pending& p : due_) Post(std::move(p));
        due_.clear();
    }

    // A banner that comes on screen for the first time since its load is an impression.
    for (auto it = banners_.begin(); it != banners_.end();) {
        std::shared_ptr<AdObject> ad = it->lock();
        if (!ad || ad->destroyed()) {
            it = banners_.erase(it);
            continue;
        }
        auto* banner = static_cast<BannerView*>(ad.get());
        // The flag is cleared when a load succeeds, so a refreshed banner pays again, while hiding
        // and showing the same one does not.
        if (banner->visible() && !banner->impressionPaid_) {
            banner->impressionPaid_ = true;
            const AdValue value = DrawValue(AdObject::Kind::Banner, banner);
            After(1, ad, [banner, value] {
                AdValueEventArgs args{value};
                banner->OnPaidEvent.Invoke(banner, &args);
            });
        }
        ++it;
    }

    // The count stops at 0 and the ad stays up until it is closed, completed or failed.
    if (showing_ && showing_->framesLeft > 0) {
        // The decrement stands first in the condition so that it happens for interstitials too.
        // rewardEarned is shared with Complete, so one showing pays a single reward.
        if (--showing_->framesLeft == 0 && showing_->rewarded && !showing_->rewardEarned) {
            showing_->rewardEarned = true;
            auto* rewarded = static_cast<RewardedAd*>(showing_->ad.get());
            After(1, showing_->ad, [rewarded] {
                Reward reward{"coins", 1.0};
                rewarded->OnUserEarnedReward.Invoke(rewarded, &reward);
            });
        }
    }
    if (overlay_ || formUp_ || showing_) UpdateOverlay();
}

void AdsService::OnRender(float /*alpha*/) {}

void AdsService::OnSceneUnloading(Scene& /*scene*/) {}

// Picks a range by ad kind and draws a value in it, the upper end excluded. A small banner with a
// draw of 0.5 gives 200 + 0.5 * 1800 = 1100. `banner` is null for full-screen ads.
AdValue AdsService::DrawValue(AdObject::Kind kind, const BannerView* banner) {
    // Micro-units per impression, in the ranges small test campaigns pay.
    int64_t low = 200, high = 2000;
    if (kind == AdObject::Kind::Banner && banner && banner->size().height >= 250) low = 800, high = 6000;
    if (kind == AdObject::Kind::Interstitial) low = 8000, high = 60000;
    if (kind == AdObject::Kind::Rewarded) low = 15000, high = 120000;
    AdValue v;
    v.value = low + static_cast<int64_t>(Draw() * static_cast<double>(high - low));
    v.currencyCode = settings_.currency;
    v.precision = AdValue::Precision::Estimated;
    return v;
}

// Counts the request, even if it is bound to fail, and settles the outcome now; only the report
// waits for the latency. The generator is not advanced when ads are off or the unit id is empty.
void AdsService::StartLoad(const std::shared_ptr<AdObject>& ad) {
    static int tickets = 0;
    const int ticket = ++tickets;
    switch (ad->kind()) {
        case AdObject::Kind::Banner:
            ++(static_cast<const BannerView*>(ad.get())->position() == AdPosition::Top
                   ? requests_.topBannerLoads
                   : requests_.bottomBannerLoads);
            break;
        case AdObject::Kind::Interstitial: ++requests_.interstitialLoads; break;
        case AdObject::Kind::Rewarded: ++requests_.rewardedLoads; break;
    }
    ad->loadTicket_ = ticket;
    ad->loadState_ = AdObject::LoadState::Loading;
    ++ad->loadsAsked_;
    AdError error;
    bool filled = false;
    if (settings_.off) {
        error = {ErrorCode::kNoFill, "No fill: ads are off."};
    } else if (ad->adUnitId().empty()) {
        error = {ErrorCode::kInvalidRequest, "Invalid request: the ad unit id is empty."};
    } else {
        filled = Draw() < settings_.fill;
        if (!filled) error = {ErrorCode::kNoFill, "No fill."};
    }
    AdObject* raw = ad.get();
    After(loadFrames(), ad, [raw, ticket, filled, error] {
        // If an ad is loaded again while ticket 7 is pending, it carries ticket 8 by the time the
        // first callback runs, so only the second one changes the state and raises an event.
        if (raw->loadTicket_ != ticket) return;  // a newer load took its place
        if (filled) {
            // The state is set before the event, so a handler can show the ad straight from
            // OnAdLoaded.
            raw->loadState_ = AdObject::LoadState::Loaded;
            if (raw->kind() == AdObject::Kind::Banner) static_cast<BannerView*>(raw)->impressionPaid_ = false;
            EventArgs none;
            raw->OnAdLoaded.Invoke(raw, &none);
        } else {
            raw->loadState_ = AdObject::LoadState::Failed;
            AdFailedToLoadEventArgs args{error};
            raw->OnAdFailedToLoad.Invoke(raw, &args);
        }
        // Looked up afresh instead of capturing `this`, since the service may have been replaced
        // or removed between the request and this call.
        if (AdsService* service = AdsService::Current()) service->BannerChanged();
    });
    if (ad->kind() == AdObject::Kind::Banner) {
        // A banner is listed once however often it reloads. Expired entries lock to null and
        // cannot match; OnInput removes them.
        auto known = std::find_if(banners_.begin(), banners_.end(),
                                  [&](const std::weak_ptr<AdObject>& w) { return w.lock() == ad; });
        if (known == banners_.end()) banners_.push_back(ad);
    }
}

// Counts the request, then refuses, fails or starts the show. Apart from a destroyed ad, which
// gets no answer, the outcome is reported one frame later through the ad's own events.
void AdsService::ShowFullScreen(const std::shared_ptr<AdObject>& ad) {
    const bool rewarded = ad->kind() == AdObject::Kind::Rewarded;
    ++(rewarded ? requests_.rewardedShows : requests_.interstitialShows);
    auto failShow = [&](AdError error) {
        AdObject* raw = ad.get();
        After(1, ad, [raw, rewarded, error] {
            AdErrorEventArgs args{error};
            if (rewarded)
                static_cast<RewardedAd*>(raw)->OnAdFailedToShow.Invoke(raw, &args);
            else
                static_cast<InterstitialAd*>(raw)->OnAdFailedToShow.Invoke(raw, &args);
        });
    };
    if (ad->destroyed()) return;
    if (showing_) return failShow({ErrorCode::kAlreadyShown, "Another full-screen ad is on screen."});
    if (ad->loadState() != AdObject::LoadState::Loaded)
        return failShow({ErrorCode::kNotReady, "The ad has not loaded."});
    // The earlier refusals leave the state alone, so an ad turned away because another was up can
    // still be shown later. From here on the load is used up, even if the show then fails.
    ad->loadState_ = AdObject::LoadState::None;  // an ad is shown once per load
    if (Draw() < settings_.showFail) return failShow({ErrorCode::kShowFailed, "The ad could not be shown."});

    Showing s;
    s.ad = ad;
    s.rewarded = rewarded;
    s.framesLeft = rewarded ? kRewardedFrames : kInterstitialFrames;
    showing_ = std::move(s);
    SetSuspended(true);
    AdObject* raw = ad.get();
    const AdValue value = DrawValue(ad->kind(), nullptr);
    // Both events share one callback so that the opening is always reported before the payment.
    After(1, ad, [raw, value] {
        EventArgs none;
        raw->OnAdOpening.Invoke(raw, &none);
        AdValueEventArgs args{value};
        raw->OnPaidEvent.Invoke(raw, &args);
    });
    UpdateOverlay();
}

// Avoids building the overlay just because a load finished with no banner to show.
void AdsService::BannerChanged() {
    if (overlay_ || !visibleBanners().empty()) UpdateOverlay();
}

// Reports opening and closing in one callback, for the first visible banner at that position only.
// The loop's cast may yield null for an expired entry, so `!ad` has to be tested before `banner`
// is used.
void AdsService::BannerClicked(AdPosition position) {
    // The banner's page opens and, as the player comes back, closes.
    for (auto& w : banners_) {
        std::shared_ptr<AdObject> ad = w.lock();
        auto* banner = static_cast<BannerView*>(ad.get());
        if (!ad || !banner->visible() || banner->position() != position) continue;
        After(1, ad, [banner] {
            EventArgs none;
            banner->OnAdOpening.Invoke(banner, &none);
            banner->OnAdClosed.Invoke(banner, &none);
        });
        return;
    }
}

// Does nothing if the state already matches, so the pause and resume notices are not sent twice.
void AdsService::SetSuspended(bool covered) {
    if (covered == suspended_) return;
    suspended_ = covered;
    Runtime* rt = Runtime::TryCurrent();
    if (covered) {
        // Suspended first: what reacts to the pause can tell an ad's cover from the player leaving.
        if (rt) rt->SetGameSuspended(true);
        Platform::SetApplicationPaused(true);
    } else {
        // The suspension is lifted before the resume notice, so what reacts to the notice finds
        // the game running again.
        if (rt) rt->SetGameSuspended(false);
        Platform::SetApplicationPaused(false);
    }
}

// Copies the ad pointer first, because resetting showing_ releases the service's hold on it, and
// clears showing_ before resuming the game, so code that reacts to the resume no longer finds the
// ad on screen. Fail passes false because it reports its own event instead of a close.
void AdsService::EndFullScreen(bool closedEvent) {
    if (!showing_) return;
    std::shared_ptr<AdObject> ad = showing_->ad;
    showing_.reset();
    SetSuspended(false);
    UpdateOverlay();
    if (!closedEvent) return;
    AdObject* raw = ad.get();
    After(1, ad, [raw] {
        EventArgs none;
        raw->OnAdClosed.Invoke(raw, &none);
    });
}

// A full-screen ad takes precedence if the consent form is up as well.
OnScreen AdsService::onScreen() const {
    if (showing_) return showing_->rewarded ? OnScreen::Rewarded : OnScreen::Interstitial;
    if (formUp_) return OnScreen::ConsentForm;
    return OnScreen::Nothing;
}

// Ends the ad as if watched to the end. The reward is queued before EndFullScreen queues the
// close, so the handlers see them in that order.
bool AdsService::Complete() {
    if (!showing_) return false;
    if (showing_->rewarded && !showing_->rewardEarned) {
        showing_->rewardEarned = true;
        auto* rewarded = static_cast<RewardedAd*>(showing_->ad.get());
        After(1, showing_->ad, [rewarded] {
            Reward reward{"coins", 1.0};
            rewarded->OnUserEarnedReward.Invoke(rewarded, &reward);
        });
    }
    EndFullScreen(true);
    return true;
}

// Closing a video before its countdown ends gives no reward, as none has been queued. The
// countdown is not checked here: the overlay's button is what holds back an early close of an
// interstitial.
bool AdsService::Close() {
    if (!showing_) return false;
    EndFullScreen(true);
    return true;
}

// Fails whatever is up, the ad before the form, and returns false if there is nothing.
bool AdsService::Fail() {
    if (showing_) {
        std::shared_ptr<AdObject> ad = showing_->ad;
        const bool rewarded = showing_->rewarded;
        EndFullScreen(false);
        AdObject* raw = ad.get();
        After(1, ad, [raw, rewarded] {
            AdErrorEventArgs args{{ErrorCode::kShowFailed, "The ad failed while showing."}};
            if (rewarded)
                static_cast<RewardedAd*>(raw)->OnAdFailedToShow.Invoke(raw, &args);
            else
                static_cast<InterstitialAd*>(raw)->OnAdFailedToShow.Invoke(raw, &args);
        });
        return true;
    }
    if (formUp_) {
        formUp_ = false;
        auto dismissed = std::move(formDismissed_);
        // A moved-from std::function has an unspecified content, so it is cleared explicitly.
        formDismissed_ = nullptr;
        UpdateOverlay();
        After(1, nullptr, [dismissed] {
            FormError error{3, "The consent form could not be shown."};
            if (dismissed) dismissed(&error);
        });
        return true;
    }
    return false;
}

// Accepting updates both the status and the saved preference. Declining leaves both as they were,
// and either answer calls the listener with a null error.
bool AdsService::AnswerConsent(bool accept) {
    if (!formUp_) return false;
    formUp_ = false;
    if (accept) {
        consentStatus = ConsentStatus::Obtained;
        Prefs::SetInt(kConsentKey, static_cast<int>(ConsentStatus::Obtained));
    }
    auto dismissed = std::move(formDismissed_);
    formDismissed_ = nullptr;
    UpdateOverlay();
    After(1, nullptr, [dismissed] {
        if (dismissed) dismissed(nullptr);
    });
    return true;
}

// A form asked for while another form or an ad is up is refused with an error a frame later, and
// the waiting listener of the first form is kept.
void AdsService::ShowConsentForm(std::function<void(const FormError*)> dismissed) {
    if (formUp_ || showing_) {
        After(1, nullptr, [dismissed] {
            FormError error{4, "Another form or ad is on screen."};
            if (dismissed) dismissed(&error);
        });
        return;
    }
    formUp_ = true;
    formDismissed_ = std::move(dismissed);
    UpdateOverlay();
}

int AdsService::countdownFrames() const {
    return showing_ ? showing_->framesLeft : 0;
}

// The locks end with each pass, so the returned pointers keep nothing alive; use them at once and
// do not store them.
std::vector<const BannerView*> AdsService::visibleBanners() const {
    std::vector<const BannerView*> out;
    for (auto& w : banners_)
        if (std::shared_ptr<AdObject> ad = w.lock())
            if (static_cast<const BannerView*>(ad.get())->visible())
                out.push_back(static_cast<const BannerView*>(ad.get()));
    return out;
}

GameObject* AdsService::overlay() const {
    return overlay_ ? overlay_->root.Get() : nullptr;
}

// Safe to repeat, since it sets everything from the current state. The overlay is built on first
// need, and built again if its root has been destroyed.
void AdsService::UpdateOverlay() {
    const std::vector<const BannerView*> banners = visibleBanners();
    if (!overlay_ || !overlay_->alive()) {
        if (banners.empty() && !showing_ && !formUp_) return;  // nothing to show: nothing built
        overlay_ = Overlay::Build(*this);
    }
    Overlay& o = *overlay_;
    const BannerView *top = nullptr, *bottom = nullptr;
    for (const BannerView* b : banners) (b->position() == AdPosition::Top ? top : bottom) = b;
    auto place = [](GameObject* slot, Text* label, const BannerView* b) {
        if (!slot) return;
        // Compared first so that SetActive is called only on a real change and not every frame.
        if (slot->activeSelf() != (b != nullptr)) slot->SetActive(b != nullptr);
        if (b && label)
            label->text =
                fmt::format("Test banner {} x {}  ({})", b->size().width, b->size().height, b->adUnitId());
    };
    place(o.topBanner.Get(), o.topBannerLabel.Get(), top);
    place(o.bottomBanner.Get(), o.bottomBannerLabel.Get(), bottom);

    if (GameObject* full = o.fullScreen.Get()) {
        if (full->activeSelf() != showing_.has_value()) full->SetActive(showing_.has_value());
        if (showing_) {
            const int total = showing_->rewarded ? kRewardedFrames : kInterstitialFrames;
            // Rounds up at 60 frames a second: 61 frames show 2 s, 60 show 1 s, and a single frame
            // still shows 1 s.
            const int seconds = (showing_->framesLeft + 59) / 60;
            if (Text* t = o.fullTitle.Get())
                t->text = showing_->rewarded ? "Test rewarded video" : "Test interstitial";
            if (Text* t = o.fullCountdown.Get()) {
                if (showing_->rewarded)
                    t->text = showing_->framesLeft > 0 ? fmt::format("Reward in {} s", seconds)
                                                       : std::string("Reward earned");
                else
                    t->text = showing_->framesLeft > 0 ? fmt::format("Ad ends in {} s", seconds)
                                                       : std::string("Ad over");
            }
            if (Image* bar = o.fullProgress.Get())
                bar->SetFillAmount(1.0f -
                                   static_cast<float>(showing_->framesLeft) / static_cast<float>(total));
            // An interstitial can be closed once its countdown is over; a video at any time (closing
            // it early forfeits the reward).
            const bool closable = showing_->rewarded || showing_->framesLeft == 0;
            if (Button* close = o.fullClose.Get()) close->interactable = closable;
            if (Text* t = o.fullCloseLabel.Get())
                t->text = closable ? "Close X" : fmt::format("Close in {}", seconds);
        }
    }
    if (GameObject* c = o.consent.Get())
        if (c->activeSelf() != formUp_) c->SetActive(formUp_);
}

// ---- installation --------------------------------------------------------------------------------

void RegisterAdsTypes() {}

// Replaces a service left from before. The runtime is given a plain pointer, so the old service is
// removed from it before being destroyed. The seed comes from the runtime's options, so equal
// seeds repeat the same ad outcomes.
void InstallAds(Runtime& rt) {
    if (Installed()) rt.RemoveSubsystem(Installed().get());
    Installed().reset();
    Installed() = std::make_unique<AdsService>(rt.options().seed);
    CurrentService() = Installed().get();
    rt.AddSubsystem(Installed().get());
}

void UninstallAds(Runtime& rt) {
    if (!Installed()) return;
    rt.RemoveSubsystem(Installed().get());
    // Cleared before the service is destroyed, so anything that asks for Current() during the
    // destructor gets null.
    CurrentService() = nullptr;
    Installed().reset();
}

}  // namespace sling::ads
