#include "app/Session.h"

#include "engine/Engine.h"
#include "engine/ads/AdsService.h"
#include "engine/core/Asset.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/core/Project.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"
#include "game/GameTypes.h"

GameSession::GameSession(const AppOptions& options) : options_(options) {}

GameSession::~GameSession() {
    // A background load still waiting holds built objects; they go while everything they may
    // have joined is still there.
    sling::SceneManager::Reset();
    if (runtime_) {
        // Objects leave while every subsystem is still there to let them go.
        runtime_->UnloadAllScenes();
        if (engineStarted_) sling::StopEngine(*runtime_);
        runtime_.reset();
    }
    sling::Resources::Clear();
    sling::Assets::Clear();
    sling::Prefs::Close();
    sling::Log::SetFile("");
}

bool GameSession::Start(std::string& error) {
    sling::Content::SetReader(&sling::Paths::ReadAsset);
    sling::Log::SetFile(options_.dataDir + "/log.txt");
    sling::Prefs::Open(options_.dataDir);
    if (!sling::Project::Reload(error)) return false;
    sling::Time::SetFixedDeltaTime(sling::Project::Current().fixedDeltaTime);

    sling::RuntimeOptions ro;
    ro.headless = options_.headless;
    ro.seed = static_cast<uint64_t>(options_.seed);
    ro.screenWidth = options_.width;
    ro.screenHeight = options_.height;
    ro.dataDir = options_.dataDir;
    runtime_ = std::make_unique<sling::Runtime>(ro);
    sling::StartEngine(*runtime_);
    RegisterGameTypes();
    engineStarted_ = true;
    ConfigureAds();

    // The persistent services exist once, before the first scene, whichever scene that is.
    auto boot = sling::Prefab::LoadFile(kBootPrefab, error);
    if (!boot) return false;
    sling::GameObject* services = sling::Instantiate(boot->root());
    if (!services) {
        error = std::string(kBootPrefab) + ": the boot prefab could not be copied";
        return false;
    }
    // Named as the prefab is ("Services", not "Services(Clone)"): there is only ever this one, and
    // scripts name its objects by path.
    services->name = boot->root()->name;
    sling::DontDestroyOnLoad(services);
    return true;
}

void GameSession::ConfigureAds() {
    sling::ads::AdsService* service = sling::ads::AdsService::Current();
    if (!service) return;
    sling::ads::AdsSettings settings;
    std::string error;
    if (!options_.ads.empty()) {
        // Checked when the command line was read; a bad text here falls back to the defaults.
        settings = sling::ads::AdsSettings::Parse(options_.ads, error).value_or(sling::ads::AdsSettings());
    } else if (options_.adsOffByDefault) {
        settings = sling::ads::AdsSettings::Off();
    } else {
        settings = sling::ads::SettingsFromDataDir(options_.dataDir);
    }
    service->Configure(settings);
}
