// The daily coin-video limit as the main menu and the coin shop run it together on one store: three
// videos lock every coin-video button for a day with a countdown, a report while locked changes
// nothing, the lock ends at its stored end, one "WatchYes" counts once whichever sees it first, and
// no stored text (an edited store, another locale's form, a clock turned back) can lock the buttons
// for longer than a day.
#include <gtest/gtest.h>

#include "engine/core/DateTime.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/menus/DailyVideoLimit.h"
#include "game/menus/MainMenu.h"
#include "game/menus/shop.h"
#include "game/progress/Keys.h"
#include "support/Harness.h"

using namespace sling;

namespace {

// The main menu's button and countdown, and the shop's two of each, on one canvas.
const char* const kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Menu", "components": [{"type": "RectTransform"},
      {"type": "MainMenu", "coinstimer": "Canvas/Menu/Timer#Text", "CoinButton": "Canvas/Menu/Video"}],
     "children": [
      {"name": "Timer", "active": false, "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "Video", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]},
    {"name": "Shop", "components": [{"type": "RectTransform"},
      {"type": "shop", "coinstimer": "Canvas/Shop/Timer#Text", "coinstimer1": "Canvas/Shop/Timer1#Text",
       "CoinButton": "Canvas/Shop/Video", "CoinButton1": "Canvas/Shop/Video1"}],
     "children": [
      {"name": "Timer", "active": false, "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "Timer1", "active": false, "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "Video", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
      {"name": "Video1", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]}
  ]}]})";

// Runs both menus on one in-memory store and on a clock that stands still unless a test moves it.
// Countdown texts can therefore be compared exactly: between two frames no time passes except what
// a test adds to `now`.
class DailyVideoLimitTest : public test::HarnessTest {
protected:
    // The game's types are registered before a test opens its scene, because the scene text names
    // MainMenu and shop as component types.
    DailyVideoLimitTest() : HarnessTest(test::InMemoryPrefs()) {
        RegisterGameTypes();
        // The clock reads `now` through the fixture on each call, so assigning `now` is all a test
        // does to move time.
        DateTime::SetClockOverride([this] { return now; });
    }
    // The override holds a pointer to this fixture, so it is removed before the fixture goes; left
    // in place, a later clock read would reach a destroyed object.
    ~DailyVideoLimitTest() override { DateTime::SetClockOverride({}); }

    // Loads the scene and runs one frame, so the menus have already looked at the store when it
    // returns. The store is kept across calls, which lets a test open the scene again with a lock
    // or a report pending. A failed load ends only this helper, not the test that called it.
    void Open(const char* scene = kScene) {
        ASSERT_TRUE(h.OpenSceneText(scene, "mainmenu")) << h.lastError();
        h.Frame();
    }
    // Takes a path below the root named Canvas, without "Canvas/" itself. It also finds the timers
    // while they are inactive, which the checks for an unlocked state rely on. It returns a
    // reference, so a wrong path throws instead of giving null.
    GameObject& At(const std::string& path) {
        GameObject* canvas = nullptr;
        for (auto& root : h.rt().activeScene()->roots())
            if (root->name == "Canvas") canvas = root.get();
        Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
        if (!t) throw std::runtime_error("no object " + path);
        return *t->gameObject();
    }
    /// One coin video granted: the reward dispatch sets "WatchYes"; the next frame counts it.
    void WatchVideo() {
        Prefs::SetInt(Keys::WatchYes, 1);
        h.Frame();
    }
    // Writes the state a third video leaves, with the end set `left` from the present clock. It
    // runs no frame, so the labels and buttons still show the old state until the caller runs one.
    void Locked(TimeSpan left) {
        Prefs::SetInt(Keys::watchv, 3);
        Prefs::SetInt(Keys::watchtime, 1);
        Prefs::SetString(Keys::Firstdate, (now + left).ToRoundTrip());
    }
    /// Every countdown label shows `text` and every coin-video button is locked (or all are hidden
    /// and pressable again).
    void ExpectLocked(bool locked, const std::string& text = "") {
        // Needs the full scene, since a missing label or button throws in At. A label's text is
        // compared only while locked; what a hidden label holds does not matter.
        for (const char* timer : {"Menu/Timer", "Shop/Timer", "Shop/Timer1"}) {
            SCOPED_TRACE(timer);
            EXPECT_EQ(At(timer).activeSelf(), locked);
            if (locked) {
                EXPECT_EQ(At(timer).GetComponent<Text>()->text, text);
            }
        }
        for (const char* button : {"Menu/Video", "Shop/Video", "Shop/Video1"})
            EXPECT_EQ(At(button).GetComponent<Button>()->interactable, !locked) << button;
    }

    // The start time the expected texts are built on: a lock set at this moment ends at
    // "2026-03-15T09:00:00".
    DateTime now{2026, 3, 14, 9, 0, 0};
};

