// The three gameplay upgrade buttons (engine, boost, bonus) as the shot reads them: each publishes
// itself in `instance` and holds its current level `carlevel`. Buying is not wired yet: the button's
// operation writes one log line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

/// The fields the three upgrade buttons share, in their order.
class GameplayUpgrade : public sling::ScriptBehaviour {
    SLING_TYPE(GameplayUpgrade, sling::ScriptBehaviour)
public:
    std::string carname;
    int carlevel = 0;            ///< the level bought so far
    std::vector<int> lvlprices;  ///< one price per purchasable level
    int score = 0;
    sling::Ref<sling::Text> levl_text, scoretxt, pricetext;
    sling::Ref<sling::Image> coin, btnimage;
    std::shared_ptr<sling::Sprite> coinsprite, watchvieosprite, levelmaxsprite;
    int mode = 0;
    int currentLevel = 0;
    int priceofme = 0;
    sling::Ref<sling::GameObject> adimg;
    bool showvideo = false;

    /// The upgrade button.
    void UpgradeEngine();

    static void Reflect(sling::TypeBuilder<GameplayUpgrade>& t);
};

/// The engine upgrade; published when created.
class car_upgrade_new : public GameplayUpgrade {
    SLING_TYPE(car_upgrade_new, GameplayUpgrade)
public:
    static inline sling::StaticRef<car_upgrade_new> instance;
    int currentCar = 0;

    void Awake() override { instance = this; }
    static void Reflect(sling::TypeBuilder<car_upgrade_new>& t) { t.Field<&car_upgrade_new::currentCar>(); }
};

/// The boost upgrade; published when created.
class car_Boost_upgrade_new1 : public GameplayUpgrade {
    SLING_TYPE(car_Boost_upgrade_new1, GameplayUpgrade)
public:
    static inline sling::StaticRef<car_Boost_upgrade_new1> instance;
    float boosttime = 0.0f;

    void Awake() override { instance = this; }
    static void Reflect(sling::TypeBuilder<car_Boost_upgrade_new1>& t) {
        t.Field<&car_Boost_upgrade_new1::boosttime>();
    }
};

/// The bonus upgrade; published when it first becomes active.
class car_Bonus_upgrade_new : public GameplayUpgrade {
    SLING_TYPE(car_Bonus_upgrade_new, GameplayUpgrade)
public:
    static inline sling::StaticRef<car_Bonus_upgrade_new> instance;

    void Start() override { instance = this; }
};
