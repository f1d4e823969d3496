#include "game/menus/carupgrades.h"

#include "engine/core/Prefs.h"
#include "game/menus/InApp.h"
#include "game/menus/MenuParts.h"
#include "game/progress/Keys.h"

using namespace sling;

void GarageUpgrade::Start() {
    menus::ReportUnset(*this, {{"shoppanel", bool(shoppanel)}});
    level() = Prefs::GetInt(Keys::carlvls(Car()));
    enginebtn();
    ShowLabels();
}

void GarageUpgrade::enginebtn() {
    int lvl = level();
    // At the top level the earlier pictures are left as they are; the top one covers them.
    if (lvl < kTopLevel)
        for (auto& picture : enginelvlimgs) menus::Show(picture, false);
    if (lvl >= 0 && lvl < static_cast<int>(enginelvlimgs.size()))
        menus::Show(enginelvlimgs[static_cast<size_t>(lvl)], true);
}

void GarageUpgrade::buylvl1() {
    // The bars are refreshed before anything changes, so they show a purchase from the next refresh.
    if (InApp* garage = InApp::instance.Get()) garage->SetSpecs();
    int& lvl = level();
    if (lvl <= kTopLevel - 1) {
        if (auto cost = menus::PriceAt(lvlsprice, lvl)) {
            const std::string balanceKey = Keys::TotalScore(Prefs::GetInt(Keys::selectedCar));
            int balance = Prefs::GetInt(balanceKey);
            if (balance < *cost) {
                menus::Show(shoppanel, true);
            } else {
                if (upsource && upsound) upsource->PlayOneShot(upsound);
                Prefs::SetInt(balanceKey, balance - *cost);
                lvl += 1;
                Prefs::SetInt(Keys::carlvls(Car()), lvl);
            }
        }
    }
    enginebtn();
    ShowLabels();
}

void carupgrades::ShowLabels() {
    // A level past the price list (the top one) has no price to show.
    auto next = menus::PriceAt(lvlsprice, car1);
    menus::Write(price, next ? std::to_string(*next) : "MAX");
    menus::Write(levelno, "Level No " + std::to_string(car1));
}

void GarageUpgrade::Reflect(TypeBuilder<GarageUpgrade>& t) {
    t.Field<&GarageUpgrade::shoppanel>()
        .Field<&GarageUpgrade::lvlsprice>()
        .Field<&GarageUpgrade::enginelvlimgs>()
        .Field<&GarageUpgrade::upsource>()
        .Field<&GarageUpgrade::upsound>();
    t.Method("enginebtn", &GarageUpgrade::enginebtn).Method("buylvl1", &GarageUpgrade::buylvl1);
}
