// Every state of the garage's screens laid out on a desktop's 1280 x 720 and a phone's 2340 x 1080:
// everything shown lies on the screen, every label fits its rect, and no two buttons a player can
// press overlap. With SLING_TEST_PICTURES=1 and a GL context each state is also drawn into the build
// tree (garage-<state>-<width>.png) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "MenuFixture.h"
#include "engine/core/Prefs.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/progress/Keys.h"
#include "support/RenderCapture.h"

using namespace sling;

namespace menus_test {
namespace {

// A rectangle along the screen's axes, with x0,y0 the lower and x1,y1 the higher corner values.
struct Box {
    float x0, y0, x1, y1;
    // Boxes count as overlapping only if they share more than half a pixel on both axes, so
    // neighbours that touch after rounding pass. With one box ending at x 100, another starting at
    // 99.5 is clear of it and one starting at 99 is not.
    bool Overlaps(const Box& o) const {
        return x0 < o.x1 - 0.5f && o.x0 < x1 - 0.5f && y0 < o.y1 - 0.5f && o.y0 < y1 - 0.5f;
    }
};

// Takes the least and greatest of all four corners, so a rotated or mirrored rect still gives an
// ordered box around it. The object must have a RectTransform.
Box BoxOf(GameObject& g) {
    Vector3 c[4];
    g.GetComponent<RectTransform>()->GetWorldCorners(c);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vector3& p : c)
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b;
}

// Builds the path from the root down, in the same "Canvas/..." form that OnTop and the failure
// messages use.
std::string PathOf(GameObject& g) {
    std::string path = g.name;
    for (GameObject* p = g.parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

struct Size {
    int w, h;
};

// HarnessTest stands first among the bases because bases are built in that order and MenuHelpers
// is given its `h`.
class GarageScreensTest : public test::HarnessTest,
                          public MenuHelpers,
                          public ::testing::WithParamInterface<Size> {
protected:
    GarageScreensTest() : HarnessTest(Options()), MenuHelpers(h) { RegisterGameTypes(); }

    /// The checks on what the canvas shows now, and its picture where one can be drawn.
    void Look(const std::string& state, const std::string& root = "Canvas") {
        SCOPED_TRACE(state);
        // Lets the last tap or store change reach the layout before anything is measured.
        h.Frame();
        const float W = Screen::width(), H = Screen::height();
        GameObject& canvas = At(root);
        std::vector<std::pair<std::string, Box>> pressable;
        for (Graphic* g : canvas.GetComponentsInChildren<Graphic>(false)) {
            GameObject& o = *g->gameObject();
            // Graphics that are disabled or fully transparent draw nothing, so they may lie off
            // the screen; a button on such a graphic is left out of the overlap check too.
            if (!g->enabled() || g->color.a <= 0.0f) continue;
            const Box b = BoxOf(o);
            const std::string path = PathOf(o);
            EXPECT_TRUE(b.x0 >= -0.5f && b.y0 >= -0.5f && b.x1 <= W + 0.5f && b.y1 <= H + 0.5f)
                << path << " leaves the " << W << " x " << H << " screen: " << b.x0 << "," << b.y0 << " .. "
                << b.x1 << "," << b.y1;
            auto* text = dynamic_cast<Text*>(g);
            // Only text set to overflow can run past the sides of its rect; wrapped text breaks
            // into lines, so its preferred width says nothing about the fit.
            if (text && text->horizontalOverflow == HorizontalWrapMode::Overflow && !text->text.empty()) {
                EXPECT_LE(text->preferredWidth(), b.x1 - b.x0 + 1.0f)
                    << path << " \"" << text->text << "\" does not fit";
            }
            // Buttons covered by something else, such as those under an open popup, cannot be
            // pressed and may lie beneath the popup's own.
            if (auto* button = o.GetComponent<Button>(); button && button->IsInteractable() && OnTop(path))
                pressable.emplace_back(path, b);
        }
        // Starting at i + 1 compares each pair once and no button with itself.
        for (size_t i = 0; i < pressable.size(); ++i)
            for (size_t j = i + 1; j < pressable.size(); ++j)
                EXPECT_FALSE(pressable[i].second.Overlaps(pressable[j].second))
                    << pressable[i].first << " overlaps " << pressable[j].first;
        if (drawing_) test::RenderUI(h, "garage-" + state + "-" + std::to_string(GetParam().w) + ".png");
    }

    // Static because the constructor calls it for its base class, before the fixture itself
    // exists.
    static test::HarnessOptions Options() {
        test::HarnessOptions o = test::InMemoryPrefs();
        o.screenWidth = GetParam().w;
        o.screenHeight = GetParam().h;
        return o;
    }
    void SetUp() override {
        std::string error;
        const char* pictures = std::getenv("SLING_TEST_PICTURES");
        // The renderer is installed only when pictures are asked for. If that fails, the error is
        // dropped and the layout checks still run without pictures.
        drawing_ = pictures && std::string(pictures) == "1" && InstallOffscreenRender(h.rt(), error);
    }
    void TearDown() override {
        if (drawing_) UninstallRender(h.rt());
    }
    void OpenGarage() {
        ASSERT_TRUE(h.OpenScene("inapp")) << h.lastError();
        h.Frame();
    }

    bool drawing_ = false;
};

// Walks the screens in one session, so the order and the balances matter: 1200 pays for car 1 at
// 1000 but not for car 2, and 150 falls short of the 200 for the upgrade. Each panel must be
// closed before the page under it can be tapped.
TEST_P(GarageScreensTest, EveryStateFitsTheScreen) {
    Prefs::SetInt(Keys::TotalModeSCore, 1200);
    Prefs::SetInt(Keys::carlvls(0), 1);
    Prefs::SetInt(Keys::TotalScore(0), 150);
    OpenGarage();
    Look("car0");
    ASSERT_TRUE(Tap("Canvas/CarPanel/Next"));
    ASSERT_TRUE(Tap("Canvas/CarPanel/Next"));
    Look("car2-locked");
    ASSERT_TRUE(Tap("Canvas/CarPanel/Unlock"));
    Look("nocash");
    ASSERT_TRUE(Tap("Canvas/NoCashPanel/Box/Ok"));
    ASSERT_TRUE(Tap("Canvas/CarPanel/Prev"));
    ASSERT_TRUE(Tap("Canvas/CarPanel/Unlock"));  // car 1 for 1000
    Look("car1-bought");
    ASSERT_TRUE(Tap("Canvas/CarPanel/Prev"));
    ASSERT_TRUE(Tap("Canvas/CarPanel/Upgrade"));
    Look("upgrade");
    ASSERT_TRUE(Tap("Canvas/UpgradePopup/Box/Details/Car0/Buy"));  // level 2 for 200: too few
    Look("upgrade-shop");
    ASSERT_TRUE(Tap("Canvas/UpgradePopup/ShopPanel/Box/Ok"));
    ASSERT_TRUE(Tap("Canvas/UpgradePopup/Box/Close"));
    ASSERT_TRUE(Tap("Canvas/CarPanel/Select"));
    Look("slings");
    ASSERT_TRUE(Tap("Canvas/SlingPanel/Next"));
    ASSERT_TRUE(Tap("Canvas/SlingPanel/Next"));
    Look("sling2-locked");
    ASSERT_TRUE(Tap("Canvas/SlingPanel/Unlock"));
    Look("sling-nocash");

    // A car at the top garage level, and the last car's page.
    Prefs::SetInt(Keys::carlvls(3), 3);
    Prefs::SetInt(Keys::carOwned(3), 1);
    // The garage is opened again so that it reads the new level and ownership and starts from the
    // first car, three pages before car 3.
    OpenGarage();
    for (int page = 0; page < 3; ++page) ASSERT_TRUE(Tap("Canvas/CarPanel/Next"));
    Look("car3");
    ASSERT_TRUE(Tap("Canvas/CarPanel/Upgrade"));
    Look("upgrade-max");
}

TEST_P(GarageScreensTest, TheGameplayUpgradeButtonsFitEachLook) {
    // Selling, offering a video, and at the top level.
    Prefs::SetInt(Keys::CurrentLevel, 2);
    Prefs::SetInt(Keys::NewLevel(0), 2);
    // The car's 120 coins go in its slot, from which the level restores the balance as it starts.
    // They cover a first price of 100, while boost level 5 gives the top-level look in the same
    // picture.
    Prefs::SetInt(*Keys::TempCar(0, 0), 120);
    Prefs::SetInt(*Keys::boost(0, 0), 5);
    ASSERT_TRUE(h.OpenSceneFile("scenes/mainscene.scene.json")) << h.lastError();
    // The intro covers the buttons, and covered buttons would drop out of the overlap check.
    ASSERT_TRUE(test::PassIntro(h));
    Look("hud-upgrades", "Canvas/Hud/UpgradePanel");
    // The level is running now, so the live balance is changed instead of the slot. With 20 coins
    // the frame in Look turns the selling buttons into video offers.
    Prefs::SetInt(Keys::TotalScore(0), 20);
    Look("hud-videos", "Canvas/Hud/UpgradePanel");
}

INSTANTIATE_TEST_SUITE_P(Screens, GarageScreensTest, ::testing::Values(Size{1280, 720}, Size{2340, 1080}),
                         [](const auto& size) {
                             // Names each run by its size, as in "1280x720", using only characters
                             // that a test name may hold.
                             return std::to_string(size.param.w) + "x" + std::to_string(size.param.h);
                         });

}  // namespace
}  // namespace menus_test
