// The script driver played in-process on the small test scene (tests/data/script/buttons.scene.json:
// an open button, one covered by a panel, a locked one, one under a locked canvas group, a hidden
// panel): taps go through the event system, drags are one pointer event per frame, keys reach the
// input layer, waits count logical frames whatever the time scale, and every refusal is one line
// naming the script line and what was found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "engine/ads/AdsService.h"
#include "engine/ads/MobileAds.h"
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "support/Harness.h"

namespace {

using namespace sling;
using sling::test::Harness;

const std::string kScene = std::string(SLING_CONTENT_ROOT) + "/tests/data/script/buttons.scene.json";

/// Hears the keys and the frames as a script's game does.
class Watcher : public ScriptBehaviour {
    // Keys are read in Update, so a press or release is recorded only if it is up for that frame.
    // A key that changed between two frames unseen would leave `keys` empty.
    SLING_TYPE(Watcher, ScriptBehaviour)
public:
    int updates = 0;
    std::vector<std::string> keys;  ///< "down@<update>" / "up@<update>"
    void Update() override {
        // Counted before the keys are read, so the first frame is number 1 and a key pressed in it
        // is recorded as "down@1". Pointer below numbers its frames from 0.
        ++updates;
        if (Input::GetKeyDown(KeyCode::Escape)) keys.push_back("down@" + std::to_string(updates));
        if (Input::GetKeyUp(KeyCode::Escape)) keys.push_back("up@" + std::to_string(updates));
    }
};

/// Hears the pointer on the object it sits on, with the frame each event came in.
class Pointer : public ScriptBehaviour,
                public IPointerDownHandler,
                public IPointerUpHandler,
                public IDragHandler {
    SLING_TYPE(Pointer, ScriptBehaviour)
public:
    std::vector<std::string> heard;
    std::vector<Vector2> drags;
    // Counts the finished frames. The pointer events of a frame arrive before this Update, so a
    // press in the first frame is recorded as "down@0" and a release in the second as "up@1".
    void Update() override { ++frame_; }
    void OnPointerDown(PointerEventData& d) override {
        heard.push_back("down@" + std::to_string(frame_));
        pressedAt = d.position;
    }
    void OnPointerUp(PointerEventData&) override { heard.push_back("up@" + std::to_string(frame_)); }
    void OnDrag(PointerEventData& d) override {
        heard.push_back("drag@" + std::to_string(frame_));
        drags.push_back(d.position);
    }
    Vector2 pressedAt;

private:
    int frame_ = 0;
};

class ScriptRunnerTest : public sling::test::HarnessTest {
protected:
    // The tests write prefs, so the fixture runs on a store held in memory. The scene is opened
    // with an EXPECT because a fatal assertion cannot be used in a constructor: a scene that fails
    // to open is reported, but the test body still runs.
    ScriptRunnerTest() : HarnessTest(sling::test::InMemoryPrefs()) {
        RegisterGameTypes();
        EXPECT_TRUE(h.OpenSceneFile(kScene)) << h.lastError();
        watcher = GameObject::Create("Watcher")->AddComponent<Watcher>();
    }
    // The clock's offset and override and the time scale are static state that would carry over
    // into the next test. The clock test installs a lambda referring to a local of its own body,
    // so the override has to be dropped here before the clock is read again.
    ~ScriptRunnerTest() override {
        DateTime::SetClockOffset(TimeSpan());
        DateTime::SetClockOverride({});
        Time::SetTimeScale(1.0f);
    }

    /// Parses and runs `text`; the status, with the runner's frames in `frames`.
    int Play(const std::string& text) {
        std::vector<script::Command> commands;
        auto error = script::Parse(text, commands);
        EXPECT_FALSE(error.has_value()) << (error ? error->message : "");
        // The runner draws its frames from this function, so each frame of a script is one harness
        // frame. The name "t.script" heads the error lines the tests look for.
        ScriptRunner runner(h.rt(), "t.script", [this] {
            h.Frame();
            return true;
        });
        // Check sees the whole script before its first command runs. On a refusal the line goes to
        // `checkError`, the result is 2 and `frames` keeps the value of the Play before. Otherwise
        // the status is the run's own: 0 when it went through, 1 when a command failed.
        if (auto bad = runner.Check(commands, SceneManager::GetActiveScene().name())) {
            checkError = *bad;
            return 2;
        }
        const int status = runner.Run(commands);
        frames = runner.frames();
        return status;
    }

