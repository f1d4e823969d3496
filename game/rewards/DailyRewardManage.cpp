/*
 * Pays a claim ladder and shows the countdown between claims, keeping its progress in the
 * preference store. Start loads the claim count and the unlock moment, replaces values it cannot
 * use, and sets the fill that Update reads. Each frame Update either counts down or makes the tile
 * at index `Days` pressable. A claim moves the unlock a day on, refills the countdown and raises
 * `Days`, which closes the tiles until the fill runs out again. `Days` and `dateFixed` are written
 * to the store where they change, so a restart picks up from there.
 */
#include "game/rewards/DailyRewardManage.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"
#include "game/progress/Keys.h"
#include "game/props/MovingProps.h"

using namespace sling;

namespace {

constexpr double kSecondsPerDay = 86400.0;
const TimeSpan kDay = TimeSpan::FromDays(1);
constexpr int kLadder = 7;  ///< claims in one ladder

// Indexed by the tiles claimed before the claim: 0 pays 100, 6 pays 1000. A larger kLadder without
// new rows would leave entries with 0 coins and a null message.
const DailyRewardManage::Reward kRewards[kLadder] = {
    {100, "You Got 100 Coins"},   {200, "You Got 200 Coins"}, {300, "You Got 300 Coins"},
    {400, "You Got 400 Coins"},   {500, "You Got 500 Coins"}, {600, "You Got 600 Coins"},
    {1000, "You Got 1000 Coins"},
};

Button* ClaimButtonOf(Transform* child) {
    return child ? child->gameObject()->GetComponentInChildren<Button>(true) : nullptr;
}

}  // namespace

const DailyRewardManage::Reward* DailyRewardManage::RewardFor(int days) {
    return days >= 0 && days < kLadder ? &kRewards[days] : nullptr;
}

// Both ends are clamped before the split into parts, so a passed unlock shows zeros instead of
// negative numbers and the hours stay at 23 or less.
std::string DailyRewardManage::CountdownText(TimeSpan left) {
    if (left < TimeSpan()) left = TimeSpan();
    if (left >= kDay) left = kDay - TimeSpan::FromSeconds(1);
    return std::to_string(left.Hours()) + " : " + std::to_string(left.Minutes()) + " : " +
           std::to_string(left.Seconds());
}

void DailyRewardManage::Start() {
    Days = Prefs::GetInt(Keys::Days);
    if (Days < 0 || Days >= kLadder) {
        // Only an edited store holds this: the ladder starts again rather than staying dead for good.
        Log::Infof("DailyRewardManage: stored \"Days\" {} is outside 0..6; the ladder starts at day 1", Days);
        Days = 0;
        Prefs::DeleteKey(Keys::Days);
    }
    const DateTime now = DateTime::Now();
    // StoreDateFixed writes the six parts together, so finding the year stands for finding them
    // all.
    if (Prefs::HasKey(Keys::year)) {
        const int parts[6] = {Prefs::GetInt(Keys::year),   Prefs::GetInt(Keys::month),
                              Prefs::GetInt(Keys::day),    Prefs::GetInt(Keys::hour),
                              Prefs::GetInt(Keys::minute), Prefs::GetInt(Keys::second)};
        if (DateTime::IsValid(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5])) {
            dateFixed = DateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
        } else {
            // An unlock moment that is no date counts as reached, as an unreadable lock does.
            Log::Infof(
                "DailyRewardManage: the stored unlock time {}-{}-{} {}:{}:{} is not a date; the next "
                "day is unlocked",
                parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
            dateFixed = now;
            StoreDateFixed();
        }
    } else {
        dateFixed = now + kDay;  // the first run
        StoreDateFixed();
    }
    // Comes before Recompute so that the fill is worked out from an unlock already capped at a
    // day. On a first run the gap is exactly a day and passes unchanged.
    KeepWithinADay(now);
    Recompute();
    SetAllPressable(false);
    // Update's loop begins at index 1, so the first tile gets its pressable state here, after the
    // general switch-off that would otherwise undo it.
    if (Prefs::GetInt(Keys::Days) == 0 && DayCoin && DayCoin->transform()->childCount() > 0)
        if (Button* first = ClaimButtonOf(DayCoin->transform()->GetChild(0))) first->interactable = true;
}

void DailyRewardManage::Update() {
    const DateTime now = DateTime::Now();
    KeepWithinADay(now);
    // With an image the fill decides, not the clock: once it is down to 0 the tiles stay unlocked
    // until Recompute raises it again. Without an image the clock decides.
    const bool counting = myImage ? myImage->fillAmount() > 0.0f : dateFixed > now;
    if (counting) {
        remainingTime = dateFixed - now;
        if (myImage) {
            const float byFrames =
                myImage->fillAmount() - static_cast<float>(Time::deltaTime() / kSecondsPerDay);
            // With 43200 s left this is 0.5, so a fill of 0.6 drops to 0.5 at once. Past the
            // unlock it is negative, the minimum picks it, and the next frame takes the unlocked
            // branch.
            const float byClock = static_cast<float>(remainingTime.TotalSeconds() / kSecondsPerDay);
            myImage->SetFillAmount(std::min(byFrames, byClock));
        }
        if (timer) timer->text = CountdownText(remainingTime);
    } else if (DayCoin) {
        // Unlocked: the tile of the next day can be claimed, and its decoration turns. Day 1 is left
        // as the start set it.
        Transform* days = DayCoin->transform();
        // With `Days` at 3 the fourth tile is switched on and the others from index 1 are switched
        // off. With `Days` at 0 no index here matches.
        for (int i = 1; i < days->childCount(); ++i) {
            Button* button = ClaimButtonOf(days->GetChild(i));
            if (button) button->interactable = i == Days;
            if (i == Days && Days < static_cast<int>(b.size()) && b[Days])
                if (auto* turn = b[Days]->GetComponentInChildren<RotateObjectC>(true)) turn->SetEnabled(true);
        }
    }
    // Start does not mark tiles, so this call is also what shows the claims of earlier runs.
    MarkClaimed();
}

