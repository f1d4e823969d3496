// A game session of the app: everything the game needs before its first scene, in order: the content
// reader, the log file (log.txt in the data directory), the preference store, the project settings,
// the runtime with every engine module, and the persistent services from scenes/boot.prefab.json
// (instantiated once and kept across scene loads). Ending it takes all of it down again.
#pragma once

#include <memory>
#include <string>

#include "app/Commands.h"
#include "engine/core/Runtime.h"

namespace sling {
class Prefab;
}

class GameSession {
public:
    static constexpr const char* kBootPrefab = "scenes/boot.prefab.json";

    explicit GameSession(const AppOptions& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// False with one line in `error` when the project settings or the boot prefab are malformed.
    bool Start(std::string& error);
    sling::Runtime& runtime() { return *runtime_; }

private:
    /// The ads service answers as `--ads` says; without it, off for the commands that want no ads
    /// (AppOptions::adsOffByDefault), else as ads.json in the data directory or the defaults say.
    void ConfigureAds();

    AppOptions options_;
    std::unique_ptr<sling::Runtime> runtime_;
    bool engineStarted_ = false;
};
