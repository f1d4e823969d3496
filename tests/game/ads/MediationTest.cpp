// The ad manager, the consent script and the second network over the local ads service: the
// consent flow for each status (the form back after each dismissal while "Required"), the SDK start
// chain and its adapter lines, each placement's load, fill, failure and replacement rules, the paid
// impressions, the game held under a full-screen ad, and the second network's start, replaced
// component and load-failure line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdsService.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "game/GameTypes.h"
#include "game/ads/GDPRScript.h"
#include "game/ads/MediationManager.h"
#include "game/ads/VeltoInitialize.h"
#include "support/Harness.h"
#include "support/RecordedEvents.h"

namespace {

using namespace sling;
using namespace sling::ads;

// Common set-up for tests that need one ads service and one manager. A test configures the
// service, creates the components, triggers a request and then runs frames, because the answers
// arrive only after the latency given in the settings. Tests that need a new harness for each case
// use plain TEST instead.
class MediationTest : public sling::test::HarnessTest {
protected:
    MediationTest() : HarnessTest(sling::test::InMemoryPrefs()) {
        RegisterGameTypes();
        h.NewScene("mainmenu");
    }

    // Parses the settings text and applies it to the current service. Text that does not parse
    // fails the test, but the default settings are then used, so the empty result is never
    // dereferenced and the test can run on to its other checks.
    AdsService& Ads(const std::string& settings) {
        std::string error;
        auto s = AdsSettings::Parse(settings, error);
        EXPECT_TRUE(s) << error;
        AdsService::Current()->Configure(s.value_or(AdsSettings()));
        return *AdsService::Current();
    }

    // Sets the placement ids and requests nothing. The loads come later, from a direct request or
    // show call, from AdsInitilize, or from the consent script when a test adds one with
    // Consent().
    MediationManager* Manager() {
        auto* m = GameObject::Create("MediationManager")->AddComponent<MediationManager>();
        m->banner_Id_0 = "top";
        m->nativeBanner_Id_0 = "bottom";
        m->interstitial_Id_0 = "interstitial";
        m->rewardedVideo_Id = "rewarded";
        return m;
    }

    GDPRScript* Consent() { return GameObject::Create("GDPRScript")->AddComponent<GDPRScript>(); }

    // The component wakes inside the last SetActive call, so the shared instance and the chosen
    // game id can be checked as soon as this returns, without running a frame.
    VeltoInitialize* Velto(const std::string& name = "Velto") {
        auto* g = GameObject::Create(name);
        g->SetActive(false);  // its fields are set before it wakes, as a scene file sets them
        auto* v = g->AddComponent<VeltoInitialize>();
        v->_androidGameId = "5512345";
        v->_iOSGameId = "5512344";
        g->SetActive(true);
        return v;
    }

    /// The manager started as the consent step starts it, its placements answered.
    MediationManager* Started(const std::string& settings) {
        Ads(settings);
        MediationManager* m = Manager();
        m->AdsInitilize();
        // Six frames outlast the start chain and the latencies of one or two that callers pass, so
        // each placement has loaded or failed by the time the manager is returned.
        h.Frames(6);
        return m;
    }
};

// ---- consent -------------------------------------------------------------------------------------

TEST(MediationConsent, TheConsentFlowFollowsTheStatus) {
    struct Case {
        const char* settings;
        bool storedObtained;
        ConsentStatus status;
        bool formShown;
    };
    // The first two rows differ only in the stored choice: the same "required" setting shows the
    // form without one and reads as Obtained with one. Turning ads off counts as NotRequired, so
    // no form appears there either.
    const Case cases[] = {
        {"consent=required,latency=1", false, ConsentStatus::Required, true},
        {"consent=required,latency=1", true, ConsentStatus::Obtained, false},  // the player's earlier choice
        {"consent=obtained,latency=1", false, ConsentStatus::Obtained, false},
        {"consent=not-required,latency=1", false, ConsentStatus::NotRequired, false},
        {"off", false, ConsentStatus::NotRequired, false},
    };
    for (const Case& c : cases) {
        // A new harness for each row keeps the stored consent, the status and the form of one row
        // from deciding the outcome of the next.
        sling::test::Harness run(sling::test::InMemoryPrefs());
        RegisterGameTypes();
        run.NewScene();
        // Written before the consent script exists, so its first update already sees the choice.
        // The value 3 is the one that accepting the form stores.
        if (c.storedObtained) Prefs::SetInt(AdsService::kConsentKey, 3);
        std::string error;
        AdsService& s = *AdsService::Current();
        s.Configure(*AdsSettings::Parse(c.settings, error));
        auto* m = GameObject::Create("MediationManager")->AddComponent<MediationManager>();
        m->rewardedVideo_Id = "rewarded";
        auto* gdpr = GameObject::Create("GDPRScript")->AddComponent<GDPRScript>();
        run.Frames(8);
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), c.status) << c.settings;
        EXPECT_EQ(s.onScreen() == OnScreen::ConsentForm, c.formShown) << c.settings;
        // A form is loaded for Obtained as well as for Required, and only Required puts it on the
        // screen. That is why this check differs from the one above: in the second and third rows
        // the form object exists but is not shown.
        EXPECT_EQ(gdpr->_consentForm != nullptr, c.status != ConsentStatus::NotRequired) << c.settings;
        // The SDK start and the placements never wait for the form.
        EXPECT_TRUE(m->rewardedAd != nullptr) << c.settings;
        EXPECT_TRUE(m->bannerView0 && m->nativebannerView0 && m->interstitial0) << c.settings;
        EXPECT_TRUE(run.Errors().empty()) << c.settings << "\n" << run.LogText();
    }
}

