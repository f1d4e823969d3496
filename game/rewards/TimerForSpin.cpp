/*
 * Shows the time left until 30 minutes after a stored moment. OnEnable loads that moment, Update
 * works out and prints the rest, and pausing or teardown writes it back to Prefs.
 */
#include "game/rewards/TimerForSpin.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"

namespace Spinwright {

using sling::DateTime;
using sling::Prefs;
using sling::TimeSpan;

const TimeSpan TimerForSpin::nextFreeTurn = TimeSpan::FromMinutes(30);

void TimerForSpin::OnEnable() {
    if (!Prefs::HasKey(TIMER_KEY))
        timeStamp = DateTime::Now();
    else
        DateTime::TryParseRoundTrip(Prefs::GetString(TIMER_KEY), timeStamp);  // MinValue when it fails
    stampRead_ = true;
}

std::string TimerForSpin::CountdownText(TimeSpan remaining) {
    using sling::NumberText::D1;
    using sling::NumberText::D2;
    return "Next Free Spin: " + D1(remaining.Hours()) + ":" + D2(remaining.Minutes()) + ":" +
           D2(remaining.Seconds());
}

void TimerForSpin::Update() {
    bool over = false;
    try {
        // With a stamp ten minutes old this is 30 - 10 = 20 minutes, shown as "0:20:00".
        remainingTime = nextFreeTurn - (DateTime::Now() - timeStamp);
        timerText->text = CountdownText(remainingTime);
        over = remainingTime.TotalMinutes() <= 0;
    } catch (const std::exception& e) {
        sling::Log::Info(e.what());
        // A failing step counts as run out, so the label hides instead of logging the same error
        // each frame.
        over = true;
    }
    if (!over) return;
    timeStamp = DateTime::Now();
    gameObject()->SetActive(false);
}

void TimerForSpin::SaveStamp() {
    Prefs::SetString(TIMER_KEY, timeStamp.ToRoundTrip());
    Prefs::Flush();
}

void TimerForSpin::OnApplicationPause(bool paused) {
    if (paused) SaveStamp();
}

void TimerForSpin::OnDestroy() {
    // An object that was never enabled has not loaded its stamp; saving then would overwrite the
    // stored moment with the default one.
    if (stampRead_) SaveStamp();
}

void TimerForSpin::Reflect(sling::TypeBuilder<TimerForSpin>& t) {
    t.Field<&TimerForSpin::timerText>();
}

}  // namespace Spinwright
