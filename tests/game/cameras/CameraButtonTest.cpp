// The gameplay scene's on-screen camera switch: shown from the launch until the shot's outcome (never
// on the sling, during the pull, or under a popup), each press a step through the view camera's
// viewpoints and back, the chase view again for the next car's pull, and a place on the screen clear
// of the top banner and of the other controls, on a desktop window and on a phone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/cameras/CameraSwitchButton.h"
#include "game/cameras/VehicleCamera.h"
#include "game/level/GameManager.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

/// A rect in screen units, origin bottom-left.
struct Box {
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class CameraButtonTest : public test::GameSceneTest {
protected:
    explicit CameraButtonTest(test::HarnessOptions o = {}) : GameSceneTest(o) {}

    Transform& Canvas() {
        for (auto& root : h.rt().activeScene()->roots())
            if (root->name == "Canvas") return *root->transform();
        throw std::runtime_error("no canvas");
    }
    Button& At(const std::string& path) {
        Transform* t = Canvas().Find(path);
        Button* b = t ? t->gameObject()->GetComponent<Button>() : nullptr;
        if (!b) throw std::runtime_error("no button " + path);
        return *b;
    }
    CameraSwitchButton& switcher() {
        return *Canvas().Find("Hud")->gameObject()->GetComponent<CameraSwitchButton>();
    }
    GameObject& button() { return *switcher().button; }
    VehicleCamera& views() { return *switcher().viewCamera; }
    bool Shown() { return button().activeInHierarchy(); }

    static Box BoxOf(Transform& t) {
        Vector2 c[4];
        t.gameObject()->GetComponent<RectTransform>()->GetScreenCorners(c);
        Box b{c[0].x, c[0].y, c[0].x, c[0].y};
        for (Vector2 p : c)
            b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
        const float s = Screen::scale();
        return {b.x0 / s, b.y0 / s, b.x1 / s, b.y1 / s};
    }
};

TEST_F(CameraButtonTest, ShownFromTheLaunchUntilTheOutcome) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    EXPECT_FALSE(Shown()) << "during the intro";
    ASSERT_TRUE(PassIntro());
    h.Frames(3);
    EXPECT_FALSE(Shown()) << "on the sling";
    Pull(0, 60);
    h.RunSeconds(0.5f);
    EXPECT_FALSE(Shown()) << "during the pull";
    Release();
    h.Frames(3);
    ASSERT_TRUE(Shown()) << "in flight";
    ASSERT_TRUE(At("Hud/CameraButton").IsInteractable());

    At("Hud/CameraButton").Press();
    EXPECT_EQ(views().Switch, 1);
    // Under the pause popup (brought up as its key does: the pause button is not there in flight)
    // it hides; after the resume it is back and the view is kept.
    gm().pauseme();
    gm().pausePopup->SetActive(true);
    h.Frame();
    EXPECT_FALSE(Shown());
    At("PausePopup/Box/Resume").Press();
    h.Frame();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(views().Switch, 1);

    // The weak pull ends on the fail popup, which hides it.
    for (int frame = 0; frame < 60 * 10 && !gm().failPopup->activeSelf(); ++frame) h.Frame();
    ASSERT_TRUE(gm().failPopup->activeSelf());
    h.Frame();
    EXPECT_FALSE(Shown());

    // Another car: its pull is seen from the chase view again, and the button waits for its launch.
    At("FailPopup/Box/AnotherCar").Press();
    h.Frame();
    EXPECT_EQ(views().Switch, 0);
    EXPECT_FALSE(Shown());
    Shoot(0, 60);
    h.Frames(3);
    EXPECT_TRUE(Shown());
}

TEST_F(CameraButtonTest, EachPressVisitsTheNextViewpointThenTheChaseView) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    Shoot(0, 150);
    h.Frames(3);
    ASSERT_TRUE(Shown());
    const size_t viewpoints = views().cameraSwitchView.size();
    ASSERT_EQ(viewpoints, 3u);
    Transform& camera = *views().transform();
    for (size_t press = 1; press <= viewpoints + 1; ++press) {
        SCOPED_TRACE(press);
        At("Hud/CameraButton").Press();
        h.Frame();
        if (press <= viewpoints) {
            EXPECT_EQ(views().Switch, static_cast<int>(press));
            EXPECT_LT((camera.position() - views().cameraSwitchView[press - 1]->position()).magnitude(),
                      1e-3f);
        } else {
            EXPECT_EQ(views().Switch, 0) << "back to following the chase rig";
            EXPECT_LT((camera.position() - views().target->position()).magnitude(), 1e-3f);
        }
    }
}

class CameraButtonPlaceTest : public CameraButtonTest,
                              public testing::WithParamInterface<std::pair<int, int>> {
protected:
    CameraButtonPlaceTest() : CameraButtonTest(Size()) {}
    static test::HarnessOptions Size() {
        test::HarnessOptions o;
        o.screenWidth = GetParam().first;
        o.screenHeight = GetParam().second;
        return o;
    }
};

TEST_P(CameraButtonPlaceTest, ClearOfTheTopBannerAndTheOtherControls) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    Shoot(0, 150);
    h.Frames(3);
    ASSERT_TRUE(Shown());
    const Box camera = BoxOf(*button().transform());
    const Vector2 screen = Screen::size();
    EXPECT_GE(camera.x0, 0.0f);
    EXPECT_GE(camera.y0, 0.0f);
    EXPECT_LE(camera.x1, screen.x);
    EXPECT_LE(camera.y1, screen.y);
    const Box banner{screen.x / 2 - 160, screen.y - 50, screen.x / 2 + 160, screen.y};
    EXPECT_FALSE(camera.Overlaps(banner));
    // Every other piece of the in-level panel, shown now or at another moment of the level (the
    // upgrade buttons on the sling, the read-outs in the air).
    Transform& hud = *Canvas().Find("Hud");
    for (int i = 0; i < hud.childCount(); ++i) {
        Transform& part = *hud.GetChild(i);
        if (&part == button().transform()) continue;
        SCOPED_TRACE(part.gameObject()->name);
        EXPECT_FALSE(camera.Overlaps(BoxOf(part)));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraButtonPlaceTest,
                         testing::Values(std::pair{1280, 720}, std::pair{2340, 1080}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& screen) {
                             return std::to_string(screen.param.first) + "x" +
                                    std::to_string(screen.param.second);
                         });

}  // namespace
