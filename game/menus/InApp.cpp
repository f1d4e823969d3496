/*
 * Runs the garage screen, where the player browses cars, buys one or all of them with coins and
 * sees their specs. NextPlayer and PrevPlayer move currentCar, and PlayerChange then brings the
 * visible car, stored selection, buttons and bars in line with it. Coins and ownership live in
 * Prefs and are read again when needed. Start fills three delegates that lead to PlayerChange,
 * setspecsnew and UpdateGUI; while one is empty, its callers use the method directly.
 */
#include "game/menus/InApp.h"

#include "engine/audio/AudioSource.h"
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

// Read from the store on each call, so there is no cached balance to keep in step with other
// spenders or earners.
int Balance() {
    return Prefs::GetInt(Keys::TotalModeSCore);
}

// Car 0 is missing because Owned counts it as owned without a stored key.
bool AllLockableCarsOwned() {
    return Prefs::GetInt(Keys::carOwned(1)) == 1 && Prefs::GetInt(Keys::carOwned(2)) == 1 &&
           Prefs::GetInt(Keys::carOwned(3)) == 1;
}

void SetInteractable(const Ref<Button>& button, bool on) {
    if (button) button->interactable = on;
}

}  // namespace

bool InApp::Owned(int car) {
    return car == 0 || Prefs::GetInt(Keys::carOwned(car)) != 0;
}

// Level 5 adds 0.5 for cars 0 to 2 but 1.0 for car 3, whose divisor is half as large. The cast
// comes before the division, as whole-number division would turn 3 / 10 into 0. An index outside 0
// to 3 gets no bonus.
float InApp::UpgradeBonus(int car) {
    if (car >= 0 && car <= 2) return static_cast<float>(Prefs::GetInt(Keys::carlvls(car))) / 10.0f;
    if (car == 3) return static_cast<float>(Prefs::GetInt(Keys::carlvls(3))) / 5.0f;
    return 0.0f;
}

void InApp::ShowBalance(int balance) {
    menus::Write(myScore, std::to_string(balance));
    menus::Write(myscore2, std::to_string(balance));
}

void InApp::Start() {
    menus::ReportUnset(*this, {{"power", bool(power)},
                               {"speed", bool(speed)},
                               {"backBtn", bool(backBtn)},
                               {"nextBtn", bool(nextBtn)},
                               {"playBtn", bool(playBtn)},
                               {"unlockBtn", bool(unlockBtn)},
                               {"priceText", bool(priceText)},
                               {"unlockAll", bool(unlockAll)},
                               {"noCashPan", bool(noCashPan)},
                               {"mainPan", bool(mainPan)},
                               {"engineupbtn", bool(engineupbtn)}});
    instance = this;
    // The stored selection returns to car 0 whenever this screen starts, until browsing or
    // playlevel writes another.
    Prefs::SetInt(Keys::selectedCar, 0);
    ShowBalance(Balance());
    if (AllLockableCarsOwned()) menus::Show(unlockAll, false);
    // The garage's music plays from the audio source on its first child.
    if (Prefs::GetInt(Keys::bgMusicOff) != 1 && transform()->childCount() > 0)
        if (auto* music = transform()->GetChild(0)->gameObject()->GetComponent<AudioSource>())
            music->SetEnabled(true);
    // The lambdas capture this, so they may be called only while this component exists.
    PlayerChangedelegate = [this] { PlayerChange(); };
    setspecsdelegate = [this] { setspecsnew(); };
    UpdateGUIdelegate = [this] { UpdateGUI(); };
    upgardeenginebtn();
    setspecsnew();
    if (MediationManager* ads = MediationManager::Instance.Get()) ads->ShowTopBanner();
}

void InApp::Update() {
    // Refreshing every frame lets coins credited elsewhere, such as for a video, appear without a
    // call to this class.
    ShowBalance(Balance());
}

void InApp::NextPlayer() {
    // The index moves first because both StepArrows and PlayerChange work from the new value.
    currentCar += 1;
    menus::StepArrows(true, currentCar, static_cast<int>(cars.size()), backBtn, nextBtn);
    PlayerChangedelegate ? PlayerChangedelegate() : PlayerChange();
}

void InApp::PrevPlayer() {
    currentCar -= 1;
    menus::StepArrows(false, currentCar, static_cast<int>(cars.size()), backBtn, nextBtn);
    PlayerChangedelegate ? PlayerChangedelegate() : PlayerChange();
}

void InApp::PlayerChange() {
    menus::ShowOnly(cars, currentCar);
    // Stored while browsing, whether or not the car is owned.
    Prefs::SetInt(Keys::selectedCar, currentCar);
    const bool owned = Owned(currentCar);
    // Engine upgrades are open only for an owned car; beyond index 3 the button keeps its state.
    if (currentCar >= 0 && currentCar <= 3) SetInteractable(engineupbtn, owned);
    // Indexed by car, with no label for car 0 since it is never for sale. These texts are fixed,
    // while UnlockPlayer charges the amount in carprices, so a price change has to be made in both
    // places.
    static const char* const kLabels[] = {nullptr, "Price: 1000", "Price: 3000", "Price: 4000"};
    menus::ShowOwnership(currentCar, owned, playBtn, unlockBtn, priceText, kLabels);
    setspecsnew();
}

void InApp::setspecsnew() {
    // Always from the base values, so refreshing any number of times shows the same bars.
    if (const float* base = menus::At(carsPower, currentCar))
        menus::Fill(power, *base + UpgradeBonus(currentCar));
    // Speed has no upgrade bonus. As with power, a car without an entry in the list leaves the bar
    // as it was.
    if (const float* base = menus::At(carsSpeed, currentCar)) menus::Fill(speed, *base);
}

