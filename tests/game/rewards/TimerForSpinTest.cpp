// The free-spin countdown under the wheel: its text, where it starts from (no stamp, a stamp, a
// stamp that does not parse), its end after 30 minutes, a failing step, and the stamp written when
// the app pauses, when the game leaves the scene and when it quits.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "game/GameTypes.h"
#include "game/progress/Keys.h"
#include "game/rewards/TimerForSpin.h"
#include "support/Harness.h"

using namespace sling;
using Spinwright::TimerForSpin;

namespace {

// Each test opens this small JSON scene, steps frames by hand against a clock that reads the
// fixture's `now`, and looks at the label's text, its active state and the stored stamp. Time
// stands still unless a test assigns `now`, so every expected text can be worked out exactly. The
// stamp travels from Prefs into the component when the scene opens, and back into Prefs on a pause
// or when the scene goes. That is why a test sets or deletes the key after leaving the old scene
// and before opening the next one.
const char* const kTimerScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"},
    {"type": "Canvas"}], "children": [{"name": "Timer", "components": [{"type": "RectTransform"},
    {"type": "Text"}, {"type": "TimerForSpin", "timerText": "Canvas/Timer#Text"}]}]}]})";

class TimerForSpinTest : public test::HarnessTest {
protected:
    // The clock override captures this fixture, so the destructor has to clear it; otherwise the
    // next reader of the clock would go through a dead object.
    TimerForSpinTest() : HarnessTest(test::InMemoryPrefs()) {
        RegisterGameTypes();
        DateTime::SetClockOverride([this] { return now; });
    }
    ~TimerForSpinTest() override { DateTime::SetClockOverride({}); }

    // Throws where a test would use ASSERT, because gtest's fatal checks work only in functions
    // returning void. The reference belongs to the open scene and is stale after the next Open or
    // Leave.
    TimerForSpin& Open(const char* scene = kTimerScene) {
        if (!h.OpenSceneText(scene, "mainscene")) throw std::runtime_error(h.lastError());
        return *GameObject::Find("Canvas/Timer")->GetComponent<TimerForSpin>();
    }
    static std::string Shown(TimerForSpin& t) { return t.timerText->text; }
    /// Another scene: the label of the last one is gone (and has written its stamp).
    void Leave() {
        if (!h.OpenSceneText(R"({"objects": []})", "levelselection")) throw std::runtime_error(h.lastError());
    }

    // The stored stamps in the tests are chosen relative to this 09:00 start.
    DateTime now{2026, 3, 14, 9, 0, 0};
};

TEST_F(TimerForSpinTest, CountdownTextHasHoursMinutesAndSeconds) {
    // Hours carry no leading zero, while minutes and seconds have two digits.
    const std::pair<TimeSpan, const char*> cases[] = {
        {TimeSpan::FromMinutes(30), "Next Free Spin: 0:30:00"},
        {TimeSpan::FromParts(0, 29, 59), "Next Free Spin: 0:29:59"},
        {TimeSpan::FromParts(0, 0, 7), "Next Free Spin: 0:00:07"},
        {TimeSpan::FromParts(11, 2, 5), "Next Free Spin: 11:02:05"},
        {TimeSpan::FromMilliseconds(59'999), "Next Free Spin: 0:00:59"},  // seconds are not rounded up
    };
    for (auto [left, text] : cases) EXPECT_EQ(TimerForSpin::CountdownText(left), text);
}

TEST_F(TimerForSpinTest, WithoutAStampItCountsThirtyMinutesFromNowAndThenHides) {
    TimerForSpin& t = Open();
    h.Frame();
    EXPECT_EQ(Shown(t), "Next Free Spin: 0:30:00");
    now = now + TimeSpan::FromSeconds(1);
    h.Frame();
    EXPECT_EQ(Shown(t), "Next Free Spin: 0:29:59");
    // One second plus 29:58 makes 29:59 gone, so a single second is left; the next second reaches
    // the full 30 minutes.
    now = now + TimeSpan::FromParts(0, 29, 58);
    h.Frame();
    EXPECT_EQ(Shown(t), "Next Free Spin: 0:00:01");
    EXPECT_TRUE(t.gameObject()->activeSelf());
    now = now + TimeSpan::FromSeconds(1);
    h.Frame();
    EXPECT_FALSE(t.gameObject()->activeSelf()) << "the free spin is there";
    // The end of the countdown also restarts the stamp at that moment, which is where the next
    // countdown begins.
    EXPECT_EQ(t.timeStamp, now);
}

TEST_F(TimerForSpinTest, AStoredStampSetsWhereTheCountdownStands) {
    struct Case {
        const char* stored;
        bool counting;
        const char* text;
    } cases[] = {
        {"2026-03-14T08:50:00", true, "Next Free Spin: 0:20:00"},
        {"2026-03-14T08:59:59.500", true, "Next Free Spin: 0:29:59"},
        {"2026-03-14T08:30:00", false, nullptr},  // exactly 30 minutes ago
        {"2026-03-14 08:50:00", false, nullptr},  // not the stored form
        {"yesterday", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The previous row's label writes its own stamp as it goes, so it must be gone before this
        // row's value is stored or it would overwrite it.
        Leave();
        Prefs::SetString(Keys::TIMER_KEY, c.stored);
        TimerForSpin& t = Open();
        // Read before the first frame, since that frame replaces the stamp with the present time.
        // MinValue lies far more than 30 minutes back, so an unparsable stamp ends the countdown
        // at once, unlike a missing one, which starts a full countdown.
        if (std::string(c.stored).find('T') == std::string::npos) {
            EXPECT_EQ(t.timeStamp, DateTime::MinValue);
        }
        h.Frame();
        EXPECT_EQ(t.gameObject()->activeSelf(), c.counting);
        if (c.counting) {
            EXPECT_EQ(Shown(t), c.text);
        } else {
            EXPECT_EQ(t.timeStamp, now) << "the free spin is now";
        }
        EXPECT_TRUE(h.Errors().empty()) << h.LogText();
    }
}

TEST_F(TimerForSpinTest, AFailingStepIsLoggedAndEndsTheCountdown) {
    TimerForSpin& t = Open(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"},
        {"type": "Canvas"}], "children": [{"name": "Timer", "components": [{"type": "RectTransform"},
        {"type": "TimerForSpin"}]}]}]})");
    // Drops whatever opening the scene logged, so that the count below covers the one frame alone.
    h.ClearLog();
    h.Frame();
    EXPECT_FALSE(t.gameObject()->activeSelf());
    EXPECT_EQ(t.timeStamp, now);
    EXPECT_EQ(h.CountLogged("null reference to Text"), 1) << h.LogText();  // the unset label
}