// Declining closes the form, which makes the script load another and show it if the status is
// still Required. Accepting also triggers that load, but the status has changed by then, so the
// loop ends with nothing on the screen.
TEST_F(MediationTest, TheFormComesBackAfterEachDismissalWhileRequiredAndAcceptingStoresObtained) {
    AdsService& s = Ads("consent=required,latency=1");
    Manager();
    Consent();
    h.Frames(4);
    // Several rounds are needed to tell a form that keeps coming back from one that is retried a
    // single time.
    for (int dismissal = 0; dismissal < 3; ++dismissal) {
        ASSERT_EQ(s.onScreen(), OnScreen::ConsentForm) << "dismissal " << dismissal;
        EXPECT_TRUE(s.AnswerConsent(false));
        EXPECT_EQ(s.onScreen(), OnScreen::Nothing);
        h.Frames(3);  // dismissed, loaded again, shown again
    }
    ASSERT_EQ(s.onScreen(), OnScreen::ConsentForm);
    EXPECT_FALSE(Prefs::HasKey(AdsService::kConsentKey));  // declining stores nothing
    EXPECT_TRUE(s.AnswerConsent(true));
    // Enough frames for another load and show at a latency of one, so an empty screen means the
    // form was held back and not that it is still on its way.
    h.Frames(5);
    EXPECT_EQ(s.onScreen(), OnScreen::Nothing);  // loaded once more, but no longer "Required"
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
    EXPECT_EQ(Prefs::GetInt(AdsService::kConsentKey), 3);
    // With no form on the screen there is nothing to answer, and the call reports that by
    // returning false.
    EXPECT_FALSE(s.AnswerConsent(true));
}

// Calls the three consent callbacks directly with an error, then lets the real flow go on to fail
// its form. This covers both an error handed to the script and one raised by the service.
TEST_F(MediationTest, ConsentErrorsAreLoggedAsErrorsAndAFailedUpdateStartsNothing) {
    Ads("consent=required,latency=1");
    MediationManager* m = Manager();
    GDPRScript* gdpr = Consent();
    h.Frames(1);  // the update is not answered yet
    FormError error{7, "the consent service is unreachable"};
    h.ClearLog();
    gdpr->OnConsentInfoUpdated(&error);
    gdpr->OnLoadConsentForm(nullptr, &error);
    gdpr->OnShowForm(&error);
    // Each of the three handlers logs the message once and adds no other error, so the list must
    // be exactly three equal lines.
    EXPECT_EQ(h.Errors(), std::vector<std::string>(3, "the consent service is unreachable"));
    EXPECT_EQ(m->bannerView0, nullptr);  // the failed update started no placement
    // Drops the three lines above, so the later check sees only the error of the form that really
    // failed.
    h.ClearLog();
    AdsService::Current()->Fail();  // nothing up: the form of the real update comes later
    h.Frames(4);
    ASSERT_EQ(AdsService::Current()->onScreen(), OnScreen::ConsentForm);
    EXPECT_TRUE(AdsService::Current()->Fail());  // the form itself fails: logged, not shown again
    h.Frames(4);
    EXPECT_EQ(h.Errors(), std::vector<std::string>{"The consent form could not be shown."});
    EXPECT_EQ(AdsService::Current()->onScreen(), OnScreen::Nothing);
}

