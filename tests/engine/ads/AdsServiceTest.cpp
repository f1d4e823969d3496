// The local ads service as a network: its settings text and file, loads that answer after their
// latency in logical frames and only between frames, fill and show failures drawn from a generator
// of its own, destroyed and dropped ads, the paid values, and the game held still and silent under a
// full-screen ad (the app-pause notice out, and back on close).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdsService.h"
#include "engine/ads/MobileAds.h"
#include "engine/ads/VideoNetwork.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "support/Harness.h"

namespace {

using namespace sling;
using namespace sling::ads;

// The expect column is read in two ways: a good text must give exactly that ToText, a bad one must
// give an error containing that piece. ToText writes all four settings in a fixed order with
// defaults filled in, so "consent=not-required,latency=3" comes back as
// "fill=1,latency=3,show-fail=0,consent=not-required".
TEST(AdsSettings, TheOptionTextReadsEachSettingOrSaysWhatIsWrong) {
    struct Case {
        const char* text;
        bool ok;
        const char* expect;  ///< ToText of the result, or a piece of the error
    };
    // The refused values sit just outside the limits, such as 36001 frames where 36000 is the
    // largest. A repeated name is an error rather than the last one winning, a trailing comma
    // leaves a last piece that is no NAME=VALUE, and "OFF" shows that the word off is
    // case-sensitive.
    const Case cases[] = {
        {"off", true, "off"},
        {"fill=1,latency=90,show-fail=0,consent=required", true,
         "fill=1,latency=90,show-fail=0,consent=required"},
        {"fill=0.5", true, "fill=0.5,latency=90,show-fail=0,consent=required"},
        {"consent=not-required,latency=3", true, "fill=1,latency=3,show-fail=0,consent=not-required"},
        {"show-fail=1,consent=obtained", true, "fill=1,latency=90,show-fail=1,consent=obtained"},
        {"latency=0", true, "fill=1,latency=0,show-fail=0,consent=required"},
        {"", false, "is empty"},
        {"fill", false, "\"fill\" is not NAME=VALUE"},
        {"fill=1.5", false, "fill=\"1.5\" is not a number from 0 to 1"},
        {"fill=-0.1", false, "is not a number from 0 to 1"},
        {"fill=nan", false, "is not a number from 0 to 1"},
        {"fill=1,fill=0", false, "fill is given twice"},
        {"latency=2.5", false, "latency=\"2.5\" is not whole frames"},
        {"latency=36001", false, "is not whole frames from 0 to 36000"},
        {"consent=maybe", false, "consent=\"maybe\" is not required, obtained or not-required"},
        {"colour=red", false, "unknown setting \"colour\""},
        {"fill=1,", false, "\"\" is not NAME=VALUE"},
        {"OFF", false, "\"OFF\" is not NAME=VALUE"},
    };
    for (const Case& c : cases) {
        // A new string for each case, so a message left by an earlier case cannot satisfy a later
        // one.
        std::string error;
        auto s = AdsSettings::Parse(c.text, error);
        EXPECT_EQ(s.has_value(), c.ok) << c.text;
        if (s)
            EXPECT_EQ(s->ToText(), c.expect) << c.text;
        else
            EXPECT_NE(error.find(c.expect), std::string::npos) << c.text << " -> " << error;
    }
}

// A faulty file is dropped as a whole: the one cut short after "fill": 0.5 gives fill=1, not 0.5.
// Each malformed file must cost exactly one warning, and that warning must name ads.json.
TEST(AdsSettings, TheSettingsFileGivesOneLineAndTheDefaultsWhenMalformed) {
    struct Case {
        const char* json;
        const char* expect;  ///< ToText of what is used
        bool warned;
    };
    // The file spells the setting showFail where the option text has show-fail, and settings it
    // leaves out take the same defaults as in the option text.
    const Case cases[] = {
        {R"({"fill": 0.25, "latency": 10})", "fill=0.25,latency=10,show-fail=0,consent=required", false},
        {R"({"off": true})", "off", false},
        {R"({"consent": "obtained", "showFail": 1})", "fill=1,latency=90,show-fail=1,consent=obtained",
         false},
        {R"({"fill": 2})", "fill=1,latency=90,show-fail=0,consent=required", true},
        {R"({"fill": 1, "fill": 0})", "fill=1,latency=90,show-fail=0,consent=required",
         true},  // duplicate key
        {R"({"latency": "fast"})", "fill=1,latency=90,show-fail=0,consent=required", true},
        {R"({"volume": 3})", "fill=1,latency=90,show-fail=0,consent=required", true},
        {R"([1, 2])", "fill=1,latency=90,show-fail=0,consent=required", true},
        {"{\"fill\": 0.5", "fill=1,latency=90,show-fail=0,consent=required", true},  // cut short
    };
    for (const Case& c : cases) {
        // Each case gets its own harness, so the warnings counted below belong to this file alone.
        sling::test::Harness h(sling::test::InMemoryPrefs());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the settings are read back.
        std::ofstream(h.dataDir() + "/ads.json") << c.json;
        const AdsSettings s = SettingsFromDataDir(h.dataDir());
        EXPECT_EQ(s.ToText(), c.expect) << c.json;
        const auto warnings = h.Lines(LogLevel::Warning);
        EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u) << c.json << "\n" << h.LogText();
        // EXPECT_EQ lets the test go on after a wrong count, so the list is checked before its
        // first element is used.
        if (c.warned && !warnings.empty()) {
            EXPECT_NE(warnings[0].find("ads.json"), std::string::npos);
        }
    }
    // A data directory without ads.json is a normal state: the same defaults as for a malformed
    // file, but no warning.
    sling::test::Harness none(sling::test::InMemoryPrefs());
    EXPECT_EQ(SettingsFromDataDir(none.dataDir()).ToText(), "fill=1,latency=90,show-fail=0,consent=required");
    EXPECT_TRUE(none.Lines(LogLevel::Warning).empty());
}