TEST_F(DailyVideoLimitTest, ThreeVideosLockEveryCoinVideoButtonForADay) {
    Open();
    for (int video = 1; video <= 2; ++video) {
        WatchVideo();
        EXPECT_EQ(Prefs::GetInt(Keys::watchv), video);
        EXPECT_EQ(Prefs::GetInt(Keys::WatchYes), 0);
        // The lock flag stays 0 through the second video; only the third sets it.
        EXPECT_EQ(Prefs::GetInt(Keys::watchtime), 0);
        ExpectLocked(false);
    }
    WatchVideo();
    EXPECT_EQ(Prefs::GetInt(Keys::watchv), 3);
    EXPECT_EQ(Prefs::GetInt(Keys::watchtime), 1);
    EXPECT_EQ(Prefs::GetString(Keys::Firstdate), "2026-03-15T09:00:00");
    EXPECT_EQ(MainMenu::nexttade.value, now + TimeSpan::FromDays(1)) << "the main menu counted it first";
    ExpectLocked(true, "23:59:59");  // a full day never shows as days
    // A whole day left is shown as 23:59:59, and one second later 23:59:59 is really what is left,
    // so the text is the same twice. Only the next second brings 23:59:58.
    now = now + TimeSpan::FromSeconds(1);
    h.Frame();
    ExpectLocked(true, "23:59:59");
    now = now + TimeSpan::FromSeconds(1);
    h.Frame();
    ExpectLocked(true, "23:59:58");
}

TEST_F(DailyVideoLimitTest, AFourthReportWhileLockedChangesNothing) {
    Open();
    for (int video = 0; video < 3; ++video) WatchVideo();
    // Kept to compare with after the extra report: a lock counted anew from that moment would end
    // two hours later than this.
    const std::string end = Prefs::GetString(Keys::Firstdate);
    now = now + TimeSpan::FromHours(2);
    WatchVideo();
    EXPECT_EQ(Prefs::GetInt(Keys::WatchYes), 0) << "consumed";
    EXPECT_EQ(Prefs::GetInt(Keys::watchv), 3);
    EXPECT_EQ(Prefs::GetString(Keys::Firstdate), end) << "the lock's end does not move";
    // 24 hours less the 2 that passed, with minutes and seconds written as single zeros.
    ExpectLocked(true, "22:0:0");
}

