// Vector art: the distance functions' signs and sizes, the rasteriser's placing of icons and fills,
// its shortcuts (threads, a copied middle, smooth art shaded at every other pixel) against shading
// every pixel, and the registry that turns a registered name into "sprite:ui/<name>".
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Asset.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RasterWorkers.h"
#include "engine/ui/UIArt.h"
#include "support/Harness.h"
#include "support/RasterCompare.h"

namespace sling {
namespace {

TEST(Sdf, DistancesAreNegativeInsideAndMeasureToTheEdge) {
    const Vector2 square[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const Vector2 concave[6] = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {0, 1}};  // an L
    struct Case {
        const char* what;
        float got, want;
    };
    const Case cases[] = {
        {"circle centre", Sdf::Circle({1, 1}, {1, 1}, 2), -2},
        {"circle outside", Sdf::Circle({4, 1}, {1, 1}, 2), 1},
        {"box side", Sdf::Box({3, 0}, {0, 0}, {2, 1}, 0), 1},
        {"box inside", Sdf::Box({0, 0.5f}, {0, 0}, {2, 1}, 0), -0.5f},
        {"rounded box corner", Sdf::Box({2, 1}, {0, 0}, {2, 1}, 0.5f), std::sqrt(0.5f) - 0.5f},
        {"segment side", Sdf::Segment({1, 1}, {0, 0}, {2, 0}, 0.25f), 0.75f},
        {"segment past its end", Sdf::Segment({3, 0}, {0, 0}, {2, 0}, 0.25f), 0.75f},
        {"square middle", Sdf::Polygon({1, 1}, square, 4), -1},
        {"square outside", Sdf::Polygon({3, 1}, square, 4), 1},
        {"inside the L's foot", Sdf::Polygon({1, 0.5f}, concave, 6), -0.5f},
        {"in the L's notch", Sdf::Polygon({1, 2}, concave, 6), 1},
        {"on the arc", Sdf::Arc({0, 1}, {0, 0}, 1, 0.1f, 0, Sdf::kPi), -0.1f},
        {"past the arc's end", Sdf::Arc({0, -1}, {0, 0}, 1, 0.1f, 0, Sdf::kPi), std::sqrt(2.0f) - 0.1f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-5f) << c.what;
}

void Disc(const ArtPixel& a, ArtPaint& out) {
    out.Grey(Sdf::Circle(a.q, {0.5f, 0.5f}, 0.5f) * a.squarePixels, 1.0f);
}
/// A band along the bottom edge, 10 units high whatever the rect's size.
void Band(const ArtPixel& a, ArtPaint& out) {
    out.Over(a.p.y - 10.0f * a.unitPixels, 1.0f, 0.0f, 0.0f);
}

TEST(VectorArt, IconsSitInTheirSquareAndFillsUseTheRectAndTheUnit) {
    VectorArt disc;
    disc.shade = &Disc;
    std::vector<Color32> px(200 * 100);
    disc.Rasterise(200, 100, 1.0f, px.data());
    auto alpha = [&](int x, int y) { return px[static_cast<size_t>(y) * 200 + x].a; };
    EXPECT_EQ(alpha(100, 50), 255) << "the disc's middle";
    EXPECT_EQ(alpha(45, 50), 0) << "left of the square centred in the rect";
    EXPECT_EQ(alpha(155, 50), 0) << "right of it";
    EXPECT_EQ(alpha(52, 50), 255) << "the square spans the rect's height";
    EXPECT_EQ(px[0].r, 255) << "clear pixels are clear white, so filtering does not darken edges";

    VectorArt band;
    band.shade = &Band;
    band.keepsAspect = false;
    band.Rasterise(200, 100, 2.0f, px.data());
    EXPECT_EQ(alpha(0, 10), 255) << "a fill covers the whole width";
    EXPECT_EQ(alpha(199, 19), 255);
    EXPECT_EQ(alpha(100, 21), 0) << "10 units at 2 pixels per unit";
    EXPECT_EQ(px[0].r, 255);
    EXPECT_EQ(px[0].g, 0) << "colour kept straight, not premultiplied";
}

/// A panel-like fill: a box with corners of 12 units whose face darkens downwards, a border of 3.
void Slab(const ArtPixel& a, ArtPaint& out) {
    const Vector2 half{a.width * 0.5f, a.height * 0.5f};
    const float r = std::min(12.0f * a.unitPixels, std::min(a.width, a.height) * 0.5f);
    out.Grey(Sdf::Box(a.p, half, half, r), 0.3f);
    const float border = 3.0f * a.unitPixels;
    out.Over(Sdf::Box(a.p, half, half - Vector2{border, border}, std::max(0.0f, r - border)), 0.2f,
             0.4f + 0.5f * a.p.y / a.height, 0.9f);
}
float SlabInset(float w, float h, float unit) {
    return std::max(std::min(12.0f * unit, std::min(w, h) * 0.5f), 3.0f * unit + 0.5f);
}
/// Stripes across the whole width: no two neighbouring columns alike.
void Stripes(const ArtPixel& a, ArtPaint& out) {
    out.Grey(-1.0f, std::fmod(a.p.x, 8.0f) / 8.0f);
}

std::vector<Color32> Shade(const VectorArt& art, int w, int h, float unitPixels) {
    std::vector<Color32> px(static_cast<size_t>(w) * h);
    art.Rasterise(w, h, unitPixels, px.data());
    return px;
}

TEST(VectorArt, ThreadsAndARepeatedMiddleGiveThePictureOfEveryPixelShadedInTurn) {
    VectorArt slab;
    slab.shade = &Slab;
    slab.keepsAspect = false;
    VectorArt copied = slab;
    copied.repeatInset = &SlabInset;
    struct Case {
        int w, h;
        float unitPixels;
    };
    const Case cases[] = {{300, 80, 1.0f}, {1200, 442, 1.5f}, {60, 200, 2.0f}, {31, 9, 0.5f}, {3, 3, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        RasterWorkers::SetThreads(1);
        const auto alone = Shade(slab, c.w, c.h, c.unitPixels);
        RasterWorkers::SetThreads(RasterWorkers::kMaxThreads);
        EXPECT_TRUE(Shade(slab, c.w, c.h, c.unitPixels) == alone) << "shared between threads";
        EXPECT_TRUE(Shade(copied, c.w, c.h, c.unitPixels) == alone) << "the middle copied";
        RasterWorkers::SetThreads(0);
    }
    // The copy really is made: art whose middle is not alike comes out with one column repeated.
    VectorArt stripes;
    stripes.shade = &Stripes;
    stripes.keepsAspect = false;
    stripes.repeatInset = [](float, float, float) { return 20.0f; };
    auto px = Shade(stripes, 100, 4, 1.0f);
    EXPECT_EQ(px[50], px[22]) << "the middle is the first middle column over again";
    EXPECT_NE(px[10], px[11]) << "the sides are shaded";
    EXPECT_NE(px[90], px[91]);
}

TEST(VectorArt, RastersGoWhereTheStrideSays) {
    VectorArt slab;
    slab.shade = &Slab;
    slab.keepsAspect = false;
    const auto tight = Shade(slab, 50, 20, 1.0f);
    const Color32 marker{1, 2, 3, 4};
    std::vector<Color32> wide(static_cast<size_t>(64) * 20, marker);
    slab.Rasterise(50, 20, 1.0f, wide.data(), 64);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 64; ++x) {
            const Color32 got = wide[static_cast<size_t>(y) * 64 + x];
            if (x < 50)
                ASSERT_EQ(got, tight[static_cast<size_t>(y) * 50 + x]) << x << "," << y;
            else
                ASSERT_EQ(got, marker) << "past the raster's row: " << x << "," << y;
        }
}

/// A soft picture: a sky, a sun with hard edges and a wavy hill.
void SoftHill(const ArtPixel& a, ArtPaint& out) {
    const float s = 1.0f / a.height;
    out.Over(-1.0f, 0.3f, 0.5f + 0.4f * a.p.y * s, 0.9f);
    out.Over(Sdf::Circle(a.p * s, {0.7f * a.width * s, 0.7f}, 0.15f) * a.height, 1.0f, 0.9f, 0.5f);
    out.Over((a.p.y * s - 0.35f - 0.08f * std::sin(a.p.x * s * 9.0f)) * a.height, 0.2f, 0.5f, 0.2f);
}

TEST(VectorArt, SmoothArtShadedAtEveryOtherPixelIsThePictureShadedInFull) {
    VectorArt art;
    art.shade = &SoftHill;
    art.keepsAspect = false;
    VectorArt smooth = art;
    smooth.smooth = true;
    // Even and odd sizes (the last column and row have no shaded pixel beyond them).
    for (auto [w, h] : {std::pair{320, 180}, std::pair{321, 181}, std::pair{2, 2}, std::pair{1, 5}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        RasterWorkers::SetThreads(1);
        const auto full = Shade(art, w, h, 1.0f);
        const auto alone = Shade(smooth, w, h, 1.0f);
        RasterWorkers::SetThreads(RasterWorkers::kMaxThreads);
        EXPECT_TRUE(Shade(smooth, w, h, 1.0f) == alone) << "the same on any number of threads";
        RasterWorkers::SetThreads(0);
        const test::RasterDiff d = test::Diff(alone, full, VectorArt::kSmoothStep);
        EXPECT_LE(d.max, VectorArt::kSmoothStep) << "the edges shaded, the rest filled in within a step";
        EXPECT_LT(d.mean, 0.5);
    }
    // A line thinner than the spacing of the shaded pixels is seen through its distance: the
    // pixels next to it are shaded, not filled in from the pixels either side.
    VectorArt lines;
    lines.shade = [](const ArtPixel& a, ArtPaint& out) {
        out.Grey(-10.0f, 0.2f);
        out.Grey(std::fabs(a.p.y - 5.5f) - 0.4f, 1.0f);  // across row 5, 0.8 pixels thick
        out.Grey(std::fabs(a.p.x - 7.5f) - 0.4f, 1.0f);  // up column 7
    };
    lines.keepsAspect = false;
    const auto sharp = Shade(lines, 16, 12, 1.0f);
    lines.smooth = true;
    EXPECT_TRUE(Shade(lines, 16, 12, 1.0f) == sharp);

    // Away from edges the pixels between are filled in, not shaded: a shade that changes faster
    // than the shaded pixels can see, without an edge, comes out different.
    VectorArt stripes;
    stripes.shade = [](const ArtPixel& a, ArtPaint& out) {
        out.Grey(-10.0f, std::fmod(a.p.x, 2.0f) < 1 ? 0.5f : 0.51f);
    };
    stripes.keepsAspect = false;
    const auto every = Shade(stripes, 16, 4, 1.0f);
    stripes.smooth = true;
    const auto filled = Shade(stripes, 16, 4, 1.0f);
    EXPECT_NE(every[1], every[2]);
    EXPECT_EQ(filled[1], filled[2]) << "odd pixels take their even neighbours' colour";
}

TEST(UIArtRegistry, RegisteredArtIsASpriteUnderItsName) {
    test::Harness h(test::InMemoryPrefs());  // the engine's sprite loader, a clean asset cache
    VectorArt disc;
    disc.shade = &Disc;
    disc.textureWidth = 64;
    disc.textureHeight = 32;
    disc.pivot = {0.5f, 0.0f};
    ASSERT_TRUE(UIArt::Register("testDisc", disc));
    EXPECT_FALSE(UIArt::Register("testDisc", VectorArt{&Band})) << "a name is taken once";
    EXPECT_FALSE(UIArt::Register("testNothing", VectorArt{})) << "art must shade";
    EXPECT_FALSE(UIArt::Find("testNothing"));

    std::string error;
    auto sprite = std::dynamic_pointer_cast<Sprite>(Assets::Load("sprite:ui/testDisc", error));
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite, UIArt::Find("testDisc")) << "made once";
    const VectorArt* art = UIArt::ArtOf(sprite.get());
    ASSERT_TRUE(art);
    EXPECT_EQ(art->shade, &Disc) << "the first registration stays";
    EXPECT_EQ(sprite->name, "testDisc");
    EXPECT_EQ(sprite->pivot, Vector2(0.5f, 0.0f));
    ASSERT_TRUE(sprite->texture);
    EXPECT_EQ(sprite->texture->width(), 64);
    EXPECT_EQ(sprite->texture->height(), 32);
    EXPECT_GT(sprite->texture->GetPixel(32, 16).a, 0.99f) << "the texture holds the picture";
    EXPECT_LT(sprite->texture->GetPixel(2, 16).a, 0.01f);
    ASSERT_FALSE(UIArt::Names().empty());
    EXPECT_EQ(UIArt::Names().back(), "testDisc");

    // A name nothing registered is not UI art: the render module's sprite files are tried.
    EXPECT_FALSE(Assets::Load("sprite:ui/testNeverRegistered", error));
    EXPECT_NE(error.find("assets/ui/testNeverRegistered.png"), std::string::npos) << error;
    auto plain = std::make_shared<Sprite>();
    EXPECT_FALSE(UIArt::ArtOf(plain.get()));
    EXPECT_FALSE(UIArt::ArtOf(nullptr));
}

}  // namespace
}  // namespace sling