// ---- starting and requesting ---------------------------------------------------------------------

TEST_F(MediationTest, TheStartLogsEachAdapterAndRequestsTheFourPlacementsHidden) {
    struct Case {
        const char* settings;
        const char* adapterLine;
        int loadedLines, rewardedLoadedLines, failedLines;
    };
    // With fill=1 the banner and the interstitial each log the general loaded line, giving 2, and
    // the video logs its own, giving 1. The native banner logs neither. With fill=0 or with ads
    // off, both loaded counts are 0 and two failures with code 3 appear instead.
    const Case cases[] = {
        {"fill=1,latency=2", "Adapter: LocalTestAds is initialized.", 2, 1, 0},
        {"fill=0,latency=2", "Adapter: LocalTestAds is initialized.", 0, 0, 2},
        {"off", "Adapter: LocalTestAds not ready.", 0, 0, 2},
    };
    for (const Case& c : cases) {
        h.ClearLog();
        MediationManager* m = Started(c.settings);
        EXPECT_TRUE(h.Logged(c.adapterLine)) << c.settings << "\n" << h.LogText();
        // The bare prefix matches every adapter line, so this holds the total at two per start,
        // while the check before it looks for the exact text of one of them.
        EXPECT_EQ(h.CountLogged("Adapter: "), 2) << c.settings;
        EXPECT_EQ(h.CountLogged("HandleAdLoaded event received"), c.loadedLines) << c.settings;
        EXPECT_EQ(h.CountLogged("HandleRewardedAdLoaded event received"), c.rewardedLoadedLines)
            << c.settings;
        EXPECT_EQ(h.CountLogged("HandleFailedToReceiveAd event received with message: Code: 3"),
                  c.failedLines)
            << c.settings;
        ASSERT_TRUE(m->bannerView0 && m->nativebannerView0 && m->interstitial0 && m->rewardedAd);
        EXPECT_EQ(m->bannerView0->size().height, 50);
        EXPECT_EQ(m->bannerView0->position(), AdPosition::Top);
        EXPECT_EQ(m->nativebannerView0->size().width, 300);
        EXPECT_EQ(m->nativebannerView0->position(), AdPosition::Bottom);
        EXPECT_TRUE(AdsService::Current()->visibleBanners().empty()) << c.settings;  // hidden at once
        EXPECT_TRUE(m->CreateAdRequest().keywords().empty() && m->CreateAdRequest().extras().empty());
        // All rows share one scene and one service, so the manager is removed at once and the next
        // row starts with new placements.
        DestroyImmediate(m->gameObject());
    }
}

TEST_F(MediationTest, TheFirstTopBannerIsCreatedHiddenAndTheSecondCallShowsIt) {
    Ads("fill=1,latency=2");
    MediationManager* m = Manager();
    m->ShowTopBanner();
    ASSERT_NE(m->bannerView0, nullptr);
    // Three frames outlast the latency of two, so the banner has been answered. The empty list
    // therefore shows that it is hidden, not that it is still loading.
    h.Frames(3);
    EXPECT_TRUE(AdsService::Current()->visibleBanners().empty());
    m->ShowTopBanner();
    h.Frames(1);
    ASSERT_EQ(AdsService::Current()->visibleBanners().size(), 1u);
    EXPECT_EQ(AdsService::Current()->visibleBanners()[0], m->bannerView0.get());
    m->HideTopBanner();
    EXPECT_TRUE(AdsService::Current()->visibleBanners().empty());

    m->HideNativeBanner();  // none exists: nothing happens
    EXPECT_EQ(m->nativebannerView0, nullptr);
    m->ShowNativeBanner();  // requested, hidden
    h.Frames(3);
    EXPECT_TRUE(AdsService::Current()->visibleBanners().empty());
    m->ShowNativeBanner();
    EXPECT_EQ(AdsService::Current()->visibleBanners().size(), 1u);
}