void InApp::SetSpecs() {
    setspecsdelegate ? setspecsdelegate() : setspecsnew();
}

void InApp::UnlockPlayer() {
    const int* price = menus::At(carprices, currentCar);
    if (!price) return;  // no price for this car: nothing to sell
    int balance = Balance();
    // An exact balance is enough: 1000 coins buy a car priced 1000 and leave 0. A smaller balance
    // opens the no-cash panel and writes nothing to the store.
    if (balance < *price) {
        menus::ShowNoCash(true, noCashPan, mainPan);
    } else {
        SetInteractable(engineupbtn, true);
        balance -= *price;
        Prefs::SetInt(Keys::TotalModeSCore, balance);
        Prefs::SetInt(Keys::carOwned(currentCar), 1);
        menus::Show(playBtn, true);
        menus::Show(unlockBtn, false);
        if (GameObject* priceBox = menus::PriceBox(priceText)) priceBox->SetActive(false);
        ShowBalance(balance);
    }
    // Has to come last: UpdateGUI decides on the unlock-all offer from the ownership just stored,
    // and on the price box from the unlock button just hidden.
    UpdateGUIdelegate ? UpdateGUIdelegate() : UpdateGUI();
}

void InApp::UnLockAll() {
    int balance = Balance();
    // Unlike UnlockPlayer, a short balance ends here without opening the no-cash panel.
    if (balance < kUnlockAllPrice) return;
    menus::Show(playBtn, true);
    menus::Show(unlockBtn, false);
    if (GameObject* priceBox = menus::PriceBox(priceText)) priceBox->SetActive(false);
    menus::Show(unlockAll, false);
    balance -= kUnlockAllPrice;
    Prefs::SetInt(Keys::TotalModeSCore, balance);
    ShowBalance(balance);
    // Starts at 1 because car 0 needs no ownership key. Storing exactly 1 matters, as
    // AllLockableCarsOwned compares with that value.
    for (int car = 1; car <= 3; ++car) Prefs::SetInt(Keys::carOwned(car), 1);
}

// The flag is raised before the video is requested, so it is already in place by the time a reward
// can arrive.
void InApp::WatchVideo() {
    shop::v = true;  // the next rewarded video is a coin video
    if (MediationManager* ads = MediationManager::Instance.Get()) ads->ShowAdmobRewardedVideo();
    UpdateGUI();
}

// The price box copies the unlock button's visibility, so call this after that button has been
// updated.
void InApp::UpdateGUI() {
    menus::Show(unlockAll, !AllLockableCarsOwned());
    if (GameObject* priceBox = menus::PriceBox(priceText)) priceBox->SetActive(menus::Shown(unlockBtn));
}

void InApp::upgardeenginebtn() {
    // Hiding every panel first leaves at most one visible, and none when currentCar has no panel
    // of its own.
    for (auto& panel : cardetails) menus::Show(panel, false);
    if (auto* panel = menus::At(cardetails, currentCar)) menus::Show(*panel, true);
}

void InApp::playlevel() {
    // Written again for a player who starts without browsing, in which case PlayerChange has not
    // stored the choice.
    Prefs::SetInt(Keys::selectedCar, currentCar);
    Analytics::CustomEvent("Selected_Car", {{"CarNumber", currentCar}});
    Analytics::LogEvent("CarSelectedNumber: " + std::to_string(currentCar));
}

void InApp::backbtn() {
    SceneManager::LoadScene("mainmenu");
}

void InApp::SendActionButtonPressedEvent(const std::string& buttonName) {
    Analytics::CustomEvent("Button_Pressed", "buttonName", buttonName);
}

// Undoes the panel switch UnlockPlayer makes when coins run short.
void InApp::CloseNoCashPanel() {
    menus::ShowNoCash(false, noCashPan, mainPan);
}

void InApp::Reflect(TypeBuilder<InApp>& t) {
    t.Field<&InApp::currentCar>()
        .Field<&InApp::power>()
        .Field<&InApp::speed>()
        .Field<&InApp::backBtn>()
        .Field<&InApp::nextBtn>()
        .Field<&InApp::playBtn>()
        .Field<&InApp::unlockBtn>()
        .Field<&InApp::priceText>()
        .Field<&InApp::unlockAll>()
        .Field<&InApp::myScore>()
        .Field<&InApp::myscore2>()
        .Field<&InApp::noCashPan>()
        .Field<&InApp::mainPan>()
        .Field<&InApp::cars>()
        .Field<&InApp::cardetails>()
        .Field<&InApp::carsPower>()
        .Field<&InApp::carsSpeed>()
        .Field<&InApp::engineupbtn>()
        .Field<&InApp::shineenginebtn>()
        .Field<&InApp::carprices>()
        .Field<&InApp::watchcar>();
    t.Method("NextPlayer", &InApp::NextPlayer)
        .Method("PrevPlayer", &InApp::PrevPlayer)
        .Method("PlayerChange", &InApp::PlayerChange)
        .Method("UnlockPlayer", &InApp::UnlockPlayer)
        .Method("UnLockAll", &InApp::UnLockAll)
        .Method("WatchVideo", &InApp::WatchVideo)
        .Method("UpdateGUI", &InApp::UpdateGUI)
        .Method("SetSpecs", &InApp::SetSpecs)
        .Method("setspecsnew", &InApp::setspecsnew)
        .Method("upgardeenginebtn", &InApp::upgardeenginebtn)
        .Method("playlevel", &InApp::playlevel)
        .Method("backbtn", &InApp::backbtn)
        .Method("SendActionButtonPressedEvent", &InApp::SendActionButtonPressedEvent)
        .Method("CloseNoCashPanel", &InApp::CloseNoCashPanel);
}
