// The game's UI art: every sprite:ui name the scenes use is registered, the tintable pictures
// carry no colour of their own while the gold ones carry the game's gold, icons keep their
// proportions and fills cover their rects, the rasteriser's shortcuts (a fill's copied middle, the
// backgrounds shaded at every other pixel) give the picture shaded in full; and on screen, the showcase's
// widgets keep their places on a desktop and a phone and its coin shows its gold (drawn offscreen, skipped
// without GL).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <span>
#include <sstream>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Paths.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIArt.h"
#include "game/presentation/GameArt.h"
#include "support/Harness.h"
#include "support/RasterCompare.h"
#include "support/RenderCapture.h"

namespace sling::test {
namespace {

const char* const kCatalogue[] = {
    "panel", "button",       "pill",   "badge",     "circle",     "ring",    "knob",
    "star",  "coin",         "lock",   "arrowLeft", "arrowRight", "arrowUp", "arrowDown",
    "play",  "pause",        "home",   "restart",   "music",      "video",   "check",
    "cross", "wheelSegment", "camera", "buttonMax", "bolt",       "gauge",   "spanner",
    "clock", "plus",         "power",  "mail",      "gamepad",    "car"};

std::vector<Color32> Raster(const char* name, int w, int h, float unitPixels) {
    auto sprite = UIArt::Find(name);
    EXPECT_TRUE(sprite) << name;
    std::vector<Color32> px(static_cast<size_t>(w) * h);
    if (const VectorArt* art = sprite ? UIArt::ArtOf(sprite.get()) : nullptr)
        art->Rasterise(w, h, unitPixels, px.data());
    return px;
}

class GameArtTest : public ::testing::Test {
protected:
    GameArtTest() { RegisterGameArt(); }
    Harness h{InMemoryPrefs()};  // the engine's sprite loader, a clean asset cache
};

TEST_F(GameArtTest, EveryUISpriteTheScenesNameIsRegistered) {
    for (const char* name : kCatalogue) {
        std::string error;
        auto sprite =
            std::dynamic_pointer_cast<Sprite>(Assets::Load(std::string("sprite:ui/") + name, error));
        ASSERT_TRUE(sprite) << name << ": " << error;
        EXPECT_EQ(sprite, UIArt::Find(name)) << name << ": one sprite per picture";
        EXPECT_TRUE(UIArt::ArtOf(sprite.get())) << name << ": images find its vector form";
        ASSERT_TRUE(sprite->texture) << name << ": sprite renderers get a picture";
        EXPECT_GT(sprite->texture->width(), 0);
    }
    EXPECT_EQ(UIArt::Find("wheelSegment")->pivot, Vector2(0.5f, 0.0f)) << "the segment turns about the hub";
    EXPECT_EQ(UIArt::Find("coin")->pivot, Vector2(0.5f, 0.5f));
    // Every reference in the committed scenes and prefabs resolves.
    const std::regex ref("\"sprite:ui/([A-Za-z0-9_]+)\"");
    std::set<std::string> named;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(Paths::ContentRoot() + "/scenes")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), ref), end; it != end; ++it) named.insert((*it)[1]);
    }
    EXPECT_GT(named.size(), 15u) << "the scenes were found";
    for (const std::string& name : named) EXPECT_TRUE(UIArt::Find(name)) << "sprite:ui/" << name;
}

TEST_F(GameArtTest, TintablePicturesAreNeutralAndTheGoldOnesCarryTheirGold) {
    const std::set<std::string> gold = {"star", "coin", "lock"};
    for (const char* name : kCatalogue) {
        auto px = Raster(name, 96, 96, 1.5f);
        int coloured = 0, golden = 0, seen = 0;
        for (const Color32& c : px) {
            if (c.a == 0) continue;
            ++seen;
            coloured += std::abs(c.r - c.g) > 1 || std::abs(c.g - c.b) > 1;
            golden += c.r > 180 && c.g > 100 && c.g < 230 && c.b < 90;
        }
        EXPECT_GT(seen, 96 * 96 / 20) << name << " draws something";
        if (gold.count(name))
            EXPECT_GT(golden, seen / 3) << name << ": " << golden << " of " << seen << " pixels are gold";
        else
            EXPECT_EQ(coloured, 0) << name << " must stay grey so the image colour tints it";
    }
}

