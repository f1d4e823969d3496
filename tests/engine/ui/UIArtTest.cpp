// Vector art: the distance functions' signs and sizes, the rasteriser's placing of icons and fills,
// and the registry that turns a registered name into "sprite:ui/<name>".
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Asset.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UIArt.h"
#include "support/Harness.h"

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
