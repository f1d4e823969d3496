/*
 * Pays coins on a repeating countdown and keeps the music source in step with the saved setting.
 * Awake sets the first deadline, Update compares it with the clock and puts the button, caption
 * and countdown text in the matching state, and ClaimReward pays and moves the deadline on.
 * Whether the reward is claimable is not stored anywhere; it follows from `targetTime`. The
 * balance lives in Prefs, and the label is refreshed from there through a delegate that Awake
 * fills.
 */
#include "game/rewards/TimeReward.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/progress/Keys.h"

using namespace sling;

void TimeReward::Awake() {
    if (!instance) {
        instance = this;
        DontDestroyOnLoad(gameObject());
        // Wait() reads `timeUnit` and `timeCounter`, so both must hold the scene's values by now:
        // 10 with Min puts the deadline ten minutes ahead.
        targetTime = DateTime::Now() + Wait();
        // The music's switch holds from the first frame, before any scene's start plays on it.
        SwitchMusic();
    } else if (instance.Get() != this) {
        // The first one keeps its countdown.
        Destroy(gameObject());
    }
    // Calling an empty std::function throws, so the delegates are filled before the call below. A
    // duplicate object also runs through these lines after its Destroy request.
    UpdateScoreDelegate = [this] { UpdateScore(); };
    HideTimerewarddelegate = [this] { hidertimenew(); };
    ShowTimerewarddelegate = [this] { Showrtimenew(); };
    UpdateScoreDelegate();
}

void TimeReward::Update() {
    if (Canvas* canvas = GetComponent<Canvas>())
        canvas->SetEnabled(SceneManager::GetActiveScene().name() == "mainmenu" && timeOkNow);
    SwitchMusic();

    const DateTime now = DateTime::Now();
    // A deadline equal to the current time already counts as reached.
    if (targetTime <= now) {
        if (Has(static_cast<bool>(filldumy), "filldumy")) filldumy->SetActive(false);
        SetClaimable(true);
        if (Has(static_cast<bool>(displayText), "displayText")) displayText->text = "";
    } else {
        if (Has(static_cast<bool>(filldumy), "filldumy")) filldumy->SetActive(true);
        remainingTime = targetTime - now;
        if (Has(static_cast<bool>(displayText), "displayText"))
            displayText->text = CountdownText(remainingTime);
    }
}

bool TimeReward::MusicOn() {
    return Prefs::GetInt(Keys::Music, Keys::MusicWhenAbsent) == 1;
}

void TimeReward::SwitchMusic() {
    if (AudioSource* music = GetComponent<AudioSource>()) music->SetEnabled(MusicOn());
}

void TimeReward::ClaimReward() {
    // Raised before Wait() is read below, so the new wait is the longer one: a counter of 5 gives
    // 8 after the first claim and 11 after the second.
    timeCounter += 3;
    // The log names just `rewardsource`, but a missing `rewardsound` leads to the same message.
    if (Has(rewardsource && rewardsound, "rewardsource")) rewardsource->PlayOneShot(rewardsound, 1.0f);
    if (Has(static_cast<bool>(filldumy), "filldumy")) filldumy->SetActive(true);
    // Without a new deadline the next Update would find the old one passed and make the button
    // claimable again.
    targetTime = DateTime::Now() + Wait();
    Prefs::SetInt(Keys::TotalModeSCore, Prefs::GetInt(Keys::TotalModeSCore) + rewardCoins);
    SetClaimable(false);
    // SetClaimable(false) leaves the caption's text alone, so it is written here and stays until
    // the button becomes claimable and empties it.
    if (Has(static_cast<bool>(buttonText), "buttonText")) buttonText->text = "Available after";
    // The new balance has to be in Prefs before this, because UpdateScore reads it back from
    // there.
    if (UpdateScoreDelegate) UpdateScoreDelegate();
}

