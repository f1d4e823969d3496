#include "game/menus/car_upgrade_new.h"

#include "engine/core/Log.h"

using namespace sling;

void GameplayUpgrade::UpgradeEngine() {
    Log::Infof("{}.UpgradeEngine: upgrades are not on sale yet", GetType().name());
}

void GameplayUpgrade::Reflect(TypeBuilder<GameplayUpgrade>& t) {
    t.Field("carname", &GameplayUpgrade::carname)
        .Field("carlevel", &GameplayUpgrade::carlevel)
        .Field("lvlprices", &GameplayUpgrade::lvlprices)
        .Field("score", &GameplayUpgrade::score)
        .Field("levl_text", &GameplayUpgrade::levl_text)
        .Field("scoretxt", &GameplayUpgrade::scoretxt)
        .Field("pricetext", &GameplayUpgrade::pricetext)
        .Field("coin", &GameplayUpgrade::coin)
        .Field("btnimage", &GameplayUpgrade::btnimage)
        .Field("coinsprite", &GameplayUpgrade::coinsprite)
        .Field("watchvieosprite", &GameplayUpgrade::watchvieosprite)
        .Field("levelmaxsprite", &GameplayUpgrade::levelmaxsprite)
        .Field("mode", &GameplayUpgrade::mode)
        .Field("currentLevel", &GameplayUpgrade::currentLevel)
        .Field("priceofme", &GameplayUpgrade::priceofme)
        .Field("adimg", &GameplayUpgrade::adimg)
        .Field("showvideo", &GameplayUpgrade::showvideo);
    t.Method("UpgradeEngine", &GameplayUpgrade::UpgradeEngine);
}