// Every test starts with its own harness and an empty scene, sets the current service up through
// Service, and then steps frames by hand, since the answers to loads come with the frames.
class AdsServiceTest : public sling::test::HarnessTest {
protected:
    AdsServiceTest() : HarnessTest(sling::test::InMemoryPrefs()) { h.NewScene(); }

    // Text that does not parse is recorded as a test failure and the defaults are used in its
    // place, so the caller still gets a usable service. It may be called again within a test to
    // change the settings.
    AdsService& Service(const std::string& settings) {
        std::string error;
        auto s = AdsSettings::Parse(settings, error);
        EXPECT_TRUE(s) << error;
        AdsService::Current()->Configure(s.value_or(AdsSettings()));
        return *AdsService::Current();
    }

    /// The frame (counted from 1 after the call) in which `event` was heard; 0 when never in `limit`.
    template <class Ad>
    static int FrameHeard(sling::test::Harness& h, Ad& ad, int limit, bool& filled) {
        // The handlers read frame by reference, so heard takes the number of the frame being
        // stepped. With latency 2, frame 1 passes silently, frame 2 sets heard to 2 and the loop
        // ends. An answer inside LoadAd would find frame still 0 and so come back as 0, which the
        // callers treat as wrong.
        int frame = 0, heard = 0;
        ad.OnAdLoaded += [&](AdObject*, const EventArgs*) {
            heard = frame;
            filled = true;
        };
        ad.OnAdFailedToLoad += [&](AdObject*, const AdFailedToLoadEventArgs*) {
            heard = frame;
            filled = false;
        };
        // Both handlers are attached before the load starts, so neither answer can be missed.
        ad.LoadAd(AdRequest::Builder().Build());
        for (frame = 1; frame <= limit && heard == 0; ++frame) h.Frame();
        return heard;
    }
};

