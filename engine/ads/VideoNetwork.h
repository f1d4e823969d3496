// The second ad network as the game sees it: start it once per run with a game id and a test flag,
// then load its placements by name; listeners hear back on the main thread between frames. The
// local ads service answers (engine/ads/AdsService.h), with the same latency, fill and settings as
// the mobile ads SDK.
//
// A listener is held weakly, through the engine object it belongs to: when that object is gone
// by the time the answer comes, the answer is dropped, never delivered to a dead listener.
#pragma once

#include <string>

namespace sling {
class Object;
}

namespace sling::ads::VideoNetwork {

enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, InitializeFailed, Internal, InvalidArgument, NoFill, Timeout };
enum class ShowError {
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};
enum class CompletionState { Skipped, Completed, Unknown };

/// The name of an error kind as the game logs it ("NoFill").
const char* Name(InitializationError e);
const char* Name(LoadError e);
const char* Name(ShowError e);
const char* Name(CompletionState s);

class InitializationListener {
public:
    virtual ~InitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
public:
    virtual ~LoadListener() = default;
    virtual void OnAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdsFailedToLoad(const std::string& placementId, LoadError error,
                                   const std::string& message) = 0;
};

class ShowListener {
public:
    virtual ~ShowListener() = default;
    virtual void OnAdsShowFailure(const std::string& placementId, ShowError error,
                                  const std::string& message) = 0;
    virtual void OnAdsShowStart(const std::string& placementId) = 0;
    virtual void OnAdsShowClick(const std::string& placementId) = 0;
    virtual void OnAdsShowComplete(const std::string& placementId, CompletionState state) = 0;
};

/// The network finished starting (it stays started for the run).
bool IsInitialized();
/// Starts the network; `listener` (living as long as `owner`) hears how it went.
void Initialize(const std::string& gameId, bool testMode, Object* owner, InitializationListener* listener);
/// Loads a placement; the loaded or failed answer follows after the service's latency.
void Load(const std::string& placementId, Object* owner, LoadListener* listener);
/// Plays a loaded placement (nothing in the game asks for it); the show listener hears back.
void Show(const std::string& placementId, Object* owner, ShowListener* listener);
/// Placements loaded and not yet shown (tests).
int LoadedCount(const std::string& placementId);

}  // namespace sling::ads::VideoNetwork
