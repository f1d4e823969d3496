/*
 * Pages through the slings, sells them for coins and leads on to the mode choice. NextPlayer and
 * PrevPlayer move currentsling and hand over to PlayerChange, which shows that sling, stores it as
 * selected and refreshes buttons, price and bar. UnlockPlayer and UnLockAll spend the balance
 * under TotalModeSCore and set the keys that Owned reads. Balance and ownership live in the
 * preferences, not in fields, so they are read afresh where needed.
 */
#include "game/menus/sling_selection.h"

#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "game/ads/Analytics.h"
#include "game/ads/MediationManager.h"
#include "game/menus/MenuParts.h"
#include "game/menus/shop.h"
#include "game/progress/Keys.h"

using namespace sling;

namespace {

int Balance() {
    return Prefs::GetInt(Keys::TotalModeSCore);
}

}  // namespace

bool sling_selection::Owned(int index) {
    // Sling 0 counts as owned without a look at the store; for the others any non-zero value does.
    return index == 0 || Prefs::GetInt(Keys::slingOwned(index)) != 0;
}

void sling_selection::Start() {
    menus::ReportUnset(*this, {{"speed", bool(speed)},
                               {"backBtn", bool(backBtn)},
                               {"nextBtn", bool(nextBtn)},
                               {"playBtn", bool(playBtn)},
                               {"unlockBtn", bool(unlockBtn)},
                               {"priceText", bool(priceText)},
                               {"noCashPan", bool(noCashPan)},
                               {"mainPan", bool(mainPan)}});
    instance = this;
    // The stored choice goes back to sling 0 on each start; an earlier pick does not carry over.
    Prefs::SetInt(Keys::selectedsling, 0);
    menus::Write(myScore, std::to_string(Balance()));
    SetSpecs();
}

void sling_selection::SetSpecs() {
    // When there is no value for this sling, the bar keeps its last fill.
    if (const float* value = menus::At(carsSpeed, currentsling)) menus::Fill(speed, *value);
}

void sling_selection::NextPlayer() {
    // The index moves first, because StepArrows and PlayerChange both work from the new value.
    currentsling += 1;
    menus::StepArrows(true, currentsling, static_cast<int>(slings.size()), backBtn, nextBtn);
    PlayerChange();
}

void sling_selection::PrevPlayer() {
    currentsling -= 1;
    menus::StepArrows(false, currentsling, static_cast<int>(slings.size()), backBtn, nextBtn);
    PlayerChange();
}

void sling_selection::PlayerChange() {
    menus::ShowOnly(slings, currentsling);
    Prefs::SetInt(Keys::selectedsling, currentsling);
    // Indexed by sling; sling 0 is free and has no label. These texts are fixed, while the sum
    // taken on a sale comes from carprices, so a price change has to be made in both places.
    static const char* const kLabels[] = {nullptr, "Price: 500", "Price: 1000", "Price: 1500"};
    menus::ShowOwnership(currentsling, Owned(currentsling), playBtn, unlockBtn, priceText, kLabels);
    SetSpecs();
}

void sling_selection::UnlockPlayer() {
    const int* found = menus::At(carprices, currentsling);
    if (!found) return;  // no price for this sling: nothing to sell
    const int price = *found;
    int balance = Balance();
    // A balance equal to the price is enough: 1000 coins against a price of 1000 buys the sling
    // and leaves 0.
    if (balance < price) {
        menus::ShowNoCash(true, noCashPan, mainPan);
    } else {
        Prefs::SetInt(Keys::TotalModeSCore, balance - price);
        Prefs::SetInt(Keys::slingOwned(currentsling), 1);
        menus::Show(playBtn, true);
        menus::Show(unlockBtn, false);
        if (GameObject* priceBox = menus::PriceBox(priceText)) priceBox->SetActive(false);
        menus::Write(myScore, std::to_string(balance - price));
    }
    // Runs after a sale and after a refusal alike; the balance label is then written from the
    // store, which holds the final value on both paths.
    UpdateGUI();
    menus::Write(myScore, std::to_string(Balance()));
}

void sling_selection::UnLockAll() {
    int balance = Balance();
    // Too few coins end the call without the no-cash panel that UnlockPlayer shows. The price is
    // the same however many slings are already owned: 4000 coins leave 500, and slings 1 to 3 are
    // marked as owned.
    if (balance < kUnlockAllPrice) return;
    menus::Show(playBtn, true);
    menus::Show(unlockBtn, false);
    if (GameObject* priceBox = menus::PriceBox(priceText)) priceBox->SetActive(false);
    Prefs::SetInt(Keys::TotalModeSCore, balance - kUnlockAllPrice);
    menus::Write(myScore, std::to_string(balance - kUnlockAllPrice));
    for (int s = 1; s <= 3; ++s) Prefs::SetInt(Keys::slingOwned(s), 1);
}

void sling_selection::UpdateGUI() {
    // The price box follows the unlock button, so a caller that changes the button must do so
    // before calling this.
    if (GameObject* priceBox = menus::PriceBox(priceText)) priceBox->SetActive(menus::Shown(unlockBtn));
}

void sling_selection::WatchVideo() {
    if (MediationManager* ads = MediationManager::Instance.Get()) ads->ShowAdmobRewardedVideo();
    shop::v = true;  // the video asked for is a coin video
    UpdateGUI();
}

void sling_selection::playlevel() {
    // Written again here to cover a confirm without paging; slintgtextures reads this key in the
    // gameplay scene to choose the texture.
    Prefs::SetInt(Keys::selectedsling, currentsling);
    Analytics::CustomEvent("Selected_Sling", {{"SlingNumber", currentsling}});
    Analytics::LogEvent("Selected_SlingNumber: " + std::to_string(currentsling));
    SceneManager::LoadScene("modes");
    if (MediationManager* ads = MediationManager::Instance.Get()) ads->ShowAdmobInterstial();
}

void sling_selection::backbtn() {
    SceneManager::LoadScene("mainmenu");
}

void sling_selection::CloseNoCashPanel() {
    menus::ShowNoCash(false, noCashPan, mainPan);
}

void sling_selection::Reflect(TypeBuilder<sling_selection>& t) {
    t.Field<&sling_selection::currentsling>()
        .Field<&sling_selection::power>()
        .Field<&sling_selection::speed>()
        .Field<&sling_selection::backBtn>()
        .Field<&sling_selection::nextBtn>()
        .Field<&sling_selection::playBtn>()
        .Field<&sling_selection::unlockBtn>()
        .Field<&sling_selection::priceText>()
        .Field<&sling_selection::myScore>()
        .Field<&sling_selection::noCashPan>()
        .Field<&sling_selection::mainPan>()
        .Field<&sling_selection::slings>()
        .Field<&sling_selection::carsSpeed>()
        .Field<&sling_selection::carprices>();
    t.Method("SetSpecs", &sling_selection::SetSpecs)
        .Method("NextPlayer", &sling_selection::NextPlayer)
        .Method("PrevPlayer", &sling_selection::PrevPlayer)
        .Method("PlayerChange", &sling_selection::PlayerChange)
        .Method("UnlockPlayer", &sling_selection::UnlockPlayer)
        .Method("UnLockAll", &sling_selection::UnLockAll)
        .Method("UpdateGUI", &sling_selection::UpdateGUI)
        .Method("WatchVideo", &sling_selection::WatchVideo)
        .Method("playlevel", &sling_selection::playlevel)
        .Method("backbtn", &sling_selection::backbtn)
        .Method("CloseNoCashPanel", &sling_selection::CloseNoCashPanel);
}
