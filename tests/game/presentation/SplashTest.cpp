// The splash: its entries one after the other while the main menu loads held back, a tap moving on
// to the next entry, the fade to black that lets the loaded scene in, the skip control revealed after
// its seconds, a movie panel's fade, the panels' sounds, a next scene that is not in the build; and
// the entry scene the game starts with, watched to the end and tapped through.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/GameTypes.h"
#include "game/presentation/USplash.h"
#include "game/presentation/USplashScreen.h"
#include "game/progress/Keys.h"
#include "support/Harness.h"

using namespace sling;

namespace {

/// A panel with the splash's own show and hide clips (0.5 s and 0.4 s); a movie panel starts shown.
std::string Panel(const std::string& name, const std::string& type = "Animation") {
    const std::string path = "Canvas/" + name;
    const std::string alpha = type == "Movie" ? "1" : "0";
    return R"({"name": ")" + name + R"(", "active": false, "components": [{"type": "RectTransform"},
        {"type": "CanvasGroup", "alpha": )" +
           alpha + R"(},
        {"type": "Animation", "clips": ["anim:splash/show", "anim:splash/hide"], "playAutomatically": false},
        {"type": "USplash", "DelayStart": 0, "m_Type": ")" +
           type + R"(", "CanvasAlpha": ")" + path + R"(#CanvasGroup", "m_animation": ")" + path +
           R"(#Animation", "ShowAnimation": "anim:splash/show", "HideAnimation": "anim:splash/hide"}]})";
}

/// Three entries of 1 s with 0.5 s between them, then the fade (1 s) to the main menu.
std::string Scene(bool skipWhenLoadLevel = true, const char* next = "mainmenu",
                  const char* secondType = "Animation") {
    // Black starts at alpha 0, so its alpha alone tells how far the fade has come. Splash stands
    // as a root beside Canvas, which the button's target relies on. Only the second panel's type
    // varies, so a movie entry is tested with ordinary ones before and after it.
    return R"({"objects": [
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [)" +
           Panel("P1") + "," + Panel("P2", secondType) + "," + Panel("P3") + R"(,
        {"name": "Skip", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button",
          "onClick": [{"target": "Splash#USplashScreen", "operation": "Skip"}]}]},
        {"name": "Black", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0, 0, 0, 0]}]}]},
      {"name": "Splash", "components": [{"type": "USplashScreen", "NextLevel": ")" +
           next + R"(", "ShowBrands": false, "SkipWhenLoadLevel": )" +
           (skipWhenLoadLevel ? "true" : "false") +
           R"(, "TimeForSkip": 2, "SkipUI": "Canvas/Skip", "Black": "Canvas/Black#Image",
        "m_SplashScreens": [
          {"SplashUI": "Canvas/P1", "m_time": 1, "WaitForNext": 0.5},
          {"SplashUI": "Canvas/P2", "m_time": 1, "WaitForNext": 0.5},
          {"SplashUI": "Canvas/P3", "m_time": 1, "WaitForNext": 0.5}]}]}]})";
}

// Runs a scene on a clock of its own: RunTo and Tap step frames and add them to elapsed_, so test
// times are seconds since the scene opened. gtest builds a new fixture for each test, which puts
// the clock and the show counts back to zero.
class SplashTest : public test::HarnessTest {
protected:
    SplashTest() : HarnessTest(test::InMemoryPrefs()) { RegisterGameTypes(); }

    void Open(const std::string& scene) { ASSERT_TRUE(h.OpenSceneText(scene, "splash")) << h.lastError(); }
    /// A root by name, or an object under the canvas by its path.
    GameObject& At(const std::string& path) {
        // Find takes a path relative to the root, so "P1" resolves under Canvas without naming it.
        // Inactive objects have to be found too, since Up() asks hidden panels for activeSelf().
        // The throw ends the test where there is no object to refer to.
        for (auto& root : h.rt().activeScene()->roots()) {
            if (root->name == path) return *root;
            if (Transform* t = root->transform()->Find(path)) return *t->gameObject();
        }
        throw std::runtime_error("no object " + path);
    }
    USplashScreen& splash() { return *At("Splash").GetComponent<USplashScreen>(); }
    std::string SceneName() { return h.rt().activeScene()->name(); }
    /// Which of P1..P3 are up ("P2", "" for none).
    std::string Up() {
        // At() would throw for a panel once the main menu has replaced the scene; "gone" also
        // keeps that case apart from the empty string between entries.
        if (SceneName() != "splash") return "gone";
        std::string up;
        for (const char* p : {"P1", "P2", "P3"})
            if (At(p).activeSelf()) up += p;
        return up;
    }
    /// Frames until `seconds` from the start, counting how often each panel came up.
    void RunTo(float seconds) {
        // The margin absorbs float rounding in the sum of 1/60 steps: 0.5 s is to be 30 frames,
        // not 31 because the sum fell just short. A time already passed runs no frame.
        while (elapsed_ < seconds - 1e-4f) {
            h.Frame();
            elapsed_ += 1.0f / 60.0f;
            if (SceneName() != "splash") continue;
            for (int i = 0; i < 3; ++i) {
                bool up = At("P" + std::to_string(i + 1)).activeSelf();
                // Adds one only when a panel goes from down to up. A panel raised inside Tap() is
                // counted at the next RunTo frame, because Tap() leaves wasUp_ alone.
                shows[i] += up && !wasUp_[i];
                wasUp_[i] = up;
            }
        }
    }
    void Tap() {
        h.PointerDown(640, 360);
        // This frame lets the updates see the press before the release; it is added to the clock
        // by hand because it does not go through RunTo.
        h.Frame();
        h.PointerUp(640, 360);
        elapsed_ += 1.0f / 60.0f;
    }

