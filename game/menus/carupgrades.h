// The garage upgrade of one car, on that car's detail panel: up to three levels bought with the car's
// own balance ("TotalScore" + "selectedCar"), each raising the car's power bar in the garage. The four
// classes behave alike and differ in the car they serve, which names their level key: `carupgrades`
// car 0 ("car1lvls"), `carupgrades1` car 1 ("car2lvls"), `carupgrades3` car 2 ("car3lvls") and
// `carupgrades2` car 3 ("car4lvls"). Only `carupgrades` writes its price and level into labels; the
// others show them in their level pictures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

/// What the four garage upgrades share.
class GarageUpgrade : public sling::ScriptBehaviour {
    SLING_TYPE(GarageUpgrade, sling::ScriptBehaviour)
public:
    /// The highest level; past it a press only refreshes the garage's bars.
    static constexpr int kTopLevel = 3;

    sling::Ref<sling::GameObject> shoppanel;                   ///< shown when the car's coins are short
    std::vector<int> lvlsprice;                                ///< the price of the next level from level i
    std::vector<sling::Ref<sling::GameObject>> enginelvlimgs;  ///< one picture per level 0..3
    sling::Ref<sling::AudioSource> upsource;
    std::shared_ptr<sling::AudioClip> upsound;  ///< played once on a purchase

    void Start() override;
    /// Shows the picture of the current level.
    void enginebtn();
    /// The buy button.
    void buylvl1();

    /// The car whose level this component keeps (0..3).
    virtual int Car() const = 0;
    /// The level field of the concrete class.
    virtual int& level() = 0;

    static void Reflect(sling::TypeBuilder<GarageUpgrade>& t);

protected:
    /// The labels `carupgrades` keeps up to date; nothing for the others.
    virtual void ShowLabels() {}
};

class carupgrades : public GarageUpgrade {
    SLING_TYPE(carupgrades, GarageUpgrade)
public:
    int car1 = 0;                     ///< the level of car 0
    sling::Ref<sling::Text> price;    ///< the next level's price, "MAX" at the top
    sling::Ref<sling::Text> levelno;  ///< "Level No " + the level

    int Car() const override { return 0; }
    int& level() override { return car1; }
    static void Reflect(sling::TypeBuilder<carupgrades>& t) {
        t.Field<&carupgrades::car1>().Field<&carupgrades::price>().Field<&carupgrades::levelno>();
    }

protected:
    void ShowLabels() override;
};

class carupgrades1 : public GarageUpgrade {
    SLING_TYPE(carupgrades1, GarageUpgrade)
public:
    int car2 = 0;  ///< the level of car 1

    int Car() const override { return 1; }
    int& level() override { return car2; }
    static void Reflect(sling::TypeBuilder<carupgrades1>& t) { t.Field<&carupgrades1::car2>(); }
};

class carupgrades3 : public GarageUpgrade {
    SLING_TYPE(carupgrades3, GarageUpgrade)
public:
    int car1 = 0;  ///< the level of car 2

    int Car() const override { return 2; }
    int& level() override { return car1; }
    static void Reflect(sling::TypeBuilder<carupgrades3>& t) { t.Field<&carupgrades3::car1>(); }
};

class carupgrades2 : public GarageUpgrade {
    SLING_TYPE(carupgrades2, GarageUpgrade)
public:
    int car1 = 0;  ///< the level of car 3

    int Car() const override { return 3; }
    int& level() override { return car1; }
    static void Reflect(sling::TypeBuilder<carupgrades2>& t) { t.Field<&carupgrades2::car1>(); }
};
