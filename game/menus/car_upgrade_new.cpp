#include "game/menus/car_upgrade_new.h"

#include "engine/core/Log.h"

using namespace sling;

void GameplayUpgrade::UpgradeEngine() {
    Log::Infof("{}.UpgradeEngine: upgrades are not on sale yet", GetType().name());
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
