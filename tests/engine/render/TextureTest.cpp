// Textures: reading pixels inside and past the edges, PNG files both ways, sprites' uv rects.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/BuiltinTextures.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace sling {
namespace {

TEST(Texture2D, GetPixelClampsToTheEdges) {
    Texture2D t(3, 2, Color::black());
    t.SetPixel(0, 0, Color::red());
    t.SetPixel(2, 1, Color::blue());
    t.SetPixel(7, 7, Color::green());  // outside: ignored
    struct Case {
        int x, y;
        Color want;
    };
    const Case cases[] = {
        {0, 0, Color::red()},    {-5, -5, Color::red()}, {2, 1, Color::blue()},
        {99, 99, Color::blue()}, {1, 0, Color::black()}, {1, 40, Color::black()},
    };
    for (const Case& c : cases) EXPECT_EQ(t.GetPixel(c.x, c.y), c.want) << c.x << "," << c.y;
    EXPECT_EQ(Texture2D().GetPixel(0, 0), Color::white());
}

TEST(Texture2D, PngRoundTripKeepsBottomRowFirst) {
    Texture2D t(4, 3, Color::white());
    t.SetPixel(0, 0, Color::red());   // bottom-left
    t.SetPixel(3, 2, Color::blue());  // top-right
    std::string path = (std::filesystem::temp_directory_path() / "sling-texture-test.png").string();
    std::string error;
    ASSERT_TRUE(t.WritePng(path, error)) << error;
    std::string bytes;
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(f);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
        std::fclose(f);
    }
    std::filesystem::remove(path);
    auto back = Texture2D::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 4);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->GetPixel(0, 0), Color::red());
    EXPECT_EQ(back->GetPixel(3, 2), Color::blue());
}

TEST(Texture2D, GarbageIsRefusedWithAReason) {
    const uint8_t junk[] = {1, 2, 3, 4, 5};
    std::string error;
    EXPECT_FALSE(Texture2D::Decode(junk, sizeof junk, error));
    EXPECT_NE(error.find("not a readable image"), std::string::npos);
    EXPECT_FALSE(Texture2D().WritePng("/tmp/never.png", error));
}

TEST(Texture2D, ApplyMovesTheVersionOn) {
    Texture2D t(1, 1);
    uint64_t v = t.version();
    t.SetPixel(0, 0, Color::red());
    EXPECT_EQ(t.version(), v);  // writes wait for Apply, as on the original engine
    t.Apply();
    EXPECT_GT(t.version(), v);
}

TEST(Sprite, UvRectIsTheRegionOverTheTextureSize) {
    auto tex = std::make_shared<Texture2D>(200, 100);
    auto s = Sprite::Create(tex, {50, 25, 100, 50});
    EXPECT_EQ(s->uvRect(), Rect(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(Sprite::Create(tex)->rect, Rect(0, 0, 200, 100));
    EXPECT_EQ(Sprite::Create(nullptr)->uvRect(), Rect(0, 0, 1, 1));
}

TEST(BuiltinTextures, KnownNamesOnly) {
    for (const char* name : {"white", "checker", "grid", "stripes", "noise", "particle"}) {
        auto t = MakeBuiltinTexture(name);
        ASSERT_TRUE(t) << name;
        EXPECT_GT(t->width(), 0);
    }
    EXPECT_FALSE(MakeBuiltinTexture("plaid"));
    // The particle dot fades from a solid centre to nothing at the rim.
    auto dot = MakeBuiltinTexture("particle");
    EXPECT_GT(dot->GetPixel(32, 32).a, 0.9f);
    EXPECT_LT(dot->GetPixel(0, 0).a, 0.01f);
}

}  // namespace
}  // namespace sling
