#include "game/menus/DailyVideoLimit.h"

#include "engine/core/Prefs.h"
#include "engine/ui/Selectable.h"
#include "game/progress/Keys.h"

using namespace sling;

namespace DailyVideoLimit {
namespace {

constexpr int kVideosPerDay = 3;
const TimeSpan kLock = TimeSpan::FromDays(1);

void ShowLabels(const Targets& targets, bool shown) {
    for (Text* label : targets.labels) label->gameObject()->SetActive(shown);
}

void SetPressable(const Targets& targets, bool pressable) {
    for (GameObject* button : targets.buttons)
        if (Button* b = button->GetComponent<Button>()) b->interactable = pressable;
}

}  // namespace

bool TakeWatchedVideo() {
    if (Prefs::GetInt(Keys::WatchYes) != 1) return false;
    Prefs::SetInt(Keys::WatchYes, 0);
    return true;
}

void CoinSystem(const Targets& targets, DateTime& lockEnd) {
    if (Prefs::GetInt(Keys::watchv) > kVideosPerDay - 1) return;
    const int watched = Prefs::GetInt(Keys::watchv) + 1;
    Prefs::SetInt(Keys::watchv, watched);
    ShowLabels(targets, false);
    if (watched == kVideosPerDay) {
        lockEnd = DateTime::Now() + kLock;
        // The end is written before the lock itself, so a lock is never stored without its end.
        Prefs::SetString(Keys::Firstdate, lockEnd.ToRoundTrip());
        Prefs::SetInt(Keys::watchtime, 1);
    }
}

void StopWatchVideo(const Targets& targets) {
    const DateTime now = DateTime::Now();
    const std::string text = Prefs::GetString(Keys::Firstdate);
    DateTime end;  // MinValue, long past, when the text does not parse
    const bool readable = DateTime::TryParseRoundTrip(text, end);
    const bool locked = Prefs::GetInt(Keys::watchtime) == 1;
    if (locked && readable && end - now > kLock) {
        end = now + kLock;
        Prefs::SetString(Keys::Firstdate, end.ToRoundTrip());
    }
    if (locked) {
        ShowLabels(targets, true);
        SetPressable(targets, false);
        const std::string countdown = CountdownText(end - now);
        for (Text* label : targets.labels) label->text = countdown;
    } else {
        // The main menu and the shop share the lock: whichever ends it first, the other's labels
        // and buttons follow the store in the same frame instead of staying locked.
        ShowLabels(targets, false);
        SetPressable(targets, true);
    }
    const bool over = end <= now;
    const bool ended = (!text.empty() && Prefs::GetInt(Keys::watchv) == kVideosPerDay && over) ||
                       (locked && !readable);  // a lock whose end cannot be read has ended
    if (!ended) return;
    Prefs::SetInt(Keys::watchv, 0);
    Prefs::SetInt(Keys::watchtime, 0);
    ShowLabels(targets, false);
    SetPressable(targets, true);
    Prefs::SetString(Keys::Firstdate, "");
}

std::string CountdownText(TimeSpan left) {
    if (left < TimeSpan()) left = TimeSpan();
    if (left >= kLock) left = kLock - TimeSpan::FromSeconds(1);
    return std::to_string(left.Hours()) + ":" + std::to_string(left.Minutes()) + ":" +
           std::to_string(left.Seconds());
}

}  // namespace DailyVideoLimit
