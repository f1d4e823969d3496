// The timed coin reward and the game's background music, on one object that survives scene loads.
// A claim button becomes available when a countdown runs out, pays `rewardCoins` into the coin balance
// and starts the next, three units longer wait. The countdown lives only in memory: it starts when the
// first time-reward object is created and every run of the game begins again with the scene's
// `timeCounter`. A second time-reward object removes itself and the first keeps its countdown.
//
// Each frame the object also shows its canvas only in the main menu while `timeOkNow` is set, and
// switches its own audio source (the music, `mainscorce`) on exactly when "Music" is 1; a store that
// has no "Music" yet (a fresh install, before the main menu writes its toggle) counts as 1.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class TimeReward : public sling::ScriptBehaviour {
    SLING_TYPE(TimeReward, sling::ScriptBehaviour)
public:
    enum class TimeUnit { Sec = 0, Min = 1 };
    using MyDelegate = std::function<void()>;
    using MyDelegate1 = std::function<void()>;
    using MyDelegate2 = std::function<void()>;
    using Clip = std::shared_ptr<sling::AudioClip>;
    using SpriteRef = std::shared_ptr<sling::Sprite>;

    sling::DateTime targetTime;         ///< local time at which the reward becomes claimable
    TimeUnit timeUnit = TimeUnit::Sec;  ///< unit of `timeCounter`
    int timeCounter = 0;                ///< length of the next wait; 3 more after every claim
    sling::Ref<sling::Button> claimButtom;
    sling::Ref<sling::Text> displayText;  ///< the countdown
    int rewardCoins = 0;                  ///< coins paid per claim
    sling::TimeSpan remainingTime;        ///< `targetTime` minus now, while counting down
    sling::Ref<sling::Text> myScore;      ///< the coin balance
    sling::Ref<sling::Text> buttonText;   ///< the claim button's caption; animated while claimable
    Clip mainMenuAudio;                   ///< the menus' music
    Clip rewardsound;                     ///< played on a claim
    sling::Ref<sling::AudioSource> rewardsource;
    sling::Ref<sling::AudioSource> mainscorce;  ///< the music source the gameplay scene plays on
    Clip mainsceneaudio;                        ///< the gameplay scene's music
    static inline sling::StaticRef<TimeReward> instance;
    SpriteRef timeon, timeoff;               ///< claim button image when claimable / waiting
    bool timeOkNow = false;                  ///< the main menu wants the canvas shown
    sling::Ref<sling::GameObject> filldumy;  ///< shown while counting down
    MyDelegate UpdateScoreDelegate;
    MyDelegate1 HideTimerewarddelegate;
    MyDelegate2 ShowTimerewarddelegate;

    void Awake() override;
    void Update() override;

    void ClaimReward();
    void UpdateScore();
    void Showrtimenew();
    void hidertimenew();
    void ShowTimeRewardCanvas();
    void HideTimeReward();
    void hidescore();
    void hidescore1();

    /// The music is on: "Music" is 1, or absent (it reads 1 until the main menu writes its toggle).
    static bool MusicOn();
    /// Enables the object's own audio source (the music) exactly when MusicOn().
    void SwitchMusic();

    /// The countdown text of a remaining span: its minutes and seconds components, "2 : 5".
    static std::string CountdownText(sling::TimeSpan remaining);

    static void Reflect(sling::TypeBuilder<TimeReward>& t);

private:
    sling::TimeSpan Wait() const;
    /// Whether `field` is set; an empty one is said once per field, and its step is skipped.
    bool Has(bool set, const char* field);
    void SetClaimable(bool claimable);
    std::set<std::string> reported_;
};

SLING_ENUM_NAMES(TimeReward::TimeUnit, {"Sec", TimeReward::TimeUnit::Sec}, {"Min", TimeReward::TimeUnit::Min})