    int shows[3] = {0, 0, 0};

private:
    float elapsed_ = 0.0f;
    bool wasUp_[3] = {false, false, false};
};

TEST_F(SplashTest, EntriesFollowOneAnotherAndTheFadeLetsTheLoadedSceneIn) {
    // A leftover level choice, so that the zero read after opening shows a reset and not merely an
    // empty store.
    Prefs::SetInt(Keys::LevelSel, 3);
    Open(Scene());
    EXPECT_EQ(Prefs::GetInt(Keys::LevelSel), 0);
    EXPECT_EQ(Prefs::GetInt(Keys::MS), 0);
    EXPECT_EQ(Prefs::GetInt(Keys::GS), 0);
    // The event logger's dependency check has started; its answer, a frame later, brings the logger up.
    EXPECT_FALSE(analytics::EventLogger::IsUp());
    EXPECT_FALSE(At("Skip").activeSelf()) << "hidden until asked for";
    ASSERT_TRUE(splash().async);
    EXPECT_FALSE(splash().async->allowSceneActivation);
    // Each entry takes its 1 s plus the 0.5 s pause, and the 0.4 s hide clip runs inside that
    // pause: P1 is up until about 1.4 s, P2 from 1.5 to 2.9 and P3 from 3.0 to 4.4. The samples at
    // 1.45 and 4.45 fall in the gaps of 0.1 s.
    struct Step {
        float at;
        const char* up;
    } steps[] = {{0.5f, "P1"}, {1.45f, ""}, {2.0f, "P2"}, {3.5f, "P3"}, {4.45f, ""}};
    for (const Step& s : steps) {
        RunTo(s.at);
        EXPECT_EQ(Up(), s.up) << "at " << s.at << " s";
    }
    EXPECT_TRUE(analytics::EventLogger::IsUp());
    auto& black = *At("Black").GetComponent<Image>();
    EXPECT_EQ(black.color.a, 0.0f) << "the fade starts after the last entry's pause";
    // The fade begins at 3 x 1.5 = 4.5 s and lasts 1 s, so 5.0 is its middle and 5.6 is just past
    // its end.
    RunTo(5.0f);
    EXPECT_NEAR(black.color.a, 0.5f, 0.05f);
    EXPECT_EQ(SceneName(), "splash") << "held back until the fade is done";
    RunTo(5.6f);
    EXPECT_EQ(SceneName(), "mainmenu");
    EXPECT_EQ(shows[0], 1);
    EXPECT_EQ(shows[1], 1);
    EXPECT_EQ(shows[2], 1);
}

TEST_F(SplashTest, ATapShowsTheNextEntryAtOnceAndTheLastOneCannotBeTappedAway) {
    Open(Scene());
    RunTo(0.5f);
    Tap();
    EXPECT_EQ(Up(), "P2");
    EXPECT_EQ(splash().current, 1);
    RunTo(1.45f);
    EXPECT_EQ(Up(), "P2") << "the second entry has its full time";
    RunTo(2.2f);
    EXPECT_EQ(Up(), "P3");
    Tap();
    EXPECT_EQ(Up(), "P3");
    EXPECT_EQ(splash().current, 2);
    // The first tap put P2's start near 0.5 s, so P3 follows at about 2.0 and the fade runs from
    // about 3.5 to 4.5; the second tap changed none of that.
    RunTo(4.6f);
    EXPECT_EQ(SceneName(), "mainmenu") << "a second and a half sooner";
    EXPECT_EQ(shows[0], 1);
    EXPECT_EQ(shows[1], 1);
    EXPECT_EQ(shows[2], 1);
}

TEST_F(SplashTest, TheSkipControlShowsAfterItsSecondsAndSkipsToTheLoadedScene) {
    Open(Scene(false));
    RunTo(1.5f);
    EXPECT_FALSE(At("Skip").activeSelf());
    RunTo(2.05f);
    EXPECT_TRUE(At("Skip").activeSelf());
    EXPECT_FALSE(splash().IsInvoking("CountSkip")) << "counted down once";
    // Pressed at about 2.05 s, while P2 is up: the 1 s fade ends near 3.05, between the two
    // samples below, without waiting for P3.
    At("Skip").GetComponent<Button>()->Press();
    RunTo(2.9f);
    EXPECT_EQ(SceneName(), "splash") << "fading";
    RunTo(3.2f);
    EXPECT_EQ(SceneName(), "mainmenu");
}

