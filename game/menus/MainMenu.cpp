/*
 * Drives the main menu's buttons, music and coin-video lock. Start settles the music by comparing
 * the toggle, the stored setting and the source on the TimeReward object; ControlMusic later
 * carries the toggle's state to the other two. The time-reward canvas belongs to that same shared
 * object, so each use looks it up afresh and copes with its absence. Update refreshes the balance
 * and passes the video lock to DailyVideoLimit, which works on the label and button this menu
 * hands it.
 */
#include "game/menus/MainMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "game/ads/Analytics.h"
#include "game/ads/MediationManager.h"
#include "game/menus/DailyVideoLimit.h"
#include "game/presentation/ExternalPage.h"
#include "game/progress/Keys.h"
#include "game/rewards/TimeReward.h"

using namespace sling;

namespace {

/// The music source on the time-reward object, when there is one.
AudioSource* Music(TimeReward* reward) {
    return reward ? reward->mainscorce.Get() : nullptr;
}

}  // namespace

void MainMenu::Start() {
    // A store that has never held "Music" (a first run, after a reset) has kept the music source
    // switched off since the start of the run; the player never turned it off, so it plays.
    const bool neverSet = !Prefs::HasKey(Keys::Music);
    const bool on = backGroundMusic && backGroundMusic->isOn();
    // This write creates the key, so neverSet has to be read before it; afterwards HasKey would be
    // true even on a first run.
    Prefs::SetInt(Keys::Music, on ? 1 : 0);
    TimeReward* reward = TimeReward::instance.Get();
    if (reward) reward->timeOkNow = false;
    if (MediationManager* ads = MediationManager::Instance.Get()) ads->ShowTopBanner();
    AudioSource* music = Music(reward);
    // Only the music steps are left out without a source; the flag and the banner are already
    // dealt with.
    if (!music) return;
    if (neverSet && on) music->SetEnabled(true);
    // From here the source decides and the toggle follows: a source that is still off turns the
    // toggle off, even if it was on when the setting was stored above.
    if (!music->enabled()) {
        if (backGroundMusic) backGroundMusic->SetIsOn(false);
    } else {
        if (backGroundMusic) backGroundMusic->SetIsOn(true);
        music->clip = reward->mainMenuAudio;
        music->Play();
    }
}

void MainMenu::Update() {
    if (shopTxt) shopTxt->text = std::to_string(Prefs::GetInt(Keys::TotalModeSCore));
    // A watched video is handled before the per-frame StopWatchVideo call, so that call already
    // runs after CoinSystem in the same frame.
    if (DailyVideoLimit::TakeWatchedVideo()) CoinSystem();
    StopWatchVideo();
}

void MainMenu::OnDisable() {
    if (TimeReward* reward = TimeReward::instance.Get()) reward->HideTimeReward();
}

void MainMenu::PlayLevel() {
    Analytics::LogEvent("GamePlayButton");
    SceneManager::LoadScene("inapp");
}

void MainMenu::Reset() {
    Analytics::LogEvent("GameResetButton");
    // Wipes every key, Keys::Music included, so the next Start treats the music as never set
    // unless something writes the key first.
    Prefs::DeleteAll();
    SceneManager::LoadScene(0);
}

void MainMenu::Exit() {
    Analytics::LogEvent("GameExitButton");
    Platform::Quit();
}

void MainMenu::exitt() {}

void MainMenu::TimeRewardOn() {
    if (TimeReward* reward = TimeReward::instance.Get()) {
        // The flag goes up before the canvas is requested. Start lowers it again, and OnDisable
        // hides the canvas without touching it.
        reward->timeOkNow = true;
        reward->ShowTimeRewardCanvas();
    }
}

void MainMenu::TimeRewardOff() {
    if (TimeReward* reward = TimeReward::instance.Get()) {
        reward->timeOkNow = false;
        reward->HideTimeReward();
    }
}

void MainMenu::ControlMusic() {
    const bool on = backGroundMusic && backGroundMusic->isOn();
    if (AudioSource* music = Music(TimeReward::instance.Get())) music->SetEnabled(on);
    // Saved even when there is no music source, and a missing toggle counts as off.
    Prefs::SetInt(Keys::Music, on ? 1 : 0);
}

void MainMenu::crospromo1() {
    OpenExternalPage(crospromoPage, "the first sibling game's store page");
}

void MainMenu::SendActionButtonPressedEvent(const std::string& buttonName) {
    Analytics::CustomEvent("Button_Pressed", "buttonName", buttonName);
}

namespace {
// Collects the raw pointers anew for each call, so none is kept after its object is gone. An unset
// reference adds nothing, leaving that list empty.
DailyVideoLimit::Targets TargetsOf(const MainMenu& menu) {
    DailyVideoLimit::Targets targets;
    if (Text* label = menu.coinstimer.Get()) targets.labels.push_back(label);
    if (GameObject* button = menu.CoinButton.Get()) targets.buttons.push_back(button);
    return targets;
}
}  // namespace

void MainMenu::CoinSystem() {
    DailyVideoLimit::CoinSystem(TargetsOf(*this), nexttade.value);
}

void MainMenu::StopWatchVideo() {
    DailyVideoLimit::StopWatchVideo(TargetsOf(*this));
}

void MainMenu::Reflect(TypeBuilder<MainMenu>& t) {
    t.Field<&MainMenu::coinstimer>()
        .Field<&MainMenu::CoinButton>()
        .Field<&MainMenu::ScoreTxt>()
        .Field<&MainMenu::backGroundMusic>()
        .Field<&MainMenu::abc>()
        .Field<&MainMenu::shopTxt>()
        .Field<&MainMenu::crospromoPage>();
    t.Method("PlayLevel", &MainMenu::PlayLevel)
        .Method("Reset", &MainMenu::Reset)
        .Method("Exit", &MainMenu::Exit)
        .Method("exitt", &MainMenu::exitt)
        .Method("TimeRewardOn", &MainMenu::TimeRewardOn)
        .Method("TimeRewardOff", &MainMenu::TimeRewardOff)
        .Method("ControlMusic", &MainMenu::ControlMusic)
        .Method("crospromo1", &MainMenu::crospromo1)
        .Method("SendActionButtonPressedEvent", &MainMenu::SendActionButtonPressedEvent)
        .Method("CoinSystem", &MainMenu::CoinSystem)
        .Method("StopWatchVideo", &MainMenu::StopWatchVideo);
}