    // False for an object that is switched off, for one under a switched-off parent and also for a
    // path that leads nowhere, since `why` is dropped. A misspelt path therefore passes an
    // EXPECT_FALSE.
    bool Active(const char* path) {
        std::string why;
        GameObject* o = ScriptRunner::Find(path, why);
        return o && o->activeInHierarchy();
    }

    Watcher* watcher = nullptr;
    int frames = 0;
    std::string checkError;
};

TEST_F(ScriptRunnerTest, ATapPressesTheButtonThroughTheEventSystem) {
    // Sits beside the button on the same object, so it hears the very events that press the
    // button.
    Pointer* p = GameObject::Find("Canvas/Open")->AddComponent<Pointer>();
    EXPECT_EQ(Play("expect inactive Canvas/Panel\ntap Canvas/Open\nexpect active Canvas/Panel/Message\n"
                   "expect text Canvas/Panel/Message The panel is open"),
              0)
        << h.LogText();
    // The tap takes both frames; the three expects around it take none.
    EXPECT_EQ(frames, 2);
    // Down in the first frame, up in the second, at the centre of the button's rect.
    EXPECT_EQ(p->heard, (std::vector<std::string>{"down@0", "up@1"}));
    // The reference screen is 1280 by 720 with its middle at (640, 360). The button lies 300 to
    // the left of the middle and 80 above it, which gives (340, 440), the point the refusal below
    // names too.
    EXPECT_NEAR(p->pressedAt.x, 640.0f - 300.0f, 0.01f);
    EXPECT_NEAR(p->pressedAt.y, 360.0f + 80.0f, 0.01f);
    // The panel now lies over the open button: a tap on it is refused.
    EXPECT_EQ(Play("tap Canvas/Open"), 1);
    EXPECT_TRUE(h.Logged("t.script:1: tap Canvas/Open: is covered by Canvas/Panel at its centre (340, 440)"))
        << h.LogText();
    // The scene keeps its state from one Play to the next, so the panel is still open here. Its
    // own Close button is not covered by it and can be tapped.
    EXPECT_EQ(Play("tap Canvas/Panel/Close\nexpect inactive Canvas/Panel"), 0) << h.LogText();
}

TEST_F(ScriptRunnerTest, TargetsThatCannotBePressedStopTheRunWithOneLine) {
    struct Case {
        const char* line;
        const char* found;
    };
    // Each `found` is the text after "t.script:2: <line>: ". The lines must pass Check, or the
    // status would be 2 instead of 1. The "until" case has to stay last: `frames` holds only the
    // latest run, and the count after the loop is this wait's 0.5 s at 60 frames a second, 30
    // frames, with "wait 0" adding none.
    const Case cases[] = {
        {"tap Canvas/Nope",
         "no such object: Canvas has no child \"Nope\" (its children: Title, Open, Covered, "
         "Cover, Locked, Group, Leave, Panel)"},
        {"tap Desk/Open",
         "no such object: no root object \"Desk\" in scene \"buttons\" or the persistent objects"},
        {"tap Canvas/Panel/Close", "is inactive (Canvas/Panel is switched off)"},
        {"tap Canvas/Covered", "is covered by Canvas/Cover at its centre (640, 440)"},
        {"tap Canvas/Locked", "is not interactable"},
        {"tap Canvas/Group/Grouped", "is not interactable (the CanvasGroup of Canvas/Group is not)"},
        {"tap Canvas/Title", "takes no pointer at its centre (640, 620): no raycast target is there"},
        {"tap Screen", "is not a UI object (it has no RectTransform)"},
        {"drag Canvas/Covered 10 0 1", "is covered by Canvas/Cover at its centre (640, 440)"},
        {"expect scene entry", "the active scene is \"buttons\""},
        {"expect active Canvas/Panel", "is inactive"},
        {"expect inactive Canvas/Open", "is active"},
        {"expect active Canvas/Panel/Nope",
         "no such object: Canvas/Panel has no child \"Nope\" (its children: Message, Close)"},
        {"expect text Canvas/Title Two buttons", "reads \"Two buttons, one covered\""},
        {"expect text Canvas/Open Close", "reads \"Open\" (its Canvas/Open/Label)"},
        {"expect text Canvas/Cover x", "has no Text, nor has anything below it"},
        {"expect pref TotalModeSCore 0", "the key is absent"},
        {"until scene mainmenu 0.5", "still in scene \"buttons\" after 0.5 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The scene is shared by the cases, and so is the log. Clearing it lets the comparison
        // with a one-element list prove that this case logged exactly one error.
        h.ClearLog();
        // The line after the failing one never runs.
        EXPECT_EQ(Play(std::string("wait 0\n") + c.line + "\nprefs set after int 1"), 1);
        EXPECT_EQ(h.Errors(),
                  (std::vector<std::string>{std::string("t.script:2: ") + c.line + ": " + c.found}));
        // The key would exist if the third line of the script had run after the failure in the
        // second.
        EXPECT_FALSE(Prefs::HasKey("after"));
        EXPECT_FALSE(Active("Canvas/Panel")) << "a refused tap pressed nothing";
    }
    // The failed wait for a scene ran exactly its time.
    EXPECT_EQ(frames, 30);
}

TEST_F(ScriptRunnerTest, ADragIsOnePointerEventPerFrameInReferenceUnits) {
    Pointer* p = GameObject::Find("Canvas/Open")->AddComponent<Pointer>();
    // 0.1 s is six frames, so each move is 60 / 6 = 10 to the right and 30 / 6 = 5 down. With one
    // frame for the press and one for the release that makes eight.
    EXPECT_EQ(Play("drag Canvas/Open 60 -30 0.1"), 0) << h.LogText();
    // Down, six moves of a sixth each (every one past the drag threshold, so each is a drag), up.
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(p->heard, (std::vector<std::string>{"down@0", "drag@1", "drag@2", "drag@3", "drag@4", "drag@5",
                                                  "drag@6", "up@7"}));
    ASSERT_EQ(p->drags.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        // Positions are absolute, counted from the button's centre at (340, 440): the first drag
        // is at (350, 435), the sixth at (400, 410), which is the full (60, -30) away.
        EXPECT_NEAR(p->drags[i].x, 340.0f + 10.0f * (i + 1), 0.01f);
        EXPECT_NEAR(p->drags[i].y, 440.0f - 5.0f * (i + 1), 0.01f);
    }
}

TEST_F(ScriptRunnerTest, KeysGoThroughTheInputLayerAndWaitsCountFramesWhateverTheTimeScale) {
    // A key takes two frames, pressed in the first and released in the second, so that the game's
    // Update sees both edges.
    EXPECT_EQ(Play("key Escape"), 0) << h.LogText();
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(watcher->keys, (std::vector<std::string>{"down@1", "up@2"}));

    Time::SetTimeScale(0.5f);
    const double before = Time::time();
    // Restarted because the key command has already used two updates; from here the count should
    // equal the frames waited.
    watcher->updates = 0;
    // 60 frames for the first wait and 30 for the second. The half time scale does not stretch
    // them to 180.
    EXPECT_EQ(Play("wait 1\nwait 0.5"), 0);
    EXPECT_EQ(frames, 90);
    EXPECT_EQ(watcher->updates, 90);
    EXPECT_NEAR(Time::time() - before, 0.75, 1e-3);  // game time ran at half speed
    // At scale zero game time stands still, so a wait measured in it would not end. Two seconds
    // still take 120 frames and Update is still called in each: 90 + 120 = 210.
    Time::SetTimeScale(0.0f);
    EXPECT_EQ(Play("wait 2"), 0);
    EXPECT_EQ(watcher->updates, 210);
}

TEST_F(ScriptRunnerTest, TheClockCommandMovesTheGameClock) {
    const DateTime fixed(2026, 12, 24, 17, 5, 9);
    // Pins the base time so that the result can be compared to the second. The offset set by the
    // command is added on top of the override.
    DateTime::SetClockOverride([&] { return fixed; });
    // Offsets add up: 24 h less 90 min is 22 h 30 min, which takes 17:05:09 on the 24th to
    // 15:35:09 on the 25th. Neither command takes a frame.
    EXPECT_EQ(Play("clock +24h\nclock -90m"), 0);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(DateTime::Now(), DateTime(2026, 12, 25, 15, 35, 9));
    EXPECT_EQ(DateTime::ClockOffset(), TimeSpan::FromMinutes(22 * 60 + 30));
}

TEST_F(ScriptRunnerTest, PrefsAreWrittenAndExpectedByTheirType) {
    // The expected text is read by the type of the stored value: "1.50" matches the float 1.5 as a
    // number, while a string has to match as a whole. "prefs set Empty string" without a value
    // stores the empty string.
    EXPECT_EQ(Play("prefs set TotalModeSCore int 999\nprefs set newBost float 1.5\n"
                   "prefs set Firstdate string 2026-12-24T17:05:09\nprefs set Empty string\n"
                   "expect pref TotalModeSCore 999\nexpect pref newBost 1.50\n"
                   "expect pref Firstdate 2026-12-24T17:05:09\nexpect pref Empty"),
              0)
        << h.LogText();
    EXPECT_EQ(Prefs::GetInt("TotalModeSCore"), 999);
    EXPECT_EQ(Prefs::GetFloat("newBost"), 1.5f);
    // The default "x" tells a stored empty string from an absent key, which would give "x" back.
    EXPECT_EQ(Prefs::GetString("Empty", "x"), "");
    h.ClearLog();
    EXPECT_EQ(Play("expect pref TotalModeSCore 1000"), 1);
    EXPECT_TRUE(h.Logged("t.script:1: expect pref TotalModeSCore 1000: the store holds 999 (int)"));
    // The beginning of a stored string is not enough. The message puts a string in quotes, unlike
    // the int above.
    EXPECT_EQ(Play("expect pref Firstdate 2026-12-24"), 1);
    EXPECT_TRUE(h.Logged("the store holds \"2026-12-24T17:05:09\" (string)"));
}

TEST_F(ScriptRunnerTest, UntilSceneWaitsForTheSceneAButtonLoads) {
    // The load is only asked for during the tap, so "expect scene buttons" still holds right after
    // it. The limit of 1 s would allow 60 frames, but the wait ends as soon as the scene is there.
    EXPECT_EQ(Play("tap Canvas/Leave\nexpect scene buttons\nuntil scene entry 1\nexpect scene entry"), 0)
        << h.LogText();
    EXPECT_EQ(frames, 3);  // the load asked in the tap's second frame switches at the start of the next
}

TEST_F(ScriptRunnerTest, PathsReachThePersistentObjects) {
    GameObject* services = GameObject::Create("Services");
    GameObject* clock = GameObject::Create("Clock");
    // Parented before the root is made persistent, so the child goes along with it.
    clock->transform()->SetParent(services->transform());
    DontDestroyOnLoad(services);
    std::string why;
    EXPECT_EQ(ScriptRunner::Find("Services/Clock", why), clock);
    EXPECT_EQ(ScriptRunner::PathOf(clock), "Services/Clock");
    // Siblings of one name are all tried.
    GameObject* second = GameObject::Create("Clock");
    second->transform()->SetParent(services->transform());
    // The first "Clock" has no child, so Find must go on to the second one to reach "Hand". A
    // search that settled on the first match of each name would return nothing.
    GameObject::Create("Hand")->transform()->SetParent(second->transform());
    EXPECT_EQ(ScriptRunner::PathOf(ScriptRunner::Find("Services/Clock/Hand", why)), "Services/Clock/Hand");
}

TEST_F(ScriptRunnerTest, CheckRefusesUnknownScenesAndUnwritablePicturesBeforeTheRun) {
    // Only the fourth line is wrong, yet the tap in the first does not happen either: the script
    // is refused as a whole.
    EXPECT_EQ(Play("tap Canvas/Open\nuntil scene mainmenu\nexpect scene buttons\nexpect scene nosuch"), 2);
    EXPECT_EQ(checkError, "t.script:4: expect scene nosuch: no scene \"nosuch\" in the build list");
    EXPECT_FALSE(Active("Canvas/Panel")) << "nothing ran";
    // The folder does not exist, so the refusal comes from trying the path ahead of the run and
    // ends with the system's own reason.
    EXPECT_EQ(Play("screenshot /nonexistent/folder/x.png"), 2);
    EXPECT_EQ(
        checkError,
        "t.script:1: screenshot /nonexistent/folder/x.png: cannot write \"/nonexistent/folder/x.png\": No "
        "such file or directory");
    EXPECT_FALSE(std::filesystem::exists("/nonexistent/folder/x.png"));
}

TEST_F(ScriptRunnerTest, AdCommandsActOnWhatIsOnScreenAndFailWhenNothingIs) {
    using namespace sling::ads;
    std::string error;
    AdsService& service = *AdsService::Current();
    service.Configure(*AdsSettings::Parse("fill=1,latency=1", error));
    auto video = RewardedAd::Create("unit");
    int earned = 0, closed = 0, failed = 0;
    video->OnUserEarnedReward += [&](AdObject*, const Reward*) { ++earned; };
    video->OnAdClosed += [&](AdObject*, const EventArgs*) { ++closed; };
    video->OnAdFailedToShow += [&](AdObject*, const AdErrorEventArgs*) { ++failed; };
    // Loading, waiting and showing must keep this order: with latency=1 the ad is ready after the
    // two frames, and Show then puts it on screen. Each call loads anew, so every case starts with
    // a fresh ad.
    auto show = [&] {
        video->LoadAd(AdRequest::Builder().Build());
        h.Frames(2);
        video->Show();
    };

    struct Case {
        const char* line;
        int earned, closed, failed;
    };
    const Case cases[] = {
        {"ad complete", 1, 1, 0},  // watched to its end at once: the reward, then the close
        {"ad close", 0, 1, 0},     // closed early: nothing earned
        {"ad fail", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        earned = closed = failed = 0;
        show();
        // Fatal, because without an ad on screen the command would be refused and the counts below
        // would mean nothing.
        ASSERT_EQ(service.onScreen(), OnScreen::Rewarded);
        EXPECT_EQ(Play(c.line), 0);
        EXPECT_EQ(frames, 1);  // the frame in which the game hears it
        EXPECT_EQ(earned, c.earned);
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(failed, c.failed);
        EXPECT_EQ(service.onScreen(), OnScreen::Nothing);
    }

    // The consent dialog.
    int dismissed = 0;
    ConsentForm form;
    // Adds 1 for a dismissal without an error and 100 for one with an error, so a total of 1
    // proves a single call that carried none.
    form.Show([&](const FormError* e) { dismissed += e ? 100 : 1; });
    EXPECT_EQ(Play("ad close"), 1);  // the form is no full-screen ad
    EXPECT_EQ(h.Errors().back(), "t.script:1: ad close: only the consent form is on screen");
    EXPECT_EQ(Play("ad consent accept"), 0);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(Prefs::GetInt(AdsService::kConsentKey), 3);

    show();
    // The refused command leaves the video up, so it is closed by hand before the loop, which
    // needs an empty screen.
    EXPECT_EQ(Play("ad consent decline"), 1);
    EXPECT_EQ(h.Errors().back(),
              "t.script:1: ad consent decline: a full-screen ad is on screen, not the consent form");
    service.Close();
    h.ClearLog();
    for (const char* line : {"ad complete", "ad close", "ad fail", "ad consent accept"}) {
        // Whether an ad is up is known only while the script runs, so the status is 1, a failed
        // command, and not the 2 of a script refused by Check.
        EXPECT_EQ(Play(line), 1) << line;
        EXPECT_EQ(h.Errors().back(), std::string("t.script:1: ") + line + ": no ad is on screen");
    }
}

}  // namespace