TEST_F(AdsServiceTest, ALoadAnswersAfterItsLatencyInFramesNeverInsideTheCall) {
    for (int latency : {1, 2, 5, 90}) {
        Service("fill=1,latency=" + std::to_string(latency));
        auto ad = InterstitialAd::Create("unit");
        // The handler gets a plain pointer, because a shared one stored in the ad's own event
        // would keep the ad alive through itself.
        InterstitialAd* raw = ad.get();
        bool filled = false, loadedInHandler = false;
        ad->OnAdLoaded +=
            [&loadedInHandler, raw](AdObject*, const EventArgs*) { loadedInHandler = raw->IsLoaded(); };
        // The limit of 200 frames lies well above the longest latency tried, 90, so a late answer
        // shows up as a wrong number rather than as 0.
        EXPECT_EQ(FrameHeard(h, *ad, 200, filled), latency) << "latency " << latency;
        EXPECT_TRUE(filled);
        EXPECT_TRUE(loadedInHandler);  // the state changed before the event was raised
    }
    // Latency 0 still waits for the next frame.
    Service("latency=0");
    auto ad = RewardedAd::Create("unit");
    bool filled = false;
    EXPECT_EQ(FrameHeard(h, *ad, 10, filled), 1);
}

TEST_F(AdsServiceTest, FillDecidesAndEveryLoadFailsWhenOffOrWithoutAnId) {
    struct Case {
        const char* settings;
        const char* unit;
        bool filled;
        const char* message;
    };
    const Case cases[] = {
        {"fill=1,latency=1", "unit", true, ""},
        {"fill=0,latency=1", "unit", false, "Code: 3, Message: No fill."},
        {"off", "unit", false, "Code: 3, Message: No fill: ads are off."},
        {"fill=1,latency=1", "", false, "Code: 1, Message: Invalid request: the ad unit id is empty."},
    };
    for (const Case& c : cases) {
        Service(c.settings);
        auto banner = BannerView::Create(c.unit, AdSize::Banner(), AdPosition::Top);
        std::string text;
        banner->OnAdFailedToLoad +=
            [&](AdObject*, const AdFailedToLoadEventArgs* a) { text = a->ToString(); };
        bool filled = false;
        // filled starts out false, so without this check an ad that never answered would pass for
        // a failed load.
        EXPECT_GT(FrameHeard(h, *banner, 10, filled), 0) << c.settings;
        EXPECT_EQ(filled, c.filled) << c.settings;
        EXPECT_EQ(text, c.message) << c.settings;
    }
}

// Two things are checked at once: the share of filled loads follows the rate, and the game's
// random sequence is the same whether or not ads are loaded.
TEST_F(AdsServiceTest, FillFollowsItsRateFromAGeneratorOfItsOwn) {
    Service("fill=0.3,latency=1");
    Random::InitState(77);
    // The expected value is the second draw after seeding with 77, worked out before any ad
    // exists.
    const uint32_t gameNext = [] {
        Random::InitState(77);
        Random::NextUInt();
        return Random::NextUInt();
    }();
    // The generator is put back to just after its first draw. If the 400 loads take nothing from
    // it, the next draw at the end of the test is gameNext; a single draw by the ads would shift
    // the sequence.
    Random::InitState(77);
    Random::NextUInt();
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    for (int i = 0; i < 400; ++i) {
        ads.push_back(InterstitialAd::Create("unit"));
        ads.back()->LoadAd(AdRequest::Builder().Build());
    }
    h.Frames(2);
    int loaded = 0;
    for (auto& ad : ads) loaded += ad->IsLoaded() ? 1 : 0;
    // The tolerance accepts roughly 92 to 148 filled loads out of 400. That is about three
    // standard deviations (0.023 each) either side of 0.3, wide enough for chance but not for a
    // wrong rate.
    EXPECT_NEAR(loaded / 400.0, 0.3, 0.07);
    EXPECT_EQ(Random::NextUInt(), gameNext);  // the game's generator drew nothing for the ads
}