TEST_F(DailyVideoLimitTest, TheCountdownReadsHoursMinutesSecondsWithoutLeadingZeros) {
    struct Case {
        TimeSpan left;
        const char* text;
    } cases[] = {
        {TimeSpan::FromParts(7, 5, 9), "7:5:9"},
        {TimeSpan::FromParts(23, 59, 59), "23:59:59"},
        {TimeSpan::FromParts(10, 0, 0), "10:0:0"},
        {TimeSpan::FromParts(0, 0, 1), "0:0:1"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case overwrites the lock of the one before while the clock stands still, so a
        // single frame is enough to show the new text.
        Locked(c.left);
        h.Frame();
        ExpectLocked(true, c.text);
        EXPECT_EQ(DailyVideoLimit::CountdownText(c.left), c.text);
    }
    // Both ends of the range are clamped: a full day drops to the last second below it, and a
    // negative rest reads as zero, not as a minus sign.
    EXPECT_EQ(DailyVideoLimit::CountdownText(TimeSpan::FromDays(1)), "23:59:59");
    EXPECT_EQ(DailyVideoLimit::CountdownText(TimeSpan::FromSeconds(-3)), "0:0:0");
}

TEST_F(DailyVideoLimitTest, TheLockEndsAtItsStoredEndAndTheCountStartsOver) {
    Open();
    for (int video = 0; video < 3; ++video) WatchVideo();
    // One second before the end the lock must still hold, and at the end itself it must be gone,
    // so the end does not belong to the locked time.
    now = now + TimeSpan::FromDays(1) - TimeSpan::FromSeconds(1);
    h.Frame();
    ExpectLocked(true, "0:0:1");
    now = now + TimeSpan::FromSeconds(1);
    h.Frame();
    ExpectLocked(false);
    EXPECT_EQ(Prefs::GetInt(Keys::watchv), 0);
    EXPECT_EQ(Prefs::GetInt(Keys::watchtime), 0);
    // The stored end is cleared along with the count and the flag, so no old date is left beside
    // an open state.
    EXPECT_EQ(Prefs::GetString(Keys::Firstdate), "");
    WatchVideo();
    EXPECT_EQ(Prefs::GetInt(Keys::watchv), 1) << "videos count again";
}

TEST_F(DailyVideoLimitTest, OneWatchYesCountsOnceWhicheverSeesItFirst) {
    Open();
    // Both menus see the same "WatchYes" in this frame. The first must reset it while counting;
    // otherwise the count would be 2 here.
    WatchVideo();
    EXPECT_EQ(Prefs::GetInt(Keys::watchv), 1) << "the main menu and the shop run in one frame";
    // A report that came while neither ran is counted by the first to start.
    Prefs::SetInt(Keys::WatchYes, 1);
    // Opening again starts both menus with one report pending and a count of 1, so the result must
    // be 2: 1 would mean the report was lost, 3 that it was counted twice.
    Open();
    EXPECT_EQ(Prefs::GetInt(Keys::watchv), 2);
    EXPECT_EQ(Prefs::GetInt(Keys::WatchYes), 0);
}

TEST_F(DailyVideoLimitTest, StoredTextThatCannotBeReadOrLocksTooLongDoesNotHoldTheButtons) {
    // Several of these texts name 10:00 on the test's own day, an hour after the clock. A more
    // lenient parser would read them as a running lock and keep the buttons locked, so the strict
    // form is what is tested.
    struct Case {
        const char* firstdate;
        const char* why;
    } unreadable[] = {
        {"", "a lock whose end was never written"},
        {"garbage", "an edited store"},
        {"14/03/2026 10:00:00", "another locale's form"},
        {"2026-03-14 10:00:00.000", "another fixed form"},
        {"2026-02-30T10:00:00", "a date that does not exist"},
        {"2026-13-14T10:00:00", "a month that does not exist"},
        {"2026-03-14T10:00:00Z", "a time zone"},
        {"2026-03-14T9:00:00", "a field without its zero"},
        {" 2026-03-14T10:00:00", "a space before it"},
    };
    Open();
    for (const Case& c : unreadable) {
        SCOPED_TRACE(c.why);
        // All three keys are written again for each case because the frame before has reset them.
        Prefs::SetInt(Keys::watchv, 3);
        Prefs::SetInt(Keys::watchtime, 1);
        Prefs::SetString(Keys::Firstdate, c.firstdate);
        h.Frame();
        ExpectLocked(false);
        EXPECT_EQ(Prefs::GetInt(Keys::watchv), 0);
        EXPECT_EQ(Prefs::GetInt(Keys::watchtime), 0);
        EXPECT_EQ(Prefs::GetString(Keys::Firstdate), "");
    }
    // An end years ahead (a clock turned back, an edit) is brought back to a day from now.
    Prefs::SetInt(Keys::watchv, 3);
    Prefs::SetInt(Keys::watchtime, 1);
    // The stored text is rewritten too, not just the label: a day from 09:00 on the 14th. If only
    // the label were capped, the lock would go on until the far date.
    Prefs::SetString(Keys::Firstdate, "9999-01-01T00:00:00");
    h.Frame();
    ExpectLocked(true, "23:59:59");
    EXPECT_EQ(Prefs::GetString(Keys::Firstdate), "2026-03-15T09:00:00");
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
}

TEST_F(DailyVideoLimitTest, AShopWithOneLabelAndOneButtonSkipsTheOthers) {
    // No main menu here, and the second label and button are not named in the component, so the
    // shop must count, lock and unlock alone without touching the unset references.
    Open(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Shop", "components": [{"type": "RectTransform"},
          {"type": "shop", "coinstimer": "Canvas/Shop/Timer#Text", "CoinButton": "Canvas/Shop/Video"}],
         "children": [
          {"name": "Timer", "active": false, "components": [{"type": "RectTransform"}, {"type": "Text"}]},
          {"name": "Video", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}
        ]}]}]})");
    EXPECT_EQ(shop::ins.Get(), At("Shop").GetComponent<shop>());
    for (int video = 0; video < 3; ++video) WatchVideo();
    EXPECT_TRUE(At("Shop/Timer").activeSelf());
    EXPECT_EQ(At("Shop/Timer").GetComponent<Text>()->text, "23:59:59");
    EXPECT_FALSE(At("Shop/Video").GetComponent<Button>()->interactable);
    // With no main menu to see the report first, the shop's own static end is the one that gets
    // set.
    EXPECT_EQ(shop::nexttade.value, now + TimeSpan::FromDays(1));
    now = now + TimeSpan::FromDays(1);
    h.Frame();
    EXPECT_FALSE(At("Shop/Timer").activeSelf());
    EXPECT_TRUE(At("Shop/Video").GetComponent<Button>()->interactable);
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
}

TEST_F(DailyVideoLimitTest, TheLockEndIsStoredInTheRoundTripFormAndReadBackExactly) {
    // Set before the scene opens, so the lock's end carries 250 milliseconds. The stored form then
    // has a three-digit fraction, which the whole-second tests do not have.
    now = DateTime{2026, 3, 14, 9, 0, 5, 250};
    Open();
    for (int video = 0; video < 3; ++video) WatchVideo();
    EXPECT_EQ(Prefs::GetString(Keys::Firstdate), "2026-03-15T09:00:05.250");
    DateTime stored;
    ASSERT_TRUE(DateTime::TryParseRoundTrip(Prefs::GetString(Keys::Firstdate), stored));
    EXPECT_EQ(stored, MainMenu::nexttade.value) << "the store holds the lock's end to the millisecond";
    // The lock ends exactly there: a millisecond before, the countdown still shows its last second.
    now = stored - TimeSpan::FromMilliseconds(1);
    h.Frame();
    ExpectLocked(true, "0:0:0");
    now = stored;
    h.Frame();
    ExpectLocked(false);
}

}  // namespace
