// The mode selection, the level selection (each mode) and the loading screen as a player sees them,
// on a 16:9 screen and on a wide phone: every picture and label on the screen, labels inside their
// rects, no two buttons over each other, the top banner's place free, every button bound; and the
// pictures of the worlds and the cards.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Prefs.h"
#include "engine/input/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIArt.h"
#include "game/progress/Keys.h"
#include "tests/game/menus/MenuTest.h"

using namespace sling;

namespace {

struct Box {
    float x0, y0, x1, y1;
    // Boxes count as overlapping only when they share more than the margin on both axes.
    // Neighbours at 0..100 and 100..200 do not, because 100 < 100 - 0.5 is false, so touching
    // edges and rounding pass.
    bool Overlaps(const Box& o, float margin = 0.5f) const {
        return x0 < o.x1 - margin && o.x0 < x1 - margin && y0 < o.y1 - margin && o.y0 < y1 - margin;
    }
};

// Takes the smallest and largest of all four corners, so the result does not depend on their
// order. The object must have a RectTransform.
Box BoxOf(const GameObject& g) {
    Vector3 c[4];
    g.GetComponent<RectTransform>()->GetWorldCorners(c);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vector3& p : c)
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b;
}

/// A full-screen layer (a background or a stretched holder).
bool Stretched(const GameObject& g) {
    auto* rect = g.GetComponent<RectTransform>();
    return rect && rect->anchorMin() == Vector2(0, 0) && rect->anchorMax() == Vector2(1, 1);
}

// One scene to open with the keys it is opened on; progress is stored under the key of the given
// mode.
struct Screenful {
    const char* scene;
    int mode;  ///< the stored mode (the level selection shows its panel)
    int progress;
};

class MenuScreensTest : public test::MenuTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    MenuScreensTest() : MenuTest(Options()) {}
    // Static because the base class needs the options before this object exists. The test
    // parameter is the screen's width and height.
    static test::HarnessOptions Options() {
        test::HarnessOptions o = test::InMemoryPrefs();
        o.screenWidth = GetParam().first;
        o.screenHeight = GetParam().second;
        return o;
    }
    /// The graphics drawn: on enabled canvases, active and enabled.
    std::vector<Graphic*> Drawn() {
        std::vector<Graphic*> drawn;
        for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder())
            for (Graphic* g : canvas->gameObject()->GetComponentsInChildren<Graphic>())
                if (g->isActiveAndEnabled()) drawn.push_back(g);
        return drawn;
    }
};

TEST_P(MenuScreensTest, EverythingIsOnScreenInItsPlaceAndBound) {
    const Screenful screens[] = {{"modes", 0, 0},           {"levelselection", 0, 0},
                                 {"levelselection", 0, 9},  {"levelselection", 1, 4},
                                 {"levelselection", 2, 19}, {"loading", 0, 0}};
    for (const Screenful& s : screens) {
        SCOPED_TRACE(std::string(s.scene) + " mode " + std::to_string(s.mode) + " progress " +
                     std::to_string(s.progress));
        // Each screen starts from an empty store, so the progress of the one before cannot show up
        // in it.
        Prefs::DeleteAll();
        Prefs::SetInt(Keys::mode, s.mode);
        Prefs::SetInt(Keys::SavedQuest(s.mode), s.progress);
        ASSERT_TRUE(h.OpenScene(s.scene)) << h.lastError();
        h.Frame();
        const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
        // A strip 320 wide and 50 high at the top centre, with y growing upwards: on 1280x720 it
        // spans x 480 to 800 and y 670 to 720.
        const Box banner{W / 2 - 160, H - 50, W / 2 + 160, H};
        std::vector<std::pair<Box, std::string>> buttons;
        int drawn = 0;
        for (Graphic* g : Drawn()) {
            GameObject& o = *g->gameObject();
            // Backgrounds and holders that stretch over their parent would cross the banner's
            // place by design, so they are not measured.
            if (Stretched(o)) continue;
            ++drawn;
            const Box b = BoxOf(o);
            EXPECT_TRUE(b.x0 >= -0.5f && b.y0 >= -0.5f && b.x1 <= W + 0.5f && b.y1 <= H + 0.5f)
                << o.name << " leaves the screen: " << b.x0 << "," << b.y0 << " .. " << b.x1 << "," << b.y1;
            EXPECT_FALSE(b.Overlaps(banner)) << o.name << " sits in the top banner's place";
            if (auto* text = dynamic_cast<Text*>(g); text && !text->text.empty()) {
                // The text's own wanted size is compared with its rect, with one unit to spare for
                // rounding; a longer label would spill out or be cut.
                EXPECT_LE(text->preferredWidth(), b.x1 - b.x0 + 1.0f)
                    << o.name << " \"" << text->text << "\"";
                EXPECT_LE(text->preferredHeight(), b.y1 - b.y0 + 1.0f)
                    << o.name << " \"" << text->text << "\"";
            }
            if (auto* button = o.GetComponent<Button>()) {
                // Counts the calls stored with the scene, so a button with no handler set there
                // fails.
                EXPECT_GT(button->onClick.GetPersistentEventCount(), 0) << o.name << " is not bound";
                // Compared with the buttons found so far, which checks each pair once.
                for (const auto& [other, name] : buttons)
                    EXPECT_FALSE(b.Overlaps(other)) << o.name << " lies over " << name;
                buttons.push_back({b, o.name});
            }
        }
        // Guards against a pass on an empty screen, where none of the checks above would have run.
        EXPECT_GT(drawn, 5);
        // Works both ways: the loading screen must have no buttons, and the other screens at least
        // one.
        EXPECT_EQ(buttons.empty(), std::string(s.scene) == "loading") << "the loading screen has no buttons";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuScreensTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{2340, 1080}, std::pair{1280, 800}),
                         [](const auto& param) {
                             // Names each run after its size, as in 2340x1080; GoogleTest does not
                             // accept spaces or punctuation such as a dash here.
                             return std::to_string(param.param.first) + "x" +
                                    std::to_string(param.param.second);
                         });

