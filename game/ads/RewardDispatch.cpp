// The reward dispatch of a completed rewarded video (see RewardDispatch.h for the order of the steps).
#include "game/ads/RewardDispatch.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/MediationManager.h"
#include "game/level/GameManager.h"
#include "game/menus/car_upgrade_new.h"
#include "game/menus/shop.h"
#include "game/progress/Keys.h"
#include "game/rewards/FortuneWheel.h"

using namespace sling;

namespace {

constexpr int kVideoCoins = 100;
constexpr int kMainMenuBuildIndex = 1;

/// The one line a step says when what it shows on is not in this scene.
void Skipped(const char* selector, const std::string& what) {
    Log::Infof("HandleUserEarnedReward: {} granted without {} (not in this scene); that part is skipped",
               selector, what);
}

void AddCoins(int coins) {
    Prefs::SetInt(Keys::TotalModeSCore, Prefs::GetInt(Keys::TotalModeSCore) + coins);
}

/// One upgrade kind of the video path: its level keys, its launch key, its component and button.
struct UpgradeStep {
    const char* selector;
    std::optional<std::string> (*levelKey)(int mode, int car);
    std::string_view launchKey;
    GameplayUpgrade* upgrade;              ///< the live upgrade button's component, or null
    const char* upgradeName;               ///< its class, for the log line
    Ref<GameObject> GameManager::*button;  ///< the upgrade button GameManager holds
    bool showsBalance;                     ///< the boost also puts its balance copy on its label
};

void GrantUpgrade(const UpgradeStep& step) {
    const std::optional<std::string> key =
        step.levelKey(Prefs::GetInt(Keys::mode), Prefs::GetInt(Keys::selectedCar));
    const int stored = key ? Prefs::GetInt(*key) : 0;  // a mode outside 0..2 has no key: level 0
    GameManager* gm = GameManager::instance.Get();
    std::string missing;
    if (!step.upgrade) missing = step.upgradeName;

    if (step.upgrade && step.upgrade->pricetext)
        step.upgrade->pricetext->text = std::to_string(step.upgrade->priceofme);
    if (step.showsBalance && step.upgrade && step.upgrade->scoretxt)
        step.upgrade->scoretxt->text = std::to_string(step.upgrade->score);
    if (auto upgrade = RewardDispatch::UpgradeByVideo(stored)) {
        Prefs::SetFloat(step.launchKey, upgrade->value);
        if (upgrade->lastLevel) {
            Button* b = gm && (gm->*step.button) ? (gm->*step.button)->GetComponent<Button>() : nullptr;
            if (b)
                b->interactable = false;
            else if (!gm)
                missing += missing.empty() ? "GameManager" : " and GameManager";
        }
    }
    if (key) Prefs::SetInt(*key, stored + 1);
    if (step.upgrade && step.upgrade->levl_text) step.upgrade->levl_text->text = std::to_string(stored + 1);
    if (!missing.empty()) Skipped(step.selector, missing);
}

}  // namespace

namespace RewardDispatch {

std::optional<VideoUpgrade> UpgradeByVideo(int storedLevel) {
    switch (storedLevel) {
        case -1: return VideoUpgrade{40, false};
        case 0: return VideoUpgrade{50, false};
        case 1: return VideoUpgrade{55, false};
        case 2: return VideoUpgrade{60, false};
        case 3: return VideoUpgrade{65, false};
        case 4: return VideoUpgrade{70, true};
        default: return std::nullopt;
    }
}

void GrantSelected(RewardSelectors selectors) {
    // 1. The level's doubled coins.
    if (selectors.doubleCoins) {
        AddCoins(kVideoCoins);
        GameManager* gm = GameManager::instance.Get();
        if (gm && gm->scoretextt)
            gm->scoretextt->text = std::to_string(Prefs::GetInt(Keys::TotalModeSCore));
        else if (!gm)
            Skipped("doubleCoins", "GameManager");
        selectors.doubleCoins = false;
    }
    // 2. A coin video: the coins, and one watched video for the daily limit to count.
    if (shop::v) {
        AddCoins(kVideoCoins);
        Prefs::SetInt(Keys::WatchYes, 1);
        shop::v = false;
    }
    // 3. The level skip. The load of the level selection takes effect after this handler, so the
    // later steps still run against this scene.
    if (GameManager::s) {
        GameManager::s = false;
        if (GameManager* gm = GameManager::instance.Get())
            gm->NextLevel();
        else
            Skipped("s", "GameManager");  // never passes a level from another scene
    }
    // 4.
    Log::Info("completedvideo");
    // 5. and 6. One upgrade level each.
    if (selectors.EngineCar) {
        GrantUpgrade({"EngineCar", &Keys::engine, Keys::newmotor, car_upgrade_new::instance.Get(),
                      "car_upgrade_new", &GameManager::engineupdatebtn, false});
        selectors.EngineCar = false;
    }
    if (selectors.BoostCar) {
        GrantUpgrade({"BoostCar", &Keys::boost, Keys::newBost, car_Boost_upgrade_new1::instance.Get(),
                      "car_Boost_upgrade_new1", &GameManager::boostupdatebtn, true});
        selectors.BoostCar = false;
    }
    // 7. One spin of the fortune wheel.
    if (selectors.Wheel) {
        if (Spinwright::FortuneWheel* wheel = Spinwright::FortuneWheel::Instance())
            wheel->onClickSpinNow();
        else
            Skipped("Wheel", "a FortuneWheel");
        if (GameManager* gm = GameManager::instance.Get()) gm->spinwheel = false;
        selectors.Wheel = false;
    }
}

}  // namespace RewardDispatch

void MediationManager::HandleUserEarnedReward() {
    RewardDispatch::GrantSelected({doubleCoins, EngineCar, BoostCar, Wheel});
    // 8. Any completed video in the main menu brings up the coin shop's congratulations.
    if (SceneManager::GetActiveScene().buildIndex() != kMainMenuBuildIndex) return;
    if (shop* coinShop = shop::ins.Get())
        coinShop->congratsPnlOpen();
    else
        Log::Info("HandleUserEarnedReward: no coin shop in the main menu; no congratulations shown");
}