void TimeReward::SetClaimable(bool claimable) {
    if (Has(static_cast<bool>(claimButtom), "claimButtom")) {
        // A button without an Image keeps its look but still changes whether it can be pressed.
        if (Image* image = claimButtom->GetComponent<Image>()) image->sprite = claimable ? timeon : timeoff;
        claimButtom->interactable = claimable;
    }
    if (!Has(static_cast<bool>(buttonText), "buttonText")) return;
    if (claimable) buttonText->text = "";
    if (Animator* caption = buttonText->GetComponent<Animator>()) caption->SetEnabled(claimable);
}

void TimeReward::UpdateScore() {
    if (Has(static_cast<bool>(myScore), "myScore"))
        myScore->text = std::to_string(Prefs::GetInt(Keys::TotalModeSCore));
}

void TimeReward::Showrtimenew() {
    if (Has(static_cast<bool>(claimButtom), "claimButtom")) claimButtom->gameObject()->SetActive(true);
}

void TimeReward::hidertimenew() {
    if (Has(static_cast<bool>(claimButtom), "claimButtom")) claimButtom->gameObject()->SetActive(false);
}

void TimeReward::ShowTimeRewardCanvas() {
    if (ShowTimerewarddelegate) ShowTimerewarddelegate();
}

void TimeReward::HideTimeReward() {
    if (HideTimerewarddelegate) HideTimerewarddelegate();
}

void TimeReward::hidescore() {
    if (Canvas* canvas = GetComponent<Canvas>()) canvas->sortingOrder = 0;
}

void TimeReward::hidescore1() {
    if (Canvas* canvas = GetComponent<Canvas>()) canvas->sortingOrder = 1;
}

std::string TimeReward::CountdownText(TimeSpan remaining) {
    // These are components without padding, not totals: 62 minutes and 5 seconds left read "2 :
    // 5".
    return std::to_string(remaining.Minutes()) + " : " + std::to_string(remaining.Seconds());
}

TimeSpan TimeReward::Wait() const {
    // A unit other than Min is counted in seconds.
    return timeUnit == TimeUnit::Min ? TimeSpan::FromMinutes(timeCounter)
                                     : TimeSpan::FromSeconds(timeCounter);
}

bool TimeReward::Has(bool set, const char* field) {
    if (set) return true;
    // insert() reports true just for a name not yet in the set. Update gets here each frame, so
    // without the set one empty field would fill the log.
    if (reported_.insert(field).second)
        Log::Info("TimeReward on " + gameObject()->name + ": " + field + " is not set; that step is skipped");
    return false;
}

void TimeReward::Reflect(TypeBuilder<TimeReward>& t) {
    t.Field<&TimeReward::timeUnit>()
        .Field<&TimeReward::timeCounter>()
        .Field<&TimeReward::claimButtom>()
        .Field<&TimeReward::displayText>()
        .Field<&TimeReward::rewardCoins>()
        .Field<&TimeReward::myScore>()
        .Field<&TimeReward::buttonText>()
        .Field<&TimeReward::mainMenuAudio>()
        .Field<&TimeReward::rewardsound>()
        .Field<&TimeReward::rewardsource>()
        .Field<&TimeReward::mainscorce>()
        .Field<&TimeReward::mainsceneaudio>()
        .Field<&TimeReward::timeon>()
        .Field<&TimeReward::timeoff>()
        .Field<&TimeReward::timeOkNow>()
        .Field<&TimeReward::filldumy>();
    t.Method("ClaimReward", &TimeReward::ClaimReward)
        .Method("UpdateScore", &TimeReward::UpdateScore)
        .Method("Showrtimenew", &TimeReward::Showrtimenew)
        .Method("hidertimenew", &TimeReward::hidertimenew)
        .Method("ShowTimeRewardCanvas", &TimeReward::ShowTimeRewardCanvas)
        .Method("HideTimeReward", &TimeReward::HideTimeReward)
        .Method("hidescore", &TimeReward::hidescore)
        .Method("hidescore1", &TimeReward::hidescore1);
}
