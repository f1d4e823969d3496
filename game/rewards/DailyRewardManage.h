// The daily reward of the main menu: a ladder of seven day tiles paying 100, 200, 300, 400, 500, 600
// and 1000 coins. One tile can be claimed at a time; after a claim the next one unlocks a day later
// on the game clock. The seventh claim removes "Days" from the store, so the next run starts the
// ladder at day 1 again (for the rest of the run no tile unlocks: there is no eighth). Day 1 of a
// ladder can be claimed at once, countdown or not.
//
// The state is in the store: "Days" (tiles claimed in this ladder) and the unlock moment as six
// integers in local time, "year", "month", "day", "hour", "minute", "second".
//
// The clock is the game clock (DateTime::Now). The fill of `myImage` counts the day down with the
// frames, and never stays above the share of the day the clock says is left: a clock moved past the
// unlock ends the countdown at once. An unlock more than a day ahead (a clock turned back) is brought
// back to a day from now and stored, so the countdown never shows more than 23 : 59 : 59.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class DailyRewardManage : public sling::ScriptBehaviour {
    SLING_TYPE(DailyRewardManage, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Image> myImage;        ///< the time left until the next tile, as a fill (1 = a day)
    sling::Ref<sling::GameObject> panell;    ///< the daily-reward panel
    sling::DateTime dateFixed;               ///< local date-time at which the next tile unlocks
    sling::DateTime currentTime;             ///< the clock when `dateFixed` was last set
    sling::TimeSpan remainingTime;           ///< `dateFixed` minus now, while counting down
    float timeRemaining = 0.0f;              ///< seconds left when `dateFixed` was last set
    sling::Ref<sling::Text> timer;           ///< the countdown, "h : m : s"
    sling::Ref<sling::GameObject> DayCoin;   ///< its children carry the claim buttons of day 1 to day 7
    sling::Ref<sling::Text> claimText;       ///< the message of the last claim
    std::shared_ptr<sling::Sprite> claimed;  ///< the picture of a claimed tile
    int Days = 0;  ///< tiles claimed in this ladder: 0..6, and 7 right after the seventh claim
    std::vector<sling::Ref<sling::GameObject>> b;  ///< the day tiles, day 1 first
    sling::Ref<sling::GameObject> claimcoinimage;  ///< shown after a claim
    sling::Ref<sling::GameObject> dailybtn;        ///< the menu button that opens the panel

    void Start() override;
    void Update() override;

    /// Claims the current day (every tile's claim button; only the unlocked one can be pressed).
    void AvailDailyReward();
    /// Opens the panel (the menu button).
    void dailyrewardbtn();

    /// The coins and the message of a claim made at `days` claimed; nothing outside 0..6.
    struct Reward {
        int coins;
        const char* message;
    };
    static const Reward* RewardFor(int days);
    /// "h : m : s" of the time left, each a plain number without leading zeros ("5 : 3 : 9"); a full
    /// day reads 23 : 59 : 59, nothing left 0 : 0 : 0.
    static std::string CountdownText(sling::TimeSpan left);

    static void Reflect(sling::TypeBuilder<DailyRewardManage>& t);

private:
    /// Stores `dateFixed` as its six parts.
    void StoreDateFixed();
    /// currentTime, remainingTime, timeRemaining and the fill, from `dateFixed` and now.
    void Recompute();
    /// Sets the claim button of every child of `DayCoin` to `pressable`.
    void SetAllPressable(bool pressable);
    /// The tiles of the claimed days show the claimed picture and lose their first child.
    void MarkClaimed();
    /// An unlock more than a day ahead comes back to a day from now.
    void KeepWithinADay(sling::DateTime now);
};
