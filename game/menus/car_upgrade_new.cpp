/*
 * Runs three upgrade buttons through one shared flow, with subclasses supplying the level key, the
 * effect at start and what a purchase writes. Start loads the mode, balance and level, applies the
 * start effect and then works out the price. Update repaints the button while the car waits on the
 * sling. A press either pays and stores the new level or asks for a rewarded video. The buttons
 * draw on one balance per car, so each holds only a copy of it that Refresh renews.
 */
#include "game/menus/car_upgrade_new.h"

#include "engine/core/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "game/ads/MediationManager.h"
#include "game/ads/VeltoInitialize.h"
#include "game/level/GameManager.h"
#include "game/menus/MenuParts.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"

using namespace sling;

namespace {

constexpr int kTableLevels = 5;

// Level n reads entry n - 1: in the engine column, level 3 gives 60 and level 5 gives 70 with
// `lastLevel` set. Levels 0 and 6 give nothing, which callers take as leaving the stored
// multiplier alone.
std::optional<LaunchMultiplier> FromColumn(const float (&column)[kTableLevels], int newLevel) {
    if (newLevel < 1 || newLevel > kTableLevels) return std::nullopt;
    return LaunchMultiplier{column[newLevel - 1], newLevel == kTableLevels};
}

/// The balance of the car in play, which pays for its upgrades.
std::string BalanceKey() {
    return Keys::TotalScore(Prefs::GetInt(Keys::selectedCar));
}

void HideObjectOf(Component* part) {
    if (part) part->gameObject()->SetActive(false);
}

}  // namespace

namespace UpgradeTable {

std::optional<LaunchMultiplier> Engine(int newLevel) {
    static const float column[kTableLevels] = {50, 55, 60, 65, 70};
    return FromColumn(column, newLevel);
}

std::optional<LaunchMultiplier> BoostBought(int newLevel) {
    static const float column[kTableLevels] = {60, 65, 70, 75, 80};
    return FromColumn(column, newLevel);
}

std::optional<LaunchMultiplier> BoostByVideo(int newLevel) {
    static const float column[kTableLevels] = {50, 55, 60, 65, 70};
    return FromColumn(column, newLevel);
}

}  // namespace UpgradeTable

// ---- What the three share --------------------------------------------------------------------------

std::optional<int> GameplayUpgrade::PriceRule(int level) const {
    // Past the end of the list there is no next level: the button shows its top-level look instead.
    auto base = menus::PriceAt(lvlprices, level);
    if (!base) return std::nullopt;
    // A list price of 300 costs 500 in mode 2.
    return *base + 100 * mode;
}

bool GameplayUpgrade::OffersVideo() const {
    // Judges by the copied balance and price, so the answer is as recent as the last refresh or
    // purchase.
    return carlevel < static_cast<int>(lvlprices.size()) && score < priceofme;
}

C_CarController* GameplayUpgrade::SpawnedVehicle() {
    GameManager* gm = GameManager::instance.Get();
    // Callers must test for null, since there may be no manager or no spawned car yet.
    if (!gm || !gm->currentCar) return nullptr;
    return gm->currentCar->GetComponent<C_CarController>();
}

void GameplayUpgrade::StopTakingPresses() {
    if (auto* button = GetComponent<Button>()) button->interactable = false;
}

void GameplayUpgrade::ReadLevel() {
    // Without a key, `carlevel` keeps the value it had before the call.
    if (auto key = LevelKey()) carlevel = Prefs::GetInt(*key);
}

void GameplayUpgrade::Start() {
    // These reads come before ReadLevel because the level keys are built from the mode and, for
    // the bonus, from the current level.
    currentLevel = Prefs::GetInt(Keys::CurrentLevel);
    mode = Prefs::GetInt(Keys::mode);
    score = Prefs::GetInt(BalanceKey());
    ReadLevel();
    menus::Write(levl_text, std::to_string(carlevel));
    // Needs `carlevel` loaded, as the boost and bonus turn it into boost time here.
    AtStart();
    if (auto price = PriceRule(carlevel)) {
        priceofme = *price;
        if (coin) coin->sprite = score < priceofme ? watchvieosprite : coinsprite;
    } else {
        ShowTopLevel();
    }
    ShowOfferState();
}