// Requests every placement twice with no frame in between, so the second request always meets a
// first one that is still loading. The manager destroys the old banners and interstitial, but only
// lets go of the old video.
TEST_F(MediationTest, ReplacedBannersAndInterstitialsAreDestroyedAReplacedVideoOnlyDropped) {
    Ads("fill=1,latency=3");
    MediationManager* m = Manager();
    m->RequestBanner();
    m->RequestNativeBanner();
    m->RequestInterstitial();
    m->RequestAdmobRewarded();
    // These copies keep the first ads alive after the manager replaces them, so their destroyed
    // state can still be read.
    auto banner = m->bannerView0;
    auto native = m->nativebannerView0;
    auto interstitial = m->interstitial0;
    auto rewarded = m->rewardedAd;
    m->RequestBanner();
    m->RequestNativeBanner();
    m->RequestInterstitial();
    m->RequestAdmobRewarded();
    EXPECT_TRUE(banner->destroyed());
    EXPECT_TRUE(native->destroyed());
    EXPECT_TRUE(interstitial->destroyed());
    EXPECT_FALSE(rewarded->destroyed());
    EXPECT_NE(m->rewardedAd, rewarded);
    h.Frames(4);
    // Four general requests were made, two banners and two interstitials, yet two lines are
    // expected: a destroyed ad no longer reports its load. Both videos report, because neither was
    // destroyed.
    EXPECT_EQ(h.CountLogged("HandleAdLoaded event received"), 2);  // only the new banner, interstitial
    EXPECT_EQ(h.CountLogged("HandleRewardedAdLoaded event received"), 2);  // the dropped video still reports
    EXPECT_TRUE(rewarded->IsLoaded());
}

// No frame runs between the paired calls, so with a latency of three nothing can be loaded at the
// second one. Each show call then turns into a new request.
TEST_F(MediationTest, ShowingWhatIsNotLoadedStartsANewLoadAndShowsNothing) {
    AdsService& s = Ads("fill=1,latency=3");
    MediationManager* m = Manager();
    m->ShowAdmobInterstial();  // none exists
    ASSERT_NE(m->interstitial0, nullptr);
    auto first = m->interstitial0;
    m->ShowAdmobInterstial();  // still loading: thrown away, a new load
    EXPECT_TRUE(first->destroyed());
    EXPECT_EQ(s.onScreen(), OnScreen::Nothing);

    m->ShowAdmobRewardedVideo();
    auto video = m->rewardedAd;
    m->ShowAdmobRewardedVideo();  // two calls in a row: two videos, the second in use
    EXPECT_NE(m->rewardedAd, video);
    EXPECT_FALSE(video->destroyed());
    EXPECT_EQ(s.onScreen(), OnScreen::Nothing);
    // Four frames outlast the latency of three, so the replacement interstitial is ready and the
    // same call now shows it.
    h.Frames(4);
    m->ShowAdmobInterstial();
    EXPECT_EQ(s.onScreen(), OnScreen::Interstitial);
}

// Follows the two replacement patterns: the interstitial is replaced once, when it closes, while
// the video is replaced when it opens and again when it closes.
TEST_F(MediationTest, TheInterstitialIsReplacedWhenItClosesAndTheVideoReloadsAtEachTurn) {
    AdsService& s = Ads("fill=1,latency=2");
    MediationManager* m = Manager();
    m->RequestInterstitial();
    m->RequestAdmobRewarded();
    h.Frames(3);
    auto shown = m->interstitial0;
    m->ShowAdmobInterstial();
    h.Frames(2);
    EXPECT_TRUE(h.Logged("HandleAdOpened event received"));
    EXPECT_TRUE(s.Close());
    h.Frames(2);
    EXPECT_TRUE(h.Logged("HandleAdClosed event received"));
    EXPECT_NE(m->interstitial0, shown);
    EXPECT_TRUE(shown->destroyed());

    auto video = m->rewardedAd;
    m->ShowAdmobRewardedVideo();
    h.Frames(2);
    EXPECT_TRUE(h.Logged("HandleRewardedAdOpening event received"));
    auto afterOpening = m->rewardedAd;
    EXPECT_NE(afterOpening, video);  // the next one loads while this one plays
    EXPECT_TRUE(s.Close());
    h.Frames(2);
    EXPECT_TRUE(h.Logged("HandleRewardedAdClosed event received"));
    // The video requested at opening is itself replaced at closing, so one showing uses up two
    // requests.
    EXPECT_NE(m->rewardedAd, afterOpening);
    EXPECT_FALSE(h.Logged("completedvideo"));  // closed early: no reward

    // Lets the video requested at the last close finish loading. Without these frames the show
    // call could meet an unloaded ad and put nothing on the screen to fail.
    h.Frames(3);
    m->ShowAdmobRewardedVideo();
    h.Frames(1);
    EXPECT_TRUE(s.Fail());
    h.Frames(2);
    EXPECT_TRUE(
        h.Logged("HandleRewardedAdFailedToShow event received with message: The ad failed while showing."));
}

