// The three gameplay upgrade buttons (engine, boost, bonus), sold before the shot with the car's own
// balance ("TotalScore" + "selectedCar"). Each keeps its level in the store, shows it with the price
// of the next one (`lvlprices[level]` + 100 per mode), and when the balance cannot pay turns into an
// offer of a rewarded video. Engine and boost purchases write the launch multipliers "newmotor" and
// "newBost" from the level table below; boost and bonus levels add to the car's boost time.
//
// A button that can only offer a video takes presses like a sale: the press sets the reward selector
// and asks for the video, and the reward dispatch grants the level when the video completes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class C_CarController;

/// The value a new upgrade level writes to "newmotor" or "newBost", and whether that level is the
/// last (its button then stops taking presses). Levels outside 1..5 write nothing.
struct LaunchMultiplier {
    float value = 0.0f;
    bool lastLevel = false;
};

namespace UpgradeTable {

/// "newmotor" for an engine level, bought with coins or granted by a video: 50, 55, 60, 65, 70.
std::optional<LaunchMultiplier> Engine(int newLevel);
/// "newBost" for a boost level bought with coins: 60, 65, 70, 75, 80.
std::optional<LaunchMultiplier> BoostBought(int newLevel);
/// "newBost" for a boost level granted by a video: 50, 55, 60, 65, 70.
std::optional<LaunchMultiplier> BoostByVideo(int newLevel);

}  // namespace UpgradeTable

/// The fields and the behaviour the three upgrade buttons share, in their order.
class GameplayUpgrade : public sling::ScriptBehaviour {
    SLING_TYPE(GameplayUpgrade, sling::ScriptBehaviour)
public:
    std::string carname;         ///< the bonus fills it: the car object's name, the mode and the level
    int carlevel = 0;            ///< the level bought so far
    std::vector<int> lvlprices;  ///< one price per purchasable level; its length is the top level
    int score = 0;               ///< a copy of the car's balance
    sling::Ref<sling::Text> levl_text, scoretxt, pricetext;
    sling::Ref<sling::Image> coin;      ///< the coin or the video picture beside the price
    sling::Ref<sling::Image> btnimage;  ///< the button's own image
    std::shared_ptr<sling::Sprite> coinsprite, watchvieosprite, levelmaxsprite;
    int mode = 0;
    int currentLevel = 0;
    int priceofme = 0;                    ///< the price of the next level
    sling::Ref<sling::GameObject> adimg;  ///< the video badge
    bool showvideo = false;

    void Start() override;
    /// Refreshes the button each frame while the car in play waits on the sling.
    void Update() override;
    /// The upgrade button.
    void UpgradeEngine();

    /// The price of the level after `level` in `mode`: `lvlprices[level]` + 100 × mode; nothing at or
    /// past the top level.
    std::optional<int> PriceRule(int level) const;
    /// Whether the button can only offer a video now: a next level exists and the balance is short.
    bool OffersVideo() const;
    /// The button's look for the current level and balance.
    void Refresh();

    static void Reflect(sling::TypeBuilder<GameplayUpgrade>& t);

protected:
    /// The level key of this kind for the stored mode and car (none for a mode outside 0..2).
    virtual std::optional<std::string> LevelKey() const = 0;
    /// Reads the stored level at start.
    virtual void ReadLevel();
    /// What the stored level adds to the car at start.
    virtual void AtStart() {}
    /// Sets the reward selectors before the video is asked for.
    virtual void BeforeVideo() = 0;
    /// What a level bought with coins writes.
    virtual void Bought() = 0;

    /// The vehicle of the car the level spawned, or null.
    static C_CarController* SpawnedVehicle();
    /// Makes the button stop taking presses (the last level of the engine and the boost).
    void StopTakingPresses();

private:
    void ShowTopLevel();
    void ShowOfferState();
};

/// The engine upgrade; published when created.
class car_upgrade_new : public GameplayUpgrade {
    SLING_TYPE(car_upgrade_new, GameplayUpgrade)
public:
    static inline sling::StaticRef<car_upgrade_new> instance;
    int currentCar = 0;  ///< "selectedCar" as read at start

    void Awake() override { instance = this; }
    void Start() override;
    static void Reflect(sling::TypeBuilder<car_upgrade_new>& t) { t.Field<&car_upgrade_new::currentCar>(); }

protected:
    std::optional<std::string> LevelKey() const override;
    void BeforeVideo() override;
    void Bought() override;
};

/// The boost upgrade; published when created. Every purchase also writes the plain key "boost".
class car_Boost_upgrade_new1 : public GameplayUpgrade {
    SLING_TYPE(car_Boost_upgrade_new1, GameplayUpgrade)
public:
    static inline sling::StaticRef<car_Boost_upgrade_new1> instance;
    float boosttime = 0.0f;  ///< the boost-time bonus of the stored level: level / 10, whole

    void Awake() override { instance = this; }
    static void Reflect(sling::TypeBuilder<car_Boost_upgrade_new1>& t) {
        t.Field<&car_Boost_upgrade_new1::boosttime>();
    }

protected:
    std::optional<std::string> LevelKey() const override;
    void ReadLevel() override;
    void AtStart() override;
    void BeforeVideo() override;
    void Bought() override;
};

/// The bonus upgrade, kept per car, per mode and per level; published when it first becomes active.
/// No video grants a bonus level.
class car_Bonus_upgrade_new : public GameplayUpgrade {
    SLING_TYPE(car_Bonus_upgrade_new, GameplayUpgrade)
public:
    static inline sling::StaticRef<car_Bonus_upgrade_new> instance;

    void Start() override;

protected:
    std::optional<std::string> LevelKey() const override;
    void ReadLevel() override;
    void AtStart() override;
    void BeforeVideo() override;
    void Bought() override;
};