void GameplayUpgrade::Update() {
    // Only while the car in play waits on the sling; the launch hides the buttons.
    C_CarController* vehicle = C_CarController::instance.Get();
    if (!vehicle || !vehicle->notShooted) return;
    Refresh();
}

void GameplayUpgrade::Refresh() {
    if (carlevel < static_cast<int>(lvlprices.size())) {
        // Read again each time because another upgrade button may have spent from the same
        // balance.
        score = Prefs::GetInt(BalanceKey());
        menus::Write(scoretxt, std::to_string(score));
        if (score < priceofme) {
            if (coin) coin->sprite = watchvieosprite;
            menus::Write(pricetext, "Watch Video");
            menus::Show(adimg, true);
        } else {
            menus::Write(pricetext, std::to_string(priceofme));
            if (coin) coin->sprite = coinsprite;
            menus::Show(adimg, false);
        }
    } else {
        ShowTopLevel();
    }
    ShowOfferState();
}

void GameplayUpgrade::ShowTopLevel() {
    if (btnimage) btnimage->sprite = levelmaxsprite;
    // Switches off the whole objects of the texts and the coin, so only the button's own picture
    // remains.
    HideObjectOf(levl_text.Get());
    HideObjectOf(pricetext.Get());
    HideObjectOf(coin.Get());
    menus::Show(adimg, false);  // the top level offers nothing
}

void GameplayUpgrade::ShowOfferState() {
    // The video offer is pressed like a sale; the group only ever shows the button whole.
    auto* group = GetComponent<CanvasGroup>();
    if (!group) return;
    group->interactable = true;
    group->alpha = 1.0f;
}

void GameplayUpgrade::UpgradeEngine() {
    // Past the last price `priceofme` still holds an old value, so the press has to stop before it
    // is compared or charged.
    if (carlevel >= static_cast<int>(lvlprices.size())) return;
    if (score < priceofme) {
        // The selectors go first so that they are already in place when the video is requested.
        BeforeVideo();
        if (MediationManager* ads = MediationManager::Instance.Get()) ads->ShowAdmobRewardedVideo();
        return;
    }
    score -= priceofme;
    Prefs::SetInt(BalanceKey(), score);
    // Raised before Bought, which looks up the multiplier for the new level. With a balance of 250
    // and a price of 200 at level 0, 50 is left and Bought sees level 1.
    carlevel += 1;
    Bought();
    if (auto key = LevelKey()) Prefs::SetInt(*key, carlevel);
    menus::Write(scoretxt, std::to_string(score));
    menus::Write(levl_text, std::to_string(carlevel));
    // Reaching the top gives no next price; the texts stay until the next Refresh switches to the
    // top-level look.
    if (auto next = PriceRule(carlevel)) {
        priceofme = *next;
        menus::Write(pricetext, std::to_string(priceofme));
    }
    ShowOfferState();
}

void GameplayUpgrade::Reflect(TypeBuilder<GameplayUpgrade>& t) {
    t.Field<&GameplayUpgrade::carname>()
        .Field<&GameplayUpgrade::carlevel>()
        .Field<&GameplayUpgrade::lvlprices>()
        .Field<&GameplayUpgrade::score>()
        .Field<&GameplayUpgrade::levl_text>()
        .Field<&GameplayUpgrade::scoretxt>()
        .Field<&GameplayUpgrade::pricetext>()
        .Field<&GameplayUpgrade::coin>()
        .Field<&GameplayUpgrade::btnimage>()
        .Field<&GameplayUpgrade::coinsprite>()
        .Field<&GameplayUpgrade::watchvieosprite>()
        .Field<&GameplayUpgrade::levelmaxsprite>()
        .Field<&GameplayUpgrade::mode>()
        .Field<&GameplayUpgrade::currentLevel>()
        .Field<&GameplayUpgrade::priceofme>()
        .Field<&GameplayUpgrade::adimg>()
        .Field<&GameplayUpgrade::showvideo>();
    t.Method("UpgradeEngine", &GameplayUpgrade::UpgradeEngine);
}

// ---- Engine ----------------------------------------------------------------------------------------