TEST_F(TimerForSpinTest, TheStampIsWrittenOnPauseOnLeavingTheSceneAndOnQuitting) {
    enum class How { Pause, LeaveScene, Quit };
    for (How how : {How::Pause, How::LeaveScene, How::Quit}) {
        SCOPED_TRACE(static_cast<int>(how));
        // Leaving flushes the stamp of the last round's label; deleting the key afterwards gives
        // each round an empty start, which the HasKey check relies on.
        Leave();
        Prefs::DeleteKey(Keys::TIMER_KEY);
        TimerForSpin& t = Open();
        const DateTime started = now;
        h.Frame();
        now = now + TimeSpan::FromMinutes(4);  // the stamp is the countdown's start, not the moment written
        h.Frame();
        ASSERT_FALSE(Prefs::HasKey(Keys::TIMER_KEY));
        switch (how) {
            case How::Pause: h.rt().SendApplicationPause(true); break;
            case How::LeaveScene: Leave(); break;
            case How::Quit: h.rt().UnloadAllScenes(); break;
        }
        // Four minutes have passed, so this tells the start of the countdown apart from the moment
        // of writing.
        EXPECT_EQ(Prefs::GetString(Keys::TIMER_KEY), started.ToRoundTrip());
        // Only after a pause does the label still exist; in the other two rounds `t` refers to an
        // object that went with its scene.
        if (how == How::Pause) {
            EXPECT_TRUE(t.gameObject()->activeSelf());
            // Coming back writes nothing more.
            Prefs::DeleteKey(Keys::TIMER_KEY);
            h.rt().SendApplicationPause(false);
            EXPECT_FALSE(Prefs::HasKey(Keys::TIMER_KEY));
        }
    }
}

// The Timer object is inactive from the start, so its countdown never begins and leaving the scene
// has no start to store.
TEST_F(TimerForSpinTest, ALabelNeverShownWritesNothing) {
    ASSERT_TRUE(h.OpenSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"},
        {"type": "Canvas"}], "children": [{"name": "Timer", "active": false, "components": [
        {"type": "RectTransform"}, {"type": "Text"}, {"type": "TimerForSpin", "timerText": "Canvas/Timer#Text"}]}]}]})",
                                "mainscene"))
        << h.lastError();
    h.Frame();
    Leave();
    EXPECT_FALSE(Prefs::HasKey(Keys::TIMER_KEY));
}

// A stamp two hours old ends on the first frame and becomes 09:00. The label is hidden by then but
// still stores that on leaving, so ten minutes later 20 remain.
TEST_F(TimerForSpinTest, AFinishedCountdownLeavesItsNewStampForTheNextVisit) {
    Prefs::SetString(Keys::TIMER_KEY, "2026-03-14T07:00:00");
    Open();
    h.Frame();
    Leave();
    EXPECT_EQ(Prefs::GetString(Keys::TIMER_KEY), now.ToRoundTrip());
    now = now + TimeSpan::FromMinutes(10);
    TimerForSpin& again = Open();
    h.Frame();
    EXPECT_EQ(Shown(again), "Next Free Spin: 0:20:00");
}

}  // namespace
