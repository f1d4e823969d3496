// The second network's calls, answered by the local ads service with its latency and fill.
#include "engine/ads/VideoNetwork.h"

#include <algorithm>

#include "engine/ads/AdsService.h"
#include "engine/core/Object.h"

namespace sling::ads::VideoNetwork {
namespace {

// May be null when no service is current, so the functions below test it, and the deferred calls
// look it up afresh because it can have gone while they waited.
AdsService* Service() {
    return AdsService::Current();
}

}  // namespace

const char* Name(InitializationError e) {
    switch (e) {
        case InitializationError::Unknown: return "UNKNOWN";
        case InitializationError::InternalError: return "INTERNAL_ERROR";
        case InitializationError::InvalidArgument: return "INVALID_ARGUMENT";
        case InitializationError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler can still
    // warn when an enumerator is added without a name.
    return "UNKNOWN";
}

const char* Name(LoadError e) {
    switch (e) {
        case LoadError::Unknown: return "UNKNOWN";
        case LoadError::InitializeFailed: return "INITIALIZE_FAILED";
        case LoadError::Internal: return "INTERNAL_ERROR";
        case LoadError::InvalidArgument: return "INVALID_ARGUMENT";
        case LoadError::NoFill: return "NO_FILL";
        case LoadError::Timeout: return "TIMEOUT";
    }
    return "UNKNOWN";
}

const char* Name(ShowError e) {
    switch (e) {
        case ShowError::NotInitialized: return "NOT_INITIALIZED";
        case ShowError::NotReady: return "NOT_READY";
        case ShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
        case ShowError::InvalidArgument: return "INVALID_ARGUMENT";
        case ShowError::NoConnection: return "NO_CONNECTION";
        case ShowError::AlreadyShowing: return "ALREADY_SHOWING";
        case ShowError::InternalError: return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

const char* Name(CompletionState s) {
    switch (s) {
        case CompletionState::Skipped: return "SKIPPED";
        case CompletionState::Completed: return "COMPLETED";
        case CompletionState::Unknown: return "UNKNOWN";
    }
    return "UNKNOWN";
}

bool IsInitialized() {
    AdsService* s = Service();
    return s && s->videoNetworkInitialized;
}

// Without a service or a listener nothing is scheduled and the caller hears nothing. Otherwise the
// answer comes a frame later. Ads being off is tested first, so an empty game id then still
// reports InternalError.
void Initialize(const std::string& gameId, bool /*testMode*/, Object* owner,
                InitializationListener* listener) {
    AdsService* s = Service();
    if (!s || !listener) return;
    Ref<Object> held(owner);
    if (s->settings().off) {
        s->AfterFor(1, held, [listener] {
            listener->OnInitializationFailed(InitializationError::InternalError, "Ads are off.");
        });
        return;
    }
    if (gameId.empty()) {
        s->AfterFor(1, held, [listener] {
            listener->OnInitializationFailed(InitializationError::InvalidArgument, "The game id is empty.");
        });
        return;
    }
    // The initialised flag turns true only in the deferred call, so on a first start a Load made
    // in the same frame is answered with InitializeFailed.
    s->videoNetworkStarting = true;
    s->AfterFor(1, held, [listener] {
        // The flags change before the listener is told, so it can call Load straight from
        // OnInitializationComplete.
        if (AdsService* service = Service()) {
            service->videoNetworkInitialized = true;
            service->videoNetworkStarting = false;
        }
        listener->OnInitializationComplete();
    });
}

void Load(const std::string& placementId, Object* owner, LoadListener* listener) {
    AdsService* s = Service();
    if (!s || !listener) return;
    Ref<Object> held(owner);
    // The outer lambda borrows locals and is used only during this call. The inner one runs frames
    // later, so it copies the placement, error and message.
    auto fail = [&](int frames, LoadError error, std::string message) {
        s->AfterFor(frames, held, [listener, placementId, error, message] {
            listener->OnAdsFailedToLoad(placementId, error, message);
        });
    };
    // The first test that applies decides the error. These refusals take one frame, while a
    // missing fill takes the full load latency, as a real answer would.
    if (s->settings().off) return fail(1, LoadError::NoFill, "Ads are off.");
    if (!s->videoNetworkInitialized)
        return fail(1, LoadError::InitializeFailed, "The network is not initialised.");
    if (placementId.empty()) return fail(1, LoadError::InvalidArgument, "The placement id is empty.");
    // With a fill of 0.8, a draw of 0.8 or 0.9 fails and 0.5 loads. Requests refused above use up
    // no draw.
    if (s->Draw() >= s->settings().fill) return fail(s->loadFrames(), LoadError::NoFill, "No fill.");
    s->AfterFor(s->loadFrames(), held, [listener, placementId] {
        // Recorded before the listener hears, so a Show from inside OnAdsAdLoaded finds the
        // placement. Loading it twice records it twice.
        if (AdsService* service = Service()) service->videoNetworkLoaded.push_back(placementId);
        listener->OnAdsAdLoaded(placementId);
    });
}

void Show(const std::string& placementId, Object* owner, ShowListener* listener) {
    AdsService* s = Service();
    if (!s || !listener) return;
    Ref<Object> held(owner);
    auto& loaded = s->videoNetworkLoaded;
    auto it = std::find(loaded.begin(), loaded.end(), placementId);
    if (it == loaded.end()) {
        s->AfterFor(1, held, [listener, placementId] {
            listener->OnAdsShowFailure(placementId, ShowError::NotReady, "The placement has not loaded.");
        });
        return;
    }
    // One entry is spent at once, before the start event, so a second Show in the same frame needs
    // a second load or gets NotReady.
    loaded.erase(it);
    s->AfterFor(1, held, [listener, placementId] { listener->OnAdsShowStart(placementId); });
    // The end is counted from this call, not from the start event, and the result is Completed
    // whatever happens in between.
    s->AfterFor(AdsService::kRewardedFrames, held, [listener, placementId] {
        listener->OnAdsShowComplete(placementId, CompletionState::Completed);
    });
}

// Counts repeats: a placement loaded twice and shown once gives 1.
int LoadedCount(const std::string& placementId) {
    AdsService* s = Service();
    if (!s) return 0;
    return static_cast<int>(
        std::count(s->videoNetworkLoaded.begin(), s->videoNetworkLoaded.end(), placementId));
}

}  // namespace sling::ads::VideoNetwork