// This is a plain TEST because each pattern needs a harness built with its own seed, which the
// fixture does not offer.
TEST(AdsServiceSeed, TheSameSeedDrawsTheSameFillsAndAnotherSeedOthers) {
    auto pattern = [](uint64_t seed) {
        sling::test::HarnessOptions o = sling::test::InMemoryPrefs();
        o.seed = seed;
        sling::test::Harness run(o);
        run.NewScene();
        std::string error;
        AdsService::Current()->Configure(*AdsSettings::Parse("fill=0.5,latency=1", error));
        std::vector<std::shared_ptr<RewardedAd>> ads;
        // The order of the loads matters: character i of the result is the outcome of ad i. With
        // 64 even draws, two unrelated seeds would agree by chance only once in 2^64.
        for (int i = 0; i < 64; ++i) {
            ads.push_back(RewardedAd::Create("unit"));
            ads.back()->LoadAd(AdRequest::Builder().Build());
        }
        run.Frames(2);
        std::string bits;
        for (auto& ad : ads) bits += ad->IsLoaded() ? '1' : '0';
        return bits;
    };
    EXPECT_EQ(pattern(12345), pattern(12345));
    EXPECT_NE(pattern(12345), pattern(999));
}

TEST_F(AdsServiceTest, ADestroyedAdReportsNothingAndADroppedOneStillDoes) {
    Service("fill=1,latency=3");
    // The counters live outside the block because the handlers refer to them after the ads' owners
    // are gone.
    int destroyedHeard = 0, droppedHeard = 0;
    {
        auto destroyed = InterstitialAd::Create("unit");
        destroyed->OnAdLoaded += [&](AdObject*, const EventArgs*) { ++destroyedHeard; };
        destroyed->LoadAd(AdRequest::Builder().Build());
        // Destroy comes while the load is still pending, and the answer due three frames later
        // must then not be raised.
        destroyed->Destroy();
        auto dropped = RewardedAd::Create("unit");
        dropped->OnAdLoaded += [&](AdObject*, const EventArgs*) { ++droppedHeard; };
        dropped->LoadAd(AdRequest::Builder().Build());
    }  // nobody holds either any more
    // Five frames go past the latency of 3, so the dropped ad has had time to answer and the
    // destroyed one time to stay silent.
    h.Frames(5);
    EXPECT_EQ(destroyedHeard, 0);
    EXPECT_EQ(droppedHeard, 1);
}

/// Counts the game's frames and hears the app-pause notices.
class GameClock : public ScriptBehaviour {
    SLING_TYPE(GameClock, ScriptBehaviour)
public:
    int updates = 0, fixedSteps = 0;
    // The two lists run in parallel: entry i of suspendedAtPause is what gameSuspended() said
    // while notice i was being delivered.
    std::vector<bool> pauses, suspendedAtPause;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedSteps; }
    void OnApplicationPause(bool paused) override {
        pauses.push_back(paused);
        // The state has to be read inside the notice; after Show has returned, a test could no
        // longer tell which of the two came first.
        suspendedAtPause.push_back(Runtime::Current().gameSuspended());
    }
};

