// The main menu (build index 1): play (to the garage), reset behind its confirmation, exit, the music
// toggle, the time-reward canvas on and off, the cross-promotion page, and the daily coin-video limit
// over its own coin-video button and countdown.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class MainMenu : public sling::ScriptBehaviour {
    SLING_TYPE(MainMenu, sling::ScriptBehaviour)
public:
    static inline sling::StaticValue<sling::DateTime> currentdate{sling::DateTime{}};  ///< read by nothing
    static inline sling::StaticValue<sling::DateTime> nexttade{
        sling::DateTime{}};                     ///< end of the current video lock
    sling::Ref<sling::Text> coinstimer;         ///< the lock's countdown
    sling::Ref<sling::GameObject> CoinButton;   ///< the coin-video button
    sling::Ref<sling::Text> ScoreTxt;           ///< read by nothing
    sling::Ref<sling::Toggle> backGroundMusic;  ///< the music toggle; its change runs ControlMusic
    sling::Ref<sling::GameObject> abc;          ///< read by nothing
    sling::Ref<sling::Text> shopTxt;            ///< the coin balance
    /// The store page of the first sibling game; "" while there is none (its button shows disabled).
    std::string crospromoPage;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void PlayLevel();
    void Reset();
    void Exit();
    void exitt();
    void TimeRewardOn();
    void TimeRewardOff();
    void ControlMusic();
    void crospromo1();
    void SendActionButtonPressedEvent(const std::string& buttonName);
    void CoinSystem();
    void StopWatchVideo();

    static void Reflect(sling::TypeBuilder<MainMenu>& t);
};
