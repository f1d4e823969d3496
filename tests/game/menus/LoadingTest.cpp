// The loading screen: the bar grows by the load's progress times the frame time from the fill the
// scene gives it and jumps to full once it passes 0.8; the version text; the "backMusic" switch of
// the loader's own sound; the top banner; and the committed screen leading into the gameplay scene.
#include <string>
#include <vector>

#include "engine/ads/AdsService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Prefs.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/loadingscene.h"
#include "game/progress/Keys.h"
#include "tests/game/menus/MenuTest.h"

using namespace sling;

namespace {

class LoadingTest : public test::MenuTest {
protected:
    ~LoadingTest() override { Platform::SetVersion(""); }

    /// A loading screen for `target` with a bar of the given fill and a loader sound on or off.
    bool Open(const std::string& target, float fill, bool soundOn = true) {
        std::string scene = R"({"objects": [
            {"name": "Ads", "components": [{"type": "MediationManager"}]},
            {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
              {"name": "Panel", "children": [
                {"name": "Bar", "components": [{"type": "RectTransform"},
                  {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": )" +
                            std::to_string(fill) + R"(}]},
                {"name": "Version", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]},
            {"name": "Loader", "components": [
              {"type": "AudioSource", "enabled": )" +
                            (soundOn ? "true" : "false") + R"(},
              {"type": "loadingscene", "loadobj": "Canvas/Panel", "levelName": ")" +
                            target + R"(", "loadingBarFiller": "Canvas/Panel/Bar",
               "versionNum": "Canvas/Panel/Version#Text"}]}]})";
        return h.OpenSceneText(scene, "loading");
    }
};

TEST_F(LoadingTest, TheBarGrowsWithTheLoadAndJumpsToFullPastFourFifths) {
    struct Case {
        float fill;
        bool jumps;
    } cases[] = {{0.0f, false}, {0.5f, false}, {0.79f, true}, {0.8f, true}, {0.81f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        ASSERT_TRUE(Open("modes", c.fill)) << h.lastError();
        Ref<Image> bar(&Get<Image>("Canvas/Panel/Bar"));
        std::vector<float> fills{bar->fillAmount()};
        for (int frame = 0; frame < 10 && bar; ++frame) {
            h.Frame();
            if (bar) fills.push_back(bar->fillAmount());
        }
        ASSERT_EQ(sceneName(), "modes") << "the load ends in its scene";
        ASSERT_GE(fills.size(), 3u);
        for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]) << "never reset";
        if (c.jumps) {
            EXPECT_EQ(fills.back(), 1.0f);
            // The first fill above 0.8 is already full: no value between 0.8 and 1 is ever shown.
            for (float f : fills) EXPECT_TRUE(f <= 0.8f || f == 1.0f) << f;
        } else {
            EXPECT_GT(fills.back(), c.fill) << "it grows with the load's progress";
            EXPECT_LT(fills.back(), 0.8f);
        }
    }
    // A fill of 0.79 grows first without jumping (the load has not reported much yet), then jumps.
    ASSERT_TRUE(Open("modes", 0.79f));
    Image& bar = Get<Image>("Canvas/Panel/Bar");
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.79f);
    h.Frame();
    EXPECT_GT(bar.fillAmount(), 0.79f);
    EXPECT_LE(bar.fillAmount(), 0.8f);
    h.Frame();
    EXPECT_EQ(bar.fillAmount(), 1.0f);
}

TEST_F(LoadingTest, ShowsTheVersionAndAsksForTheTopBannerWhenCreated) {
    for (const char* version : {"", "2.4.1"}) {
        SCOPED_TRACE(version);
        Platform::SetVersion(version);
        h.ClearLog();
        const ads::AdsService::Requests before = ads::AdsService::Current()->requests();
        ASSERT_TRUE(Open("modes", 0.1f)) << h.lastError();
        EXPECT_EQ(Get<Text>("Canvas/Panel/Version").text, version);
        // The first screen of a run creates the top banner (hidden); the next shows it.
        const ads::AdsService::Requests& after = ads::AdsService::Current()->requests();
        EXPECT_EQ(after.topBannerLoads - before.topBannerLoads + after.topBannerShows - before.topBannerShows,
                  1);
    }
}

TEST_F(LoadingTest, BackMusicSwitchesTheLoadersSoundOnlyForZeroAndOne) {
    struct Case {
        const char* value;  ///< the stored "backMusic" (an int), or none
        bool authored, on;
    } cases[] = {
        {nullptr, true, true}, {nullptr, false, false}, {"0", true, false},   {"1", false, true},
        {"5", true, true},     {"5", false, false},     {"-1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value ? c.value : "none") +
                     (c.authored ? ", authored on" : ", authored off"));
        Prefs::DeleteKey(Keys::backMusic);
        if (c.value) Prefs::SetInt(Keys::backMusic, std::stoi(c.value));
        ASSERT_TRUE(Open("nowhere", 0.1f, c.authored)) << h.lastError();
        EXPECT_EQ(Get<AudioSource>("Loader").enabled(), c.on);
    }
    // A value of another type is no 0 and no 1 either.
    Prefs::SetFloat(Keys::backMusic, 0.0f);
    ASSERT_TRUE(Open("nowhere", 0.1f, true)) << h.lastError();
    EXPECT_TRUE(Get<AudioSource>("Loader").enabled());
}

TEST_F(LoadingTest, ASceneThatIsNotThereIsSaidOnceAndTheScreenStays) {
    ASSERT_TRUE(Open("nowhere", 0.3f)) << h.lastError();
    h.Frames(5);
    EXPECT_EQ(sceneName(), "loading");
    EXPECT_EQ(Get<Image>("Canvas/Panel/Bar").fillAmount(), 0.3f);
    EXPECT_EQ(h.CountLogged("nowhere"), 1) << h.LogText();
}

TEST_F(LoadingTest, TheLoadingScreenLeadsIntoTheGameplayScene) {
    ASSERT_TRUE(h.OpenScene("loading")) << h.lastError();
    EXPECT_EQ(Get<loadingscene>("Loader").levelName, "mainscene");
    for (int frame = 0; frame < 30 && sceneName() == "loading"; ++frame) h.Frame();
    EXPECT_EQ(sceneName(), "mainscene");
}

}  // namespace