TEST_F(GameArtTest, IconsKeepTheirProportionsAndFillsCoverTheRect) {
    struct FitCase {
        const char* name;
        int x, y;
        bool opaque;
    };
    // Drawn in a 200 x 100 rect at one pixel per unit.
    const FitCase cases[] = {
        {"circle", 100, 50, true},       {"circle", 20, 50, false},      // a round circle, centred
        {"circle", 180, 50, false},      {"coin", 100, 95, true},        //
        {"panel", 100, 50, true},        {"panel", 4, 50, true},         // a panel spans the width
        {"panel", 0, 0, false},          {"button", 196, 50, true},      // with rounded corners
        {"wheelSegment", 100, 2, true},  {"wheelSegment", 2, 2, false},  // a wedge from the hub
        {"wheelSegment", 100, 97, true},
    };
    for (const FitCase& c : cases) {
        auto px = Raster(c.name, 200, 100, 1.0f);
        uint8_t a = px[static_cast<size_t>(c.y) * 200 + c.x].a;
        if (c.opaque)
            EXPECT_GT(a, 200) << c.name << " at " << c.x << "," << c.y;
        else
            EXPECT_LT(a, 30) << c.name << " at " << c.x << "," << c.y;
    }
}

/// Every registered picture whose art matches `pick`, by name.
std::vector<std::pair<std::string, const VectorArt*>> ArtWhere(bool (*pick)(const VectorArt&)) {
    std::vector<std::pair<std::string, const VectorArt*>> out;
    for (std::string_view name : UIArt::Names())
        if (const VectorArt* art = UIArt::ArtOf(UIArt::Find(name).get()); art && pick(*art))
            out.emplace_back(std::string(name), art);
    return out;
}

TEST_F(GameArtTest, FillsWithACopiedMiddleAreThePictureOfEveryPixelShaded) {
    auto copied = ArtWhere([](const VectorArt& a) { return a.repeatInset != nullptr; });
    std::set<std::string> names;
    for (auto& [name, art] : copied) names.insert(name);
    for (const char* expected : {"panel", "button", "pill", "frame"})
        EXPECT_TRUE(names.count(expected)) << expected << " copies its middle";
    struct SizeCase {
        int w, h;
        float unitPixels;
    };
    // Screen-sized boards, buttons and bars at the reference's and a phone's units, a frame taller
    // than wide, and rects smaller than their corners.
    const SizeCase sizes[] = {{1200, 442, 1.0f}, {1800, 663, 1.5f}, {300, 78, 1.0f}, {720, 40, 1.5f},
                              {232, 292, 1.5f},  {60, 60, 2.0f},    {20, 7, 1.0f}};
    for (auto& [name, art] : copied)
        for (const SizeCase& c : sizes) {
            VectorArt plain = *art;
            plain.repeatInset = nullptr;
            std::vector<Color32> fast(static_cast<size_t>(c.w) * c.h), every(fast.size());
            art->Rasterise(c.w, c.h, c.unitPixels, fast.data());
            plain.Rasterise(c.w, c.h, c.unitPixels, every.data());
            size_t differ = 0;
            for (size_t i = 0; i < fast.size(); ++i) differ += !(fast[i] == every[i]);
            EXPECT_EQ(differ, 0u) << name << " at " << c.w << "x" << c.h << ", " << c.unitPixels
                                  << " pixels per unit";
        }
}

TEST_F(GameArtTest, SmoothSceneryIsThePictureOfEveryPixelShaded) {
    // The worlds, their cards and the backdrop are smooth; nothing else is.
    std::set<std::string> scenery, smooth;
    for (std::string_view name : UIArt::Names()) {
        const bool isScenery = name.find("World") != std::string_view::npos ||
                               name.find("Card") != std::string_view::npos || name == "backdrop";
        if (isScenery) scenery.insert(std::string(name));
    }
    for (auto& [name, art] : ArtWhere([](const VectorArt& a) { return a.smooth; })) smooth.insert(name);
    EXPECT_EQ(smooth, scenery);
    EXPECT_EQ(scenery.size(), 3u + 12u + 1u + 1u)
        << "three worlds, twelve world cards, the locked one, the backdrop";
    struct SizeCase {
        int w, h;
        float unitPixels;
    };
    // The screens' pictures on a small window and on a phone, the cards at the sizes the level and
    // the mode selection show them (the fine lines are thinnest on the smallest).
    const SizeCase screens[] = {{640, 360, 0.5f}, {1170, 540, 0.75f}};
    const SizeCase cards[] = {{216, 275, 1.0f}, {338, 400, 1.0f}};
    for (auto& [name, art] : ArtWhere([](const VectorArt& a) { return a.smooth; })) {
        const bool card = name.find("Card") != std::string::npos;
        for (const SizeCase& c :
             card ? std::span<const SizeCase>(cards) : std::span<const SizeCase>(screens)) {
            VectorArt plain = *art;
            plain.smooth = false;
            std::vector<Color32> fast(static_cast<size_t>(c.w) * c.h), every(fast.size());
            art->Rasterise(c.w, c.h, c.unitPixels, fast.data());
            plain.Rasterise(c.w, c.h, c.unitPixels, every.data());
            const test::RasterDiff d = test::Diff(fast, every, VectorArt::kSmoothStep);
            std::printf("%s %dx%d: mean %f share %f max %d\n", name.c_str(), c.w, c.h, d.mean, d.overShare,
                        d.max);
            EXPECT_LE(d.max, VectorArt::kSmoothStep) << name << " at " << c.w << "x" << c.h;
        }
    }
}