TEST_F(AdsServiceTest, AFullScreenAdHoldsTheGameStillUntilItCloses) {
    AdsService& s = Service("fill=1,latency=1");
    auto* clock = GameObject::Create("Clock")->AddComponent<GameClock>();
    h.Frames(2);
    auto ad = InterstitialAd::Create("unit");
    int opened = 0, closed = 0, paid = 0;
    ad->OnAdOpening += [&](AdObject*, const EventArgs*) { ++opened; };
    ad->OnAdClosed += [&](AdObject*, const EventArgs*) { ++closed; };
    ad->OnPaidEvent += [&](AdObject*, const AdValueEventArgs* v) { paid += v ? 1 : 0; };
    ad->LoadAd(AdRequest::Builder().Build());
    h.Frames(2);
    ASSERT_TRUE(ad->IsLoaded());
    // The baselines are taken with no frame between them and Show, so the comparisons below can be
    // exact, even for the time.
    const int updatesBefore = clock->updates, stepsBefore = clock->fixedSteps;
    const double timeBefore = Time::time();

    ad->Show();
    EXPECT_EQ(s.onScreen(), OnScreen::Interstitial);
    EXPECT_TRUE(h.rt().gameSuspended());
    EXPECT_TRUE(Platform::isApplicationPaused());
    // No frame has been stepped since Show, so the notice must have arrived inside that call.
    EXPECT_EQ(clock->pauses, std::vector<bool>{true});
    // The cover is known as the pause arrives, so the pause is told from the player leaving.
    EXPECT_EQ(clock->suspendedAtPause, std::vector<bool>{true});
    EXPECT_FALSE(ad->IsLoaded());  // shown once per load
    // The harness keeps stepping frames while the game is held. They reach the ad, whose countdown
    // drops by one each frame, but not the game's updates, fixed steps or clock.
    h.Frames(120);
    EXPECT_EQ(clock->updates, updatesBefore);
    EXPECT_EQ(clock->fixedSteps, stepsBefore);
    EXPECT_EQ(Time::time(), timeBefore);
    EXPECT_EQ(opened, 1);  // the callbacks still come while the game is held
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(s.countdownFrames(), AdsService::kInterstitialFrames - 120);
    ASSERT_NE(s.overlay(), nullptr);

    EXPECT_TRUE(s.Close());
    EXPECT_FALSE(h.rt().gameSuspended());
    // The second notice also arrives inside the call, before the next frame.
    EXPECT_EQ(clock->pauses, (std::vector<bool>{true, false}));
    h.Frames(3);
    // Three frames give exactly three updates: the 120 frames spent under the ad are not made up
    // for afterwards.
    EXPECT_EQ(clock->updates, updatesBefore + 3);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(s.onScreen(), OnScreen::Nothing);
    EXPECT_FALSE(s.Close());  // nothing on screen
}

TEST_F(AdsServiceTest, ARewardedVideoEarnsOnlyAtItsEnd) {
    struct Case {
        const char* how;
        int watched;  ///< frames before the action
        bool earned;
        bool closed, failedToShow;
    };
    // Closing after 60 frames earns nothing, while closing one frame past the full length does, so
    // the video stays on screen after its end until it is closed. Complete earns after only 10
    // frames, and Fail gives neither a reward nor a close event.
    const Case cases[] = {
        {"close", 60, false, true, false},
        {"close", AdsService::kRewardedFrames + 1, true, true, false},  // watched to the end
        {"complete", 10, true, true, false},
        {"fail", 10, false, false, true},
    };
    for (const Case& c : cases) {
        AdsService& s = Service("fill=1,latency=1");
        auto ad = RewardedAd::Create("unit");
        int earned = 0, closed = 0, failed = 0;
        ad->OnUserEarnedReward += [&](AdObject*, const Reward*) { ++earned; };
        ad->OnAdClosed += [&](AdObject*, const EventArgs*) { ++closed; };
        ad->OnAdFailedToShow += [&](AdObject*, const AdErrorEventArgs*) { ++failed; };
        ad->LoadAd(AdRequest::Builder().Build());
        h.Frames(2);
        ad->Show();
        h.Frames(c.watched);
        const std::string how = c.how;
        // Exactly one of the three actions runs, and each must return true because an ad is on
        // screen.
        EXPECT_TRUE(how == "close" ? s.Close() : how == "complete" ? s.Complete() : s.Fail()) << how;
        h.Frames(2);
        EXPECT_EQ(earned, c.earned ? 1 : 0) << c.how << " after " << c.watched;
        EXPECT_EQ(closed, c.closed ? 1 : 0) << c.how;
        EXPECT_EQ(failed, c.failedToShow ? 1 : 0) << c.how;
        // However the video ends, a failure included, the game must be released; otherwise the
        // next case would start with it held.
        EXPECT_FALSE(h.rt().gameSuspended());
    }
}