TEST_F(SplashTest, AMoviePanelFadesOverASecondAndStaysActive) {
    Open(Scene(true, "mainmenu", "Movie"));
    // P2's turn comes at 1.5 s as usual, but its m_time is not waited out: alpha falls from 1 over
    // the second that follows, giving 0.95 at 1.55, 0.45 at 2.05 and 0 from 2.5. P3 comes at 1.5 +
    // 0.5 = 2.0, halfway through.
    RunTo(1.55f);
    EXPECT_EQ(Up(), "P2");
    auto& group = *At("P2").GetComponent<CanvasGroup>();
    EXPECT_NEAR(group.alpha, 0.95f, 0.03f) << "hidden at once: the fade has begun";
    RunTo(2.05f);
    EXPECT_NEAR(group.alpha, 0.45f, 0.03f);
    EXPECT_EQ(Up(), "P2P3") << "the next entry comes after the pause alone";
    RunTo(2.6f);
    EXPECT_LE(group.alpha, 0.0f);
    EXPECT_TRUE(At("P2").activeSelf()) << "a movie panel stays active";
}

TEST_F(SplashTest, ANextSceneOutsideTheBuildIsNamedWhenLoadedAndWhenSkipped) {
    Open(Scene(true, "Nowhere"));
    const char* warning = "Please assign the scene 'Nowhere' in the Build Settings.";
    EXPECT_EQ(h.CountLogged(warning), 1);
    EXPECT_FALSE(splash().async);
    // Runs past 5.5 s, the end of the fade, where the second warning has joined the one from
    // opening.
    RunTo(6.0f);
    EXPECT_EQ(h.CountLogged(warning), 2);
    EXPECT_EQ(SceneName(), "splash");
}

TEST_F(SplashTest, PanelSoundsPlayAtTheCameraAndGoAfterTheirClip) {
    Open(Scene());
    USplash& panel = *At("P1").GetComponent<USplash>();
    std::string error;
    auto clip = std::dynamic_pointer_cast<AudioClip>(Assets::Load("clip:sounds/click", error));
    ASSERT_TRUE(clip) << error;
    panel.SoundAnimation = {clip};
    // A playing sound is a root object of this name, so counting those counts the sounds still
    // alive. A delayed one exists from the call on, which is why both are there before a frame has
    // run.
    auto count = [&] {
        int n = 0;
        for (auto& root : h.rt().activeScene()->roots()) n += root->name == "One shot audio";
        return n;
    };
    panel.PlaySound(3);
    panel.PlaySound(-1);
    EXPECT_EQ(count(), 0) << "an index outside the sounds plays nothing";
    AudioSource* delayed = panel.PlayAudioClip(clip, 0.7f, 1.2f, 0.5f);
    panel.PlaySound(0);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(delayed->volume, 0.7f);
    EXPECT_EQ(delayed->pitch, 1.2f);
    // Destroyed after the clip's length from the call, the delay not counted.
    h.RunSeconds(clip->length() + 0.05f);
    EXPECT_EQ(count(), 0);
}

TEST_F(SplashTest, EachBrandGetsACopyOfTheTemplateShowingItsLogo) {
    Open(R"({"objects": [
      {"name": "Template", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "Splash", "components": [{"type": "USplashScreen", "NextLevel": "mainmenu",
        "BrandTemplate": "Template", "Brands": [
          {"BrandAcreditation": "Coins", "Logo": "sprite:ui/coin"},
          {"BrandAcreditation": "Stars", "Logo": "sprite:ui/star"}]}]}]})");
    std::vector<std::shared_ptr<Sprite>> logos;
    for (auto& root : h.rt().activeScene()->roots())
        if (root->name == "Template(Clone)") logos.push_back(root->GetComponent<Image>()->sprite);
    // Fatal, because the next lines index both elements. Equal pointers there mean that a copy
    // shows the brand's own sprite object, and in the order of the brands.
    ASSERT_EQ(logos.size(), 2u) << "one copy per brand, made without a parent";
    EXPECT_EQ(logos[0], splash().Brands[0].Logo);
    EXPECT_EQ(logos[1], splash().Brands[1].Logo);
}

TEST_F(SplashTest, TheGameStartsWithTheSplashAndReachesTheMainMenu) {
    ASSERT_TRUE(h.OpenScene("0")) << h.lastError();
    EXPECT_EQ(SceneName(), "entry");
    h.RunSeconds(4.0f);
    EXPECT_EQ(SceneName(), "entry");
    h.RunSeconds(1.5f);
    EXPECT_EQ(SceneName(), "mainmenu") << "about five seconds without a tap";

    // A tap on the credits goes straight on to the title.
    ASSERT_TRUE(h.OpenScene("entry")) << h.lastError();
    h.RunSeconds(0.5f);
    h.PointerDown(640, 360);
    h.Frame();
    h.PointerUp(640, 360);
    // 0.5 s, one frame and 3.4 s come to about 3.92 s, less than the 4 s after which the untapped
    // run above was still on the entry scene, so the main menu here is the tap's doing.
    h.RunSeconds(3.4f);
    EXPECT_EQ(SceneName(), "mainmenu");
}

}  // namespace
