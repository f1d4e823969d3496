/*
 * Shows the coin balance and connects the shop to the daily coin-video limit. Update polls each
 * frame: it rewrites the balance, calls CoinSystem when a watched video is reported, then
 * StopWatchVideo. The rules of the limit sit in DailyVideoLimit, which gets the shop's labels and
 * buttons afresh on each call.
 */
#include "game/menus/shop.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/ads/MediationManager.h"
#include "game/menus/DailyVideoLimit.h"
#include "game/progress/Keys.h"

using namespace sling;

namespace {

// Unset references are skipped, so the lists can differ in length: one label and two buttons give
// sizes 1 and 2, and equal indexes need not belong together.
DailyVideoLimit::Targets TargetsOf(const shop& s) {
    DailyVideoLimit::Targets targets;
    for (const Ref<Text>* label : {&s.coinstimer, &s.coinstimer1})
        if (Text* l = label->Get()) targets.labels.push_back(l);
    for (const Ref<GameObject>* button : {&s.CoinButton, &s.CoinButton1})
        if (GameObject* b = button->Get()) targets.buttons.push_back(b);
    return targets;
}

}  // namespace

void shop::Awake() {
    ins = this;
}

void shop::Update() {
    if (score) score->text = std::to_string(Prefs::GetInt(Keys::TotalModeSCore));
    // Handled before StopWatchVideo, so that call already works with what CoinSystem changed in
    // this frame.
    if (DailyVideoLimit::TakeWatchedVideo()) CoinSystem();
    StopWatchVideo();
}

void shop::watchvide() {
    v = true;
    if (MediationManager* ads = MediationManager::Instance.Get())
        ads->ShowAdmobRewardedVideo();
    else
        Log::Info("shop: no ad manager; the coin video is not asked for");
}

void shop::congratsPnlOpen() {
    if (congratsPnl) congratsPnl->SetActive(true);
}

void shop::ntLoaded() {
    if (notLoadedPnl) notLoadedPnl->SetActive(true);
}

void shop::CoinSystem() {
    DailyVideoLimit::CoinSystem(TargetsOf(*this), nexttade.value);
}

void shop::StopWatchVideo() {
    DailyVideoLimit::StopWatchVideo(TargetsOf(*this));
}

void shop::Reflect(TypeBuilder<shop>& t) {
    t.Field<&shop::coinstimer>()
        .Field<&shop::coinstimer1>()
        .Field<&shop::CoinButton>()
        .Field<&shop::CoinButton1>()
        .Field<&shop::ScoreTxt>()
        .Field<&shop::score>()
        .Field<&shop::congratsPnl>()
        .Field<&shop::notLoadedPnl>();
    t.Method("watchvide", &shop::watchvide)
        .Method("congratsPnlOpen", &shop::congratsPnlOpen)
        .Method("ntLoaded", &shop::ntLoaded)
        .Method("CoinSystem", &shop::CoinSystem)
        .Method("StopWatchVideo", &shop::StopWatchVideo);
}