TEST_F(AdsServiceTest, ShowFailuresFollowTheSettingAndAnUnloadedVideoFailsToShow) {
    AdsService& s = Service("fill=1,latency=1,show-fail=1");
    auto ad = RewardedAd::Create("unit");
    std::vector<std::string> failures;
    ad->OnAdFailedToShow +=
        [&](AdObject*, const AdErrorEventArgs* a) { failures.push_back(a->error.message); };
    // Showing too early reports a failure of its own and does not spoil the ad: the load that
    // follows still goes ahead.
    ad->Show();  // nothing loaded yet
    ad->LoadAd(AdRequest::Builder().Build());
    h.Frames(2);
    ad->Show();
    EXPECT_EQ(s.onScreen(), OnScreen::Nothing);
    h.Frames(2);
    // Comparing the whole list fixes the order and the number of reports: one for each Show, with
    // a different message for each cause.
    EXPECT_EQ(failures, (std::vector<std::string>{"The ad has not loaded.", "The ad could not be shown."}));
    EXPECT_FALSE(h.rt().gameSuspended());
}

TEST_F(AdsServiceTest, BannersShowAtTheirSizesOnceLoadedAndPayOncePerLoad) {
    AdsService& s = Service("fill=1,latency=2");
    auto top = BannerView::Create("top", AdSize::Banner(), AdPosition::Top);
    auto bottom = BannerView::Create("bottom", AdSize::MediumRectangle(), AdPosition::Bottom);
    std::vector<int64_t> paid;
    // Both banners report into the same list, so its size counts the paid events of the two
    // together.
    for (auto* b : {top.get(), bottom.get()})
        b->OnPaidEvent += [&](AdObject*, const AdValueEventArgs* v) {
            paid.push_back(v->adValue.value);
            EXPECT_EQ(v->adValue.currencyCode, "USD");
        };
    top->LoadAd(AdRequest::Builder().Build());
    bottom->LoadAd(AdRequest::Builder().Build());
    // Hiding before the load answers must hold once the ad arrives, so after three frames only the
    // top banner is visible, recognised by its 320 x 50 size.
    bottom->Hide();
    EXPECT_TRUE(s.visibleBanners().empty());  // not loaded yet
    h.Frames(3);
    ASSERT_EQ(s.visibleBanners().size(), 1u);
    EXPECT_EQ(s.visibleBanners()[0]->size().width, 320);
    EXPECT_EQ(s.visibleBanners()[0]->size().height, 50);
    // Show needs no second LoadAd: the banner loaded while it was hidden.
    bottom->Show();
    h.Frames(3);
    EXPECT_EQ(s.visibleBanners().size(), 2u);
    EXPECT_EQ(paid.size(), 2u);
    top->Hide();
    top->Show();
    h.Frames(3);
    EXPECT_EQ(paid.size(), 2u);  // the same load shown again is no new impression
    for (int64_t v : paid) EXPECT_GT(v, 0);
    ASSERT_NE(s.overlay(), nullptr);
    top->Destroy();
    h.Frames(1);
    EXPECT_EQ(s.visibleBanners().size(), 1u);
}

TEST_F(AdsServiceTest, NothingIsBuiltOnTheScreenWhileTheAdsAreOff) {
    AdsService& s = Service("off");
    auto top = BannerView::Create("top", AdSize::Banner(), AdPosition::Top);
    top->LoadAd(AdRequest::Builder().Build());
    auto video = RewardedAd::Create("unit");
    video->LoadAd(AdRequest::Builder().Build());
    h.Frames(5);
    // The load cannot have filled while the ads are off, so this Show must neither open a video
    // nor cause the overlay to be built.
    video->Show();
    h.Frames(2);
    EXPECT_EQ(s.overlay(), nullptr);
    EXPECT_EQ(s.onScreen(), OnScreen::Nothing);
}

}  // namespace
