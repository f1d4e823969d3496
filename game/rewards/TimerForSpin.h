// The label under the fortune wheel counting down to the next free spin, 30 minutes after the last
// one. The moment of the last free spin is kept under "TIMER_KEY"; it is written when the app goes
// to the background and also when the game quits or leaves the scene, so a closed game does not
// lose it. The countdown only informs: it does not lock the spin button.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/ui/Text.h"
#include "game/progress/Keys.h"

namespace Spinwright {

class TimerForSpin : public sling::ScriptBehaviour {
    SLING_TYPE(TimerForSpin, sling::ScriptBehaviour)
public:
    static const sling::TimeSpan nextFreeTurn;  ///< 30 minutes
    static constexpr std::string_view TIMER_KEY = Keys::TIMER_KEY;

    sling::Ref<sling::Text> timerText;
    sling::TimeSpan remainingTime;
    sling::DateTime timeStamp;  ///< the last free spin

    /// Reads the stamp: now when the key is absent, the earliest moment when its text does not
    /// parse (the countdown is then over at once).
    void OnEnable() override;
    /// Shows the time left; once it has run out (or the step fails) the free spin is there: the
    /// stamp is now and the label hides.
    void Update() override;
    void OnApplicationPause(bool paused) override;
    /// Leaving the scene and quitting both tear the label down: the stamp is written then too.
    void OnDestroy() override;

    /// "Next Free Spin: 0:29:59": hours (at least one digit), minutes and seconds of `remaining`.
    static std::string CountdownText(sling::TimeSpan remaining);

    static void Reflect(sling::TypeBuilder<TimerForSpin>& t);

private:
    void SaveStamp();
    bool stampRead_ = false;
};

}  // namespace Spinwright
