// The daily coin-video limit the main menu and the coin shop both run, on the same keys: three coin
// videos are counted ("watchv"), the third locks the coin-video buttons ("watchtime" 1) for 24 hours
// until the end stored in "Firstdate", with a live countdown, and at the end of the lock all three
// counters start over. The state lives only in the store, so it survives restarts and whichever
// component consumes a "WatchYes" first counts the video.
//
// "Firstdate" holds its date-time in the store's round-trip form (DateTime::ToRoundTrip,
// "yyyy-MM-ddTHH:mm:ss"). Text that does not read back (an edited store, a half-written lock) counts
// as a lock that has ended, and a lock end more than a day ahead (a clock turned back) is brought
// back to a day from now, so nothing can lock the buttons for ever.
#pragma once

#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace DailyVideoLimit {

/// What one component shows the limit on: its countdown labels and its coin-video buttons (scene
/// objects carrying a Button). Unset ones are left out by the caller.
struct Targets {
    std::vector<sling::Text*> labels;
    std::vector<sling::GameObject*> buttons;
};

/// Takes the report of a granted coin video ("WatchYes" 1, set by the reward dispatch) off the store:
/// true once per report, so of the main menu and the shop only the first to look counts it.
bool TakeWatchedVideo();
/// One watched coin video: counted while fewer than three are; the third starts the lock and sets
/// `lockEnd` to a day from now.
void CoinSystem(const Targets& targets, sling::DateTime& lockEnd);
/// Each frame: while locked, the countdown shows and the buttons cannot be pressed; once the lock's
/// end is reached, the counters start over and the buttons can be pressed again. While the store
/// holds no lock, the labels stay hidden and the buttons pressable, whoever ended the lock.
void StopWatchVideo(const Targets& targets);

/// "H:M:S" of the time left, each a plain number without leading zeros ("7:5:9"). Never shows days:
/// a lock is at most a day long, and a full day reads 23:59:59. Nothing left reads 0:0:0.
std::string CountdownText(sling::TimeSpan left);

}  // namespace DailyVideoLimit