void car_upgrade_new::Start() {
    // Must precede the shared Start, which reads the level under a key made from `currentCar`.
    currentCar = Prefs::GetInt(Keys::selectedCar);
    GameplayUpgrade::Start();
}

std::optional<std::string> car_upgrade_new::LevelKey() const {
    return Keys::engine(mode, currentCar);
}

void car_upgrade_new::BeforeVideo() {
    showvideo = true;
    // Each ad manager has its own selector, so both are set, and either may be absent.
    if (MediationManager* ads = MediationManager::Instance.Get()) ads->EngineCar = true;
    if (VeltoInitialize* velto = VeltoInitialize::instance.Get()) velto->EngineCar = true;
}

void car_upgrade_new::Bought() {
    if (auto m = UpgradeTable::Engine(carlevel)) {
        Prefs::SetFloat(Keys::newmotor, m->value);
        // Follows the table's fifth level, not the length of the price list.
        if (m->lastLevel) StopTakingPresses();
    }
    showvideo = false;
}

// ---- Boost -----------------------------------------------------------------------------------------

std::optional<std::string> car_Boost_upgrade_new1::LevelKey() const {
    return Keys::boost(mode, Prefs::GetInt(Keys::selectedCar));
}

void car_Boost_upgrade_new1::ReadLevel() {
    // A fallback: the shared read replaces it whenever the mode and car give a level key.
    carlevel = Prefs::GetInt(Keys::boostLastBought);
    GameplayUpgrade::ReadLevel();
}

void car_Boost_upgrade_new1::AtStart() {
    boosttime = static_cast<float>(carlevel / 10);  // whole tenths: nothing below level 10
    // Added to the car's time rather than assigned, so the bonus button's share survives whichever
    // of the two starts first.
    if (C_CarController* vehicle = SpawnedVehicle()) vehicle->boostTime += boosttime;
}

void car_Boost_upgrade_new1::BeforeVideo() {
    if (MediationManager* ads = MediationManager::Instance.Get()) ads->BoostCar = true;
    if (VeltoInitialize* velto = VeltoInitialize::instance.Get()) velto->BoostCar = true;
}

void car_Boost_upgrade_new1::Bought() {
    if (auto m = UpgradeTable::BoostBought(carlevel)) {
        Prefs::SetFloat(Keys::newBost, m->value);
        if (m->lastLevel) StopTakingPresses();
    }
    // Outside the table check, so this key follows every boost purchase, even one that writes no
    // multiplier.
    Prefs::SetInt(Keys::boostLastBought, carlevel);
}

// ---- Bonus -----------------------------------------------------------------------------------------

void car_Bonus_upgrade_new::Start() {
    instance = this;
    GameplayUpgrade::Start();
}

namespace {
std::string SpawnedCarName() {
    GameManager* gm = GameManager::instance.Get();
    // With no car spawned the name is empty, and the level key is built from that empty name.
    return gm && gm->currentCar ? gm->currentCar->name : std::string();
}
}  // namespace

std::optional<std::string> car_Bonus_upgrade_new::LevelKey() const {
    return Keys::bonus(SpawnedCarName(), mode, currentLevel);
}

void car_Bonus_upgrade_new::ReadLevel() {
    // The parts are joined without separators: mode 1 and level 7 append "17" to the car's name.
    // The shared Start must have read both numbers by now.
    carname = SpawnedCarName() + std::to_string(mode) + std::to_string(currentLevel);
    GameplayUpgrade::ReadLevel();
}

void car_Bonus_upgrade_new::AtStart() {
    // The stored level counts in full here: level 4 adds 4 to the boost time.
    if (C_CarController* vehicle = SpawnedVehicle()) vehicle->boostTime += static_cast<float>(carlevel);
}

void car_Bonus_upgrade_new::BeforeVideo() {
    // Sets only this button's own flag and no selector in the ad managers, unlike the engine and
    // the boost.
    showvideo = true;
}

void car_Bonus_upgrade_new::Bought() {
    if (C_CarController* vehicle = SpawnedVehicle())
        vehicle->boostTime += static_cast<float>(carlevel / 10);  // whole tenths of the new level
}