// The hold on the game follows the ad's time on the screen, not the reward. It starts inside the
// show call, lasts past the moment the reward is earned, and ends inside Close without waiting for
// a frame.
TEST_F(MediationTest, AFullScreenAdPausesTheGameAndAVideoWatchedToItsEndRewards) {
    AdsService& s = Ads("fill=1,latency=2");
    MediationManager* m = Manager();
    m->RequestAdmobRewarded();
    h.Frames(3);
    m->ShowAdmobRewardedVideo();
    EXPECT_TRUE(h.rt().gameSuspended());
    // Runs two frames past the video's length so the reward has been handed out. Frames still
    // advance the ad while the game itself is suspended.
    h.Frames(AdsService::kRewardedFrames + 2);
    EXPECT_EQ(h.CountLogged("completedvideo"), 1);  // earned at the end, before the close
    EXPECT_TRUE(h.rt().gameSuspended());
    EXPECT_TRUE(s.Close());
    EXPECT_FALSE(h.rt().gameSuspended());
    h.Frames(2);
    // Closing after the reward must not grant it a second time.
    EXPECT_EQ(h.CountLogged("completedvideo"), 1);
}

// ---- paid impressions ----------------------------------------------------------------------------

TEST_F(MediationTest, EachPaidImpressionIsLoggedInUSDWithItsMicroUnits) {
    MediationManager* m = Manager();
    struct Case {
        void (MediationManager::*handler)(MediationManager::Sender*, const AdValueEventArgs*);
        const char* format;
    };
    const Case cases[] = {
        {&MediationManager::BannerView0_OnPaidEvent, "bannerAd"},
        {&MediationManager::NativebannerView0_OnPaidEvent, "NativeBanner"},
        {&MediationManager::Interstitial0_OnPaidEvent, "interstitial"},
        {&MediationManager::RewardedAd_OnPaidEvent, "RewardedAd"},
    };
    for (const Case& c : cases) {
        // Events from earlier rows stay recorded, so each row is measured against the count before
        // it. Two calls are made and one new event is expected, because the call with null
        // arguments adds none.
        const size_t before = test::RecordedEventTexts(h.dataDir()).size();
        AdValueEventArgs paid;
        paid.adValue.value = 5'000'000'123;  // past 32 bits
        paid.adValue.currencyCode = "EUR";   // still recorded as USD, unconverted
        (m->*c.handler)(nullptr, &paid);
        (m->*c.handler)(nullptr, nullptr);  // an event without arguments records nothing
        const auto texts = test::RecordedEventTexts(h.dataDir());
        ASSERT_EQ(texts.size(), before + 1) << c.format;
        EXPECT_EQ(texts.back(),
                  std::string("logger ad_impression ad_platform=\"localtestads\" ad_format=\"") + c.format +
                      "\" currency=\"USD\" value=5000000123");
    }
}

// Here the service raises the paid events itself, so the link from each placement to its handler
// is tested, which the direct calls in the previous test cannot show.
TEST_F(MediationTest, TheServicesPaidEventsReachTheLoggerForEachPlacementShown) {
    AdsService& s = Ads("fill=1,latency=1");
    MediationManager* m = Started("fill=1,latency=1");
    h.ClearLog();
    m->ShowTopBanner();
    m->ShowNativeBanner();
    // The banners stay up while the full-screen ads follow one another. The interstitial has to be
    // closed before the video is asked for, as each takes the whole screen.
    h.Frames(3);
    m->ShowAdmobInterstial();
    h.Frames(2);
    s.Close();
    h.Frames(3);
    m->ShowAdmobRewardedVideo();
    h.Frames(2);
    s.Close();
    const auto texts = test::RecordedEventTexts(h.dataDir());
    for (const char* format : {"bannerAd", "NativeBanner", "interstitial", "RewardedAd"}) {
        // The searched text stops at "value=", because the amount is set by the service and only
        // the format and the currency are fixed here.
        const std::string paid = std::string("ad_format=\"") + format + "\" currency=\"USD\" value=";
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.find(paid) != std::string::npos;
        })) << format;
    }
}

// ---- the second network --------------------------------------------------------------------------