void DailyRewardManage::AvailDailyReward() {
    // The day runs from the moment of the claim, not from the previous unlock, so a late claim
    // shifts the following ones.
    dateFixed = DateTime::Now() + kDay;
    StoreDateFixed();
    Recompute();
    // Paid before `Days` goes up, because the count before the claim is the index: at 2 it pays
    // 300, then `Days` becomes 3. At 7 there is no reward and nothing is added.
    if (const Reward* reward = RewardFor(Days)) {
        Prefs::AddInt(Keys::TotalModeSCore, reward->coins);
        if (claimText) claimText->text = reward->message;
    }
    if (dailybtn) dailybtn->SetActive(true);
    Days += 1;
    Prefs::SetInt(Keys::Days, Days);
    SetAllPressable(false);
    // Only the stored key goes. The field stays at 7, so MarkClaimed still shows the finished
    // ladder for the rest of this run.
    if (Prefs::GetInt(Keys::Days) == kLadder) Prefs::DeleteKey(Keys::Days);  // the next run starts over
    if (panell) panell->SetActive(false);
    if (claimcoinimage) claimcoinimage->SetActive(true);
    MarkClaimed();
}

void DailyRewardManage::dailyrewardbtn() {
    if (dailybtn) dailybtn->SetActive(false);
    if (panell) panell->SetActive(true);
}

void DailyRewardManage::StoreDateFixed() {
    Prefs::SetInt(Keys::year, dateFixed.Year());
    Prefs::SetInt(Keys::month, dateFixed.Month());
    Prefs::SetInt(Keys::day, dateFixed.Day());
    Prefs::SetInt(Keys::hour, dateFixed.Hour());
    Prefs::SetInt(Keys::minute, dateFixed.Minute());
    Prefs::SetInt(Keys::second, dateFixed.Second());
}

// Reads the clock itself, so `dateFixed` must be set first. A full day gives 24 * 3600 = 86400 s
// and a fill of 1; a passed unlock gives a negative value.
void DailyRewardManage::Recompute() {
    const DateTime now = DateTime::Now();
    currentTime = now;
    remainingTime = dateFixed - now;
    timeRemaining = static_cast<float>(remainingTime.TotalHours() * 3600.0);
    if (myImage) myImage->SetFillAmount(static_cast<float>(timeRemaining / kSecondsPerDay));
}

void DailyRewardManage::SetAllPressable(bool pressable) {
    if (!DayCoin) return;
    Transform* days = DayCoin->transform();
    for (int i = 0; i < days->childCount(); ++i)
        if (Button* button = ClaimButtonOf(days->GetChild(i))) button->interactable = pressable;
}

// Repeating it changes nothing further, which lets Update call it every frame. The size test
// allows for a tile list shorter than `Days`, and empty entries are skipped.
void DailyRewardManage::MarkClaimed() {
    for (int i = 0; i < Days && i < static_cast<int>(b.size()); ++i) {
        GameObject* tile = b[i].Get();
        if (!tile) continue;
        if (Image* image = tile->GetComponent<Image>()) image->sprite = claimed;
        if (tile->transform()->childCount() > 0)
            tile->transform()->GetChild(0)->gameObject()->SetActive(false);
    }
}

// Recompute is needed here because Update only lets the fill fall; the later unlock would
// otherwise not show in it.
void DailyRewardManage::KeepWithinADay(DateTime now) {
    if (dateFixed - now <= kDay) return;
    dateFixed = now + kDay;
    StoreDateFixed();
    Recompute();
}

// `dateFixed`, `currentTime` and `remainingTime` are left out, as Start sets them. `Days` is
// listed, but Start overwrites it from the store.
void DailyRewardManage::Reflect(TypeBuilder<DailyRewardManage>& t) {
    t.Field<&DailyRewardManage::myImage>()
        .Field<&DailyRewardManage::panell>()
        .Field<&DailyRewardManage::timer>()
        .Field<&DailyRewardManage::DayCoin>()
        .Field<&DailyRewardManage::claimText>()
        .Field<&DailyRewardManage::claimed>()
        .Field<&DailyRewardManage::Days>()
        .Field<&DailyRewardManage::b>()
        .Field<&DailyRewardManage::claimcoinimage>()
        .Field<&DailyRewardManage::dailybtn>()
        .Field<&DailyRewardManage::timeRemaining>();
    t.Method("AvailDailyReward", &DailyRewardManage::AvailDailyReward)
        .Method("dailyrewardbtn", &DailyRewardManage::dailyrewardbtn);
}