/// The pixel rectangle a UI element covers, clipped to a frame of w x h.
struct PixelBox {
    int x0, y0, x1, y1;
};
PixelBox BoxOf(GameObject* g, int w, int h) {
    Vector2 c[4];
    g->GetComponent<RectTransform>()->GetScreenCorners(c);
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const Vector2& p : c)
        x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y), x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
    return {std::max(0, int(x0)), std::max(0, int(y0)), std::min(w - 1, int(x1)), std::min(h - 1, int(y1))};
}

TEST(GameArtOnScreen, TheShowcaseCanvasKeepsItsPlacesOnADesktopAndAPhone) {
    RegisterGameArt();
    struct SizeCase {
        int w, h;
        const char* png;
    };
    for (SizeCase c :
         {SizeCase{1280, 720, "ui-showcase.png"}, SizeCase{2400, 1080, "ui-showcase-phone.png"}}) {
        SCOPED_TRACE(c.png);
        HarnessOptions o = InMemoryPrefs();
        o.screenWidth = c.w;
        o.screenHeight = c.h;
        Harness h(o);
        std::string error;
        if (!InstallOffscreenRender(h.rt(), error)) GTEST_SKIP() << "no GL context here: " << error;
        ASSERT_TRUE(h.OpenSceneFile("scenes/showcase.scene.json")) << h.lastError();
        auto frame = RenderUI(h, c.png);
        UninstallRender(h.rt());
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->width(), c.w);
        float s = c.h / 720.0f;  // pixels per unit on both screens (both are 16:9 or wider)
        // The play button's green face, 130 units left of the bottom centre.
        Color play = frame->GetPixel(static_cast<int>(c.w / 2 - 160 * s), static_cast<int>(50 * s));
        EXPECT_GT(play.g, 0.6f);
        EXPECT_LT(play.r, 0.45f);
        // The pause badge keeps 20 units from the top-right corner: orange there.
        Color pause = frame->GetPixel(static_cast<int>(c.w - 30 * s), static_cast<int>(c.h - 52 * s));
        EXPECT_GT(pause.r, 0.85f);
        EXPECT_GT(pause.g, 0.4f);
        EXPECT_LT(pause.b, 0.35f);
        // The title's white letters at the top centre.
        int white = 0;
        for (int y = static_cast<int>(c.h - 95 * s); y < static_cast<int>(c.h - 30 * s); ++y)
            for (int x = static_cast<int>(c.w / 2 - 200 * s); x < static_cast<int>(c.w / 2 + 200 * s); ++x) {
                Color p = frame->GetPixel(x, y);
                white += p.r > 0.95f && p.g > 0.95f && p.b > 0.95f;
            }
        EXPECT_GT(white, static_cast<int>(2500 * s * s));
    }
}

TEST(GameArtOnScreen, TheShowcaseCoinShowsItsGold) {
    RegisterGameArt();
    Harness h(InMemoryPrefs());
    std::string error;
    if (!InstallOffscreenRender(h.rt(), error)) GTEST_SKIP() << "no GL context here: " << error;
    ASSERT_TRUE(h.OpenSceneFile("scenes/showcase.scene.json")) << h.lastError();
    h.Frames(3);
    auto withUI = CaptureFrame();
    GameObject* canvas = GameObject::Find("Canvas");
    GameObject* coin = GameObject::Find("Canvas/Coins/Coin");
    ASSERT_TRUE(withUI && canvas && coin) << "the showcase shows a coin image in Canvas/Coins/Coin";
    canvas->SetActive(false);
    h.Frame();
    auto world = CaptureFrame();
    UninstallRender(h.rt());
    ASSERT_TRUE(world);
    PixelBox b = BoxOf(coin, withUI->width(), withUI->height());
    auto isGold = [](Color c) { return c.r > 0.75f && c.g > 0.45f && c.g < 0.9f && c.b < 0.35f; };
    int with = 0, without = 0, all = 0;
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x, ++all) {
            with += isGold(withUI->GetPixel(x, y));
            without += isGold(world->GetPixel(x, y));
        }
    EXPECT_GT(with, all / 3) << with << " of " << all << " pixels are gold";
    EXPECT_LT(without, all / 20) << "the gold is the coin's, not the scene's behind it";
}

}  // namespace
}  // namespace sling::test
