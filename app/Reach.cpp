/*
 * Plays levels in order within one session, so each level starts from the store that the wins
 * before it left. ReachLevel finds a witness shot per level and gives it to PlayLevelShot, which
 * writes the pick, opens the scene and runs the timeline; the timeline calls back to buy upgrades
 * before the pull.
 */
#include "app/Reach.h"

#include "app/PlayTimeline.h"
#include "app/SceneArgument.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Selectable.h"
#include "game/menus/car_upgrade_new.h"
#include "game/progress/Keys.h"

using namespace sling;

namespace {

constexpr const char* kScene = "mainscene";

/// The upgrade's button when a press on it now buys its next level.
Button* BuyingButton(GameplayUpgrade* upgrade) {
    // carlevel indexes the next price, so it is at the top once it equals the number of prices:
    // with five prices, level 5 has nothing left to buy.
    if (!upgrade || upgrade->carlevel >= static_cast<int>(upgrade->lvlprices.size())) return nullptr;
    const int balance = Prefs::GetInt(Keys::TotalScore(Prefs::GetInt(Keys::selectedCar)));
    // Both the stored balance and the component's own score must cover the price: at price 100, a
    // balance of 120 with a score of 90 gives no button.
    if (balance < upgrade->priceofme || upgrade->score < upgrade->priceofme) return nullptr;
    Button* button = upgrade->GetComponent<Button>();
    return button && button->IsInteractable() ? button : nullptr;
}

}  // namespace

void WriteLevelPick(int mode, int level, int car) {
    Prefs::SetInt(Keys::mode, mode);
    // This key numbers levels across modes in blocks of 20, so level 3 of mode 2 is written as 43;
    // the Quest and NewLevel keys take the plain 3.
    Prefs::SetInt(Keys::CurrentLevel, level + 20 * mode);
    Prefs::SetInt(Keys::Quest(mode), level);
    Prefs::SetInt(Keys::NewLevel(mode), level);
    if (mode == 0) Prefs::SetInt(Keys::tutorial, 0);
    Prefs::SetInt(Keys::GameRestarted_, 0);
    Prefs::SetInt(Keys::selectedCar, car);
}

int BuyGameplayUpgrades(Runtime& rt) {
    int bought = 0;
    // Five levels each at most; the bound only guards against a button that takes the press and
    // sells nothing.
    for (int press = 0; press < 20; ++press) {
        GameplayUpgrade* kinds[] = {car_upgrade_new::instance.Get(), car_Boost_upgrade_new1::instance.Get()};
        GameplayUpgrade* chosen = nullptr;
        Button* button = nullptr;
        // Array order is the priority. The search restarts after each purchase, so the second kind
        // is bought only while the first cannot be.
        for (GameplayUpgrade* kind : kinds)
            if ((button = BuyingButton(kind))) {
                chosen = kind;
                break;
            }
        if (!chosen) break;
        const int before = chosen->carlevel;
        button->Press();
        rt.RunFrames(1);
        // An unchanged level ends the buying altogether, without trying the other kind, and the
        // press is not counted.
        if (chosen->carlevel == before) break;
        ++bought;
    }
    return bought;
}

bool PlayLevelShot(Runtime& rt, int mode, int level, int car, const ShotWitness& shot, bool& won,
                   std::string& error) {
    // Comes before the scene opens and the upgrades are bought: BuyingButton reads the balance of
    // the car selected here.
    WriteLevelPick(mode, level, car);
    if (!OpenSceneArgument(kScene, error)) return false;
    PlayPlan plan;
    plan.pull = shot.pull;
    plan.aim = shot.aim;
    plan.print = false;
    // A player moves on from a won level through the success panel's continue button: it pays the
    // level's coins into the car's balance slot and unlocks the next level.
    plan.then = PlayThen::Continue;
    plan.beforePull = [&rt] { BuyGameplayUpgrades(rt); };
    PlayOutcome outcome;
    // A nonzero status means the level could not be played; a lost shot is still a success here
    // and is told through `won`.
    if (RunPlayTimeline(rt, plan, &outcome) != 0) {
        error =
            "play: mode " + std::to_string(mode) + " level " + std::to_string(level) + " could not be played";
        return false;
    }
    won = outcome.won;
    return true;
}

int ReachLevel(Runtime& rt, int mode, int level, const WitnessTable& witnesses, std::string& message) {
    const std::string store =
        "the store is not the one a player reaching level " + std::to_string(level) + " would have";
    // For level 0 no pass runs and the result is 0, with the store untouched.
    for (int k = 0; k < level; ++k) {
        const LevelWitnesses* entry = witnesses.Find(mode, k, message);
        if (!entry) return 2;
        const std::string name = "mode " + std::to_string(mode) + " level " + std::to_string(k);
        if (!entry->first) {
            message = "play: " + name + " has no first-play witness; " + store;
            return 1;
        }
        bool won = false;
        if (!PlayLevelShot(rt, mode, k, 0, *entry->first, won, message)) return 2;
        if (!won) {
            message =
                "play: " + name + " was not won by its witness (" + ShotText(*entry->first) + "); " + store;
            return 1;
        }
    }
    return 0;
}

std::string ShotText(const ShotWitness& shot) {
    return "pull " + NumberText::Shortest(shot.pull) + ", aim " + NumberText::Shortest(shot.aim);
}