TEST_F(MediationTest, TheSecondNetworkStartsOnceAndANewComponentReplacesTheOld) {
    Ads("fill=1,latency=2");
    VeltoInitialize* first = Velto("First");
    EXPECT_EQ(VeltoInitialize::instance.Get(), first);
    // Of the two ids set by the helper, the one ending in 5 is the Android id, so this shows which
    // field the component picked.
    EXPECT_EQ(first->_gameId, "5512345");
    h.Frames(2);
    EXPECT_EQ(h.CountLogged("Video network initialization complete."), 1);
    // Taken before the second component wakes, because the first pointer must not be used once its
    // component has been removed. The object outlives it and can still be asked what it holds.
    GameObject* firstObject = first->gameObject();
    VeltoInitialize* second = Velto("Second");
    h.Frames(1);
    EXPECT_EQ(VeltoInitialize::instance.Get(), second);
    EXPECT_EQ(firstObject->GetComponent<VeltoInitialize>(), nullptr);  // only the component went
    EXPECT_TRUE(h.Logged("Advertisement is Initialized"));
    EXPECT_EQ(h.CountLogged("Video network initialization complete."), 1);
}

TEST(SecondNetwork, TheSecondNetworkLogsEveryFailureInOneLine) {
    struct Case {
        const char* settings;
        const char* gameId;
        const char* startLine;
        const char* loadLine;
    };
    // Start and load fail separately. With fill=0 the start succeeds and only the load fails. With
    // ads off both fail, and the load still reports NO_FILL. An empty id fails the start as
    // INVALID_ARGUMENT and the load as INITIALIZE_FAILED. The last row succeeds at both.
    const Case cases[] = {
        {"fill=0,latency=2", "5512345", "Video network initialization complete.",
         "Error showing Ad Unit rewardedVideo: NO_FILL - No fill."},
        {"off", "5512345", "Video network Initialization Failed: INTERNAL_ERROR - Ads are off.",
         "Error showing Ad Unit rewardedVideo: NO_FILL - Ads are off."},
        {"fill=1,latency=2", "",
         "Video network Initialization Failed: INVALID_ARGUMENT - The game id is empty.",
         "Error showing Ad Unit rewardedVideo: INITIALIZE_FAILED - The network is not initialised."},
        {"fill=1,latency=2", "5512345", "Video network initialization complete.",
         "OnAdsAdLoaded: rewardedVideo"},
    };
    for (const Case& c : cases) {
        sling::test::Harness run(sling::test::InMemoryPrefs());
        RegisterGameTypes();
        run.NewScene();
        std::string error;
        AdsService::Current()->Configure(*AdsSettings::Parse(c.settings, error));
        auto* g = GameObject::Create("Velto");
        // The id has to be in place before the component wakes, since waking starts the network.
        // Otherwise every row would start with an empty id.
        g->SetActive(false);
        auto* v = g->AddComponent<VeltoInitialize>();
        v->_androidGameId = c.gameId;
        g->SetActive(true);
        run.Frames(2);
        EXPECT_TRUE(run.Logged(c.startLine)) << c.settings << "\n" << run.LogText();
        // Called whether or not the start succeeded, because the rows with a failed start also
        // expect a load line.
        v->LoadRewardedAd();
        run.Frames(4);
        EXPECT_TRUE(run.Logged(c.loadLine)) << c.settings << "\n" << run.LogText();
    }
}

// Covers the second network absent, present and then destroyed with loads still pending. The
// manager must keep working in each state.
TEST_F(MediationTest, AVideoAskedForAsksTheSecondNetworkOnlyWhereOneIsAndNeverADeadListener) {
    Ads("fill=1,latency=2");
    MediationManager* m = Manager();
    m->ShowAdmobRewardedVideo();  // no second network here: only the first asked
    ASSERT_NE(m->rewardedAd, nullptr);
    VeltoInitialize* v = Velto();
    h.Frames(2);
    m->ShowAdmobRewardedVideo();
    m->ShowAdmobRewardedVideo();
    // No frame has run since the two calls, so both loads are still unanswered. This makes sure
    // the listener is destroyed before any answer arrives.
    EXPECT_EQ(VideoNetwork::LoadedCount(VeltoInitialize::kRewardedPlacement), 0);
    DestroyImmediate(v->gameObject());  // its scene goes before the loads answer
    h.Frames(4);
    EXPECT_EQ(h.CountLogged("OnAdsAdLoaded"), 0);
    // Four frames outlast the latency of two, so the answers were due by now. A count of zero with
    // no loaded line shows that they did not reach the destroyed listener or count as ready
    // videos.
    EXPECT_EQ(VideoNetwork::LoadedCount(VeltoInitialize::kRewardedPlacement), 0);
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
    m->ShowAdmobRewardedVideo();  // the instance reads null now: only the first network asked
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
}

}  // namespace
