// The coin shop of the main menu: the coin balance, the daily coin-video limit over its own two
// countdown labels and coin-video buttons (either may be left unset), the congratulations panel after
// a granted video and the notice when a video fails to show. `ins` is the running shop; `v` marks that
// the next rewarded video is a coin video (the reward dispatch grants its coins and clears it).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/ui/Text.h"

class shop : public sling::ScriptBehaviour {
    SLING_TYPE(shop, sling::ScriptBehaviour)
public:
    static inline sling::StaticValue<sling::DateTime> currentdate{sling::DateTime{}};  ///< read by nothing
    static inline sling::StaticValue<sling::DateTime> nexttade{
        sling::DateTime{}};                                 ///< end of the current video lock
    sling::Ref<sling::Text> coinstimer, coinstimer1;        ///< the two countdown labels
    sling::Ref<sling::GameObject> CoinButton, CoinButton1;  ///< the two coin-video buttons
    sling::Ref<sling::Text> ScoreTxt;                       ///< read by nothing
    sling::Ref<sling::Text> score;                          ///< the coin balance
    sling::Ref<sling::GameObject> congratsPnl;              ///< shown after a granted video
    sling::Ref<sling::GameObject> notLoadedPnl;             ///< shown when a video fails to show
    static inline sling::StaticRef<shop> ins;
    static inline sling::StaticValue<bool> v{false};

    void Awake() override;
    void Update() override;

    /// The coin-video button: the next rewarded video is a coin video.
    void watchvide();
    void congratsPnlOpen();
    void ntLoaded();
    void CoinSystem();
    void StopWatchVideo();

    static void Reflect(sling::TypeBuilder<shop>& t);
};
