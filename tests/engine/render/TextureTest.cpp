// Textures: reading pixels inside and past the edges, PNG files both ways, damaged PNG files
// refused with a reason (and shown as the checker by the loader), sprites' uv rects.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Asset.h"
#include "engine/platform/Paths.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "support/Harness.h"

namespace sling {
namespace {

// Pixel lookups past an edge give the nearest edge pixel, while writes past an edge are dropped. A
// write that clamped would turn (7, 7) into (2, 1) and paint the blue corner green, which the
// cases at (2, 1) and (99, 99) would catch.
TEST(Texture2D, GetPixelClampsToTheEdges) {
    Texture2D t(3, 2, Color::black());
    t.SetPixel(0, 0, Color::red());
    t.SetPixel(2, 1, Color::blue());
    t.SetPixel(7, 7, Color::green());  // outside: ignored
    struct Case {
        int x, y;
        Color want;
    };
    // Both axes clamp on their own: (1, 40) in a texture 2 high reads (1, 1), which keeps the
    // black fill.
    const Case cases[] = {
        {0, 0, Color::red()},    {-5, -5, Color::red()}, {2, 1, Color::blue()},
        {99, 99, Color::blue()}, {1, 0, Color::black()}, {1, 40, Color::black()},
    };
    for (const Case& c : cases) EXPECT_EQ(t.GetPixel(c.x, c.y), c.want) << c.x << "," << c.y;
    // A default-constructed texture answers white instead of failing.
    EXPECT_EQ(Texture2D().GetPixel(0, 0), Color::white());
}

// Two opposite corners get different colours, so a flip shows. If the rows came back upside down,
// red would sit at (0, 2) and (0, 0) would read white.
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
    // Removed before the decode is checked, because a failed ASSERT returns at once and would
    // leave the file behind.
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

/// A small PNG file's bytes, as the engine writes them.
std::string PngBytes(int w, int h) {
    // One red pixel at the bottom left in a white picture lets a caller check that decoded content
    // is really this image.
    Texture2D t(w, h, Color::white());
    t.SetPixel(0, 0, Color::red());
    std::string path = (std::filesystem::temp_directory_path() / "sling-damaged-png-test.png").string();
    std::string error;
    // EXPECT, not ASSERT: ASSERT returns without a value, which does not compile in a function
    // returning a string.
    EXPECT_TRUE(t.WritePng(path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(path);
    return bytes;
}
// Overwrites four bytes in place, most significant first, as PNG stores its integers. 9000 is
// 0x2328 and becomes 00 00 23 28. The string must already reach at + 3.
void Put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (24 - 8 * i));
}
/// The CRC a PNG chunk carries, over its type and data.
uint32_t Crc(const std::string& b, size_t from, size_t n) {
    // The CRC-32 that PNG prescribes: it starts from all ones, takes bits lowest first with the
    // reversed polynomial, and is inverted at the end.
    uint32_t c = 0xffffffffu;
    for (size_t i = from; i < from + n; ++i) {
        c ^= static_cast<uint8_t>(b[i]);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}
/// The header's width and height set to w x h, its CRC written anew.
std::string WithSize(std::string b, uint32_t w, uint32_t h) {
    // Offsets follow from the fixed start of a PNG: 8 signature bytes, 4 of length, the type at
    // 12, width at 16, height at 20, five more header bytes, then the CRC at 29. It covers 17
    // bytes, the 4 of the type and 13 of data. With the old CRC left in place, the file could be
    // refused for that instead of for its size.
    Put32(b, 16, w);
    Put32(b, 20, h);
    Put32(b, 29, Crc(b, 12, 17));
    return b;
}

TEST(Texture2D, DamagedPngFilesAreRefusedWithAReason) {
    const std::string good = PngBytes(16, 8);
    // Points at the chunk's type. The four bytes before it hold the data length and the data
    // starts at idat + 4; the edits below count from here.
    const size_t idat = good.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::string flipped = good;
    // The third data byte changes while the stored CRC stays, so the checksum is what must catch
    // it.
    flipped[idat + 6] ^= 0x40;  // inside the pixel data
    std::string mended = good;  // the pixel data overwritten, its CRC written to match
    // These six bytes include the two-byte zlib header at the start of the data, so inflating has
    // to fail once the CRC passes.
    for (size_t i = idat + 4; i < idat + 10; ++i) mended[i] = '\xff';
    // Each byte goes through uint8_t first: where char is signed, a byte of 0x80 or more would
    // extend its sign over the higher bits.
    uint32_t idatLength = (uint32_t(uint8_t(good[idat - 4])) << 24) |
                          (uint32_t(uint8_t(good[idat - 3])) << 16) |
                          (uint32_t(uint8_t(good[idat - 2])) << 8) | uint32_t(uint8_t(good[idat - 1]));
    // The CRC follows the data directly and covers the type as well, hence 4 + idatLength bytes
    // starting at the type.
    Put32(mended, idat + 4 + idatLength, Crc(mended, idat, 4 + idatLength));
    // The damage is graded so that different checks answer. Dropping 12 bytes removes exactly the
    // end chunk (length, type, no data, CRC). 4000 x 4000 stays under the 8192 limit, so it gets
    // past the size check and fails because the data holds just 16 x 8 pixels.
    const Case cases[] = {
        {"an empty file", "", "not a PNG file"},
        {"another format", "GIF89a\x10\0\x10\0\0\0\0;", "not a PNG file"},
        {"the signature alone", good.substr(0, 8), "ends before its last chunk"},
        {"cut inside the pixel data", good.substr(0, idat + 8), "ends inside chunk 'IDAT'"},
        {"cut before the end chunk", good.substr(0, good.size() - 12), "ends before its last chunk"},
        {"a changed byte", flipped, "chunk 'IDAT' does not match its CRC"},
        {"too wide", WithSize(good, 9000, 8), "9000 x 8 pixels is larger than 8192 on a side"},
        {"no pixels", WithSize(good, 0, 8), "no pixels"},
        {"a header that lies about the size", WithSize(good, 4000, 4000), "not enough pixels"},
        {"broken pixel data with its CRC mended", mended, "zlib"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(
            Texture2D::Decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), error))
            << c.what;
        EXPECT_NE(error.find("not a readable image"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // The reason must fit on one line, since the loader puts it into a log line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }
    // Bytes after the end chunk are not the image's business.
    std::string trailing = good + "trailing bytes";
    std::string error;
    auto t = Texture2D::Decode(reinterpret_cast<const uint8_t*>(trailing.data()), trailing.size(), error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->GetPixel(0, 0), Color::red());
}

TEST(TextureFiles, ADamagedFileIsOneLineAndTheCheckerAMissingOneIsRefused) {
    test::Harness h(test::InMemoryPrefs());
    auto root = std::filesystem::path(h.dataDir()) / "content";
    std::filesystem::create_directories(root / "assets/pics");
    std::string damaged = PngBytes(16, 8);
    // Half the file keeps the signature, so it is recognised as a PNG but cannot be complete.
    damaged.resize(damaged.size() / 2);
    std::ofstream(root / "assets/pics/cut.png", std::ios::binary) << damaged;
    Paths::SetContentRoot(root.string());
    std::string error;
    auto tex = std::dynamic_pointer_cast<Texture2D>(Assets::Load("texture:pics/cut", error));
    auto sprite = Assets::Load("sprite:pics/cut", error);
    // Loaded last because the three loads share one error string, and the check at the end reads
    // the message left by this one.
    bool missing = Assets::Load("texture:pics/none", error) != nullptr;
    // The content root outlives this test, so it is put back before the first ASSERT that could
    // return early.
    Paths::SetContentRoot("");
    ASSERT_TRUE(tex) << error;
    auto checker = MakeBuiltinTexture("checker");
    EXPECT_EQ(tex->width(), checker->width());
    EXPECT_EQ(tex->pixels(), checker->pixels()) << "the checker stands in";
    EXPECT_TRUE(sprite) << "a sprite of the damaged file shows the checker too";
    auto errors = h.Errors();
    // Two loads of the same damaged file, as texture and as sprite, must log a single error
    // between them.
    ASSERT_EQ(errors.size(), 1u) << h.LogText();
    EXPECT_NE(errors[0].find("assets/pics/cut.png: not a readable image"), std::string::npos) << errors[0];
    EXPECT_FALSE(missing) << "a file that is not there is a wrong reference";
    EXPECT_NE(error.find("cannot read assets/pics/none.png"), std::string::npos) << error;
}

TEST(TextureFiles, ASettingsFileBesideTheImageSetsHowItIsSampled) {
    test::Harness h(test::InMemoryPrefs());
    auto root = std::filesystem::path(h.dataDir()) / "content";
    std::filesystem::create_directories(root / "assets/pics");
    // A settings file counts as a whole or not at all: "typo" has a valid "Repeat" beside an
    // unknown key, yet the expected wrap is the default Clamp.
    struct Case {
        const char* name;
        const char* settings;  ///< null: no settings file
        TextureWrapMode wrap;
        FilterMode filter;
        const char* error;  ///< the one line logged, or "" for none
    } cases[] = {
        {"plain", nullptr, TextureWrapMode::Clamp, FilterMode::Bilinear, ""},
        {"tiled", R"({"wrapMode": "Repeat", "filterMode": "Trilinear"})", TextureWrapMode::Repeat,
         FilterMode::Trilinear, ""},
        {"pixel", R"({"filterMode": "Point"})", TextureWrapMode::Clamp, FilterMode::Point, ""},
        {"typo", R"({"wrapMode": "Repeat", "wrap": "Clamp"})", TextureWrapMode::Clamp, FilterMode::Bilinear,
         "assets/pics/typo.texture.json: no setting \"wrap\"; the defaults apply"},
        {"value", R"({"wrapMode": 3})", TextureWrapMode::Clamp, FilterMode::Bilinear,
         "assets/pics/value.texture.json: \"wrapMode\" cannot be 3; the defaults apply"},
        {"cut", R"({"wrapMode": "Rep)", TextureWrapMode::Clamp, FilterMode::Bilinear,
         "assets/pics/cut.texture.json: not a JSON object; the defaults apply"},
    };
    for (const Case& c : cases) {
        std::ofstream(root / fmt::format("assets/pics/{}.png", c.name), std::ios::binary) << PngBytes(4, 4);
        if (c.settings)
            std::ofstream(root / fmt::format("assets/pics/{}.texture.json", c.name)) << c.settings;
    }
    Paths::SetContentRoot(root.string());
    for (const Case& c : cases) {
        // Emptied for each case, so the errors compared below come from this load alone.
        h.ClearLog();
        std::string error;
        auto tex =
            std::dynamic_pointer_cast<Texture2D>(Assets::Load(fmt::format("texture:pics/{}", c.name), error));
        ASSERT_TRUE(tex) << c.name << ": " << error;
        EXPECT_EQ(tex->wrapMode, c.wrap) << c.name;
        EXPECT_EQ(tex->filterMode, c.filter) << c.name;
        EXPECT_EQ(tex->width(), 4) << c.name << ": the picture itself is kept";
        // Comparing whole lists also checks the count: a case with an empty error text expects no
        // logged line, the others exactly one.
        EXPECT_EQ(h.Errors(), *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{})
            << c.name;
    }
    Paths::SetContentRoot("");
}

TEST(Texture2D, ApplyMovesTheVersionOn) {
    Texture2D t(1, 1);
    // The version shows that pixels have changed, so the test compares it before and after rather
    // than relying on a certain start value.
    uint64_t v = t.version();
    t.SetPixel(0, 0, Color::red());
    EXPECT_EQ(t.version(), v);  // writes wait for Apply, as on the original engine
    t.Apply();
    EXPECT_GT(t.version(), v);
}

TEST(Sprite, UvRectIsTheRegionOverTheTextureSize) {
    auto tex = std::make_shared<Texture2D>(200, 100);
    // x 50 / 200 and y 25 / 100 both give 0.25; width 100 / 200 and height 50 / 100 both give 0.5.
    auto s = Sprite::Create(tex, {50, 25, 100, 50});
    EXPECT_EQ(s->uvRect(), Rect(0.25f, 0.25f, 0.5f, 0.5f));
    // Without a region the sprite takes the whole texture. Without a texture there is no size to
    // divide by, and the uv rect is the full unit square.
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