class MenuArtTest : public test::MenuTest {};

TEST_F(MenuArtTest, CardsAreRoundedPicturesAndTheLockedOneShowsItsLock) {
    const int w = 110, h2 = 140;
    // Draws the named art into a buffer of w by h2 pixels. If there is none, the failure is
    // recorded and the buffer still has its full size, so the pixel reads below stay in range.
    auto raster = [&](const char* name) {
        std::vector<Color32> px(static_cast<size_t>(w) * h2);
        const VectorArt* art = UIArt::ArtOf(UIArt::Find(name).get());
        EXPECT_TRUE(art) << name;
        if (art) art->Rasterise(w, h2, 1.0f, px.data());
        return px;
    };
    auto at = [&](const std::vector<Color32>& px, int x, int y) {
        return px[static_cast<size_t>(y) * w + x];
    };
    for (const char* name :
         {"jungleCard", "jungleCard2", "jungleCard3", "jungleCard4", "cityCard", "cityCard2", "cityCard3",
          "cityCard4", "beachCard", "beachCard2", "beachCard3", "beachCard4", "lockedCard"}) {
        SCOPED_TRACE(name);
        auto px = raster(name);
        EXPECT_LT(at(px, 0, 0).a, 30) << "rounded corner";
        EXPECT_GT(at(px, w / 2, h2 / 2).a, 250) << "covers its middle";
        EXPECT_GT(at(px, w / 2, 2).a, 250) << "and its edges";
        int coloured = 0;
        // Greys and white have equal red and blue, so a pixel counts as coloured when the two
        // differ by more than 30. At 110 by 140 the card needs over 770 such pixels, a twentieth
        // of its area.
        for (const Color32& c : px) coloured += std::abs(c.r - c.b) > 30;
        EXPECT_GT(coloured, w * h2 / 20) << "a picture of its own colours, not a tint";
    }
    // The variants are different views of the world.
    EXPECT_NE(raster("jungleCard"), raster("jungleCard2"));
    EXPECT_NE(raster("cityCard3"), raster("cityCard4"));
    // The lock sits a little above the middle of the locked card, in gold.
    auto locked = raster("lockedCard");
    // Samples x 43, y 70, which is 12 pixels left of the centre column; much red with little blue
    // is what tells gold from the rest.
    Color32 lock = at(locked, w / 2 - 12, static_cast<int>(h2 * 0.5f));
    EXPECT_GT(lock.r, 180);
    EXPECT_LT(lock.b, 90);
    // The marker's frame is an outline: open in the middle, drawn at the edge.
    auto frame = raster("frame");
    // Alpha runs to 255, so below 10 is practically clear and above 200 nearly solid.
    EXPECT_LT(at(frame, w / 2, h2 / 2).a, 10);
    EXPECT_GT(at(frame, w / 2, 2).a, 200);
}

}  // namespace
