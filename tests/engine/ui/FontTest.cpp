// Fonts from files that cannot be trusted: damaged copies of DejaVu Sans and junk, each refused
// with one line naming its file and the reason, while the text that asked for it is drawn in
// DejaVu Sans; a glyph that breaks only when drawn is left blank and reported once.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/platform/Paths.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"
#include "support/Harness.h"

namespace sling::test {
namespace {

std::string DejaVuBytes() {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Just enough of the sfnt layout to damage a font on purpose.
uint32_t U32(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
uint16_t U16(const std::string& b, size_t at) {
    return uint16_t((uint8_t(b[at]) << 8) | uint8_t(b[at + 1]));
}
void Put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (24 - 8 * i));
}
void Put16(std::string& b, size_t at, uint16_t v) {
    b[at] = char(v >> 8);
    b[at + 1] = char(v);
}
struct Table {
    size_t record, offset, length;
};
Table Find(const std::string& b, const char* tag) {
    for (size_t i = 0, n = U16(b, 4); i < n; ++i) {
        size_t r = 12 + 16 * i;
        if (b.compare(r, 4, tag) == 0) return {r, U32(b, r + 8), U32(b, r + 12)};
    }
    ADD_FAILURE() << "no table " << tag;
    return {0, 0, 0};
}
/// Writes every table's checksum anew, so a change passes the integrity check and reaches FreeType.
void MendChecksums(std::string& b) {
    for (size_t i = 0, n = U16(b, 4); i < n; ++i) {
        size_t r = 12 + 16 * i;
        size_t off = U32(b, r + 8), len = U32(b, r + 12);
        uint32_t sum = 0;
        for (size_t k = 0; k < len; k += 4) {
            uint32_t word = 0;
            for (size_t j = 0; j < 4; ++j) word = (word << 8) | (k + j < len ? uint8_t(b[off + k + j]) : 0u);
            sum += word;
        }
        if (b.compare(r, 4, "head") == 0) sum -= U32(b, off + 8);
        Put32(b, r + 4, sum);
    }
}
/// Where the glyph of a character lies in the glyf table: {offset in the file, length}.
std::pair<size_t, size_t> GlyphOf(const std::string& b, uint32_t codepoint) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&lib);
    FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(b.data()), FT_Long(b.size()), 0, &face);
    size_t index = face ? FT_Get_Char_Index(face, codepoint) : 0;
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    Table head = Find(b, "head"), loca = Find(b, "loca"), glyf = Find(b, "glyf");
    bool longOffsets = U16(b, head.offset + 50) != 0;
    size_t start = longOffsets ? U32(b, loca.offset + 4 * index) : 2u * U16(b, loca.offset + 2 * index);
    size_t end = longOffsets ? U32(b, loca.offset + 4 * index + 4) : 2u * U16(b, loca.offset + 2 * index + 2);
    return {glyf.offset + start, end - start};
}
uint16_t GlyphIndex(const std::string& b, uint32_t codepoint) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&lib);
    FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(b.data()), FT_Long(b.size()), 0, &face);
    uint16_t index = face ? uint16_t(FT_Get_Char_Index(face, codepoint)) : 0;
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return index;
}

struct DamagedFont {
    const char* what;
    std::string bytes;
    const char* reason;  ///< a part of the one line that says what is wrong
};

std::vector<DamagedFont> DamagedFonts() {
    const std::string good = DejaVuBytes();
    std::vector<DamagedFont> cases;
    cases.push_back({"an empty file", "", "the file is empty"});
    cases.push_back({"a truncated header", good.substr(0, 8), "ends inside the font header"});
    cases.push_back({"a truncated table directory", good.substr(0, 100), "ends inside the table directory"});
    cases.push_back({"the first 10 000 bytes", good.substr(0, 10000), "runs past the end of the file"});
    {
        std::string b = good;
        for (size_t i = 0, n = U16(b, 4); i < n; ++i) Put32(b, 12 + 16 * i + 8, 0xffffff00u);
        cases.push_back({"bad table offsets", b, "runs past the end of the file"});
    }
    {
        std::string b = good;
        Put32(b, Find(b, "glyf").record + 8, uint32_t(b.size() - 100));
        cases.push_back({"a glyph table past the end", b, "table 'glyf' runs past the end of the file"});
    }
    {
        std::mt19937 rng(7);
        std::string b(4096, '\0');
        for (char& c : b) c = char(rng());
        cases.push_back({"random bytes", b, "not a TrueType or OpenType font"});
        Put32(b, 0, 0x00010000u);
        cases.push_back({"random bytes behind a TrueType tag", b, "cannot be used"});
    }
    {
        std::string b = good;
        Table glyf = Find(b, "glyf");
        b[glyf.offset + glyf.length / 2] ^= 0x5a;
        cases.push_back({"one byte of the glyphs changed", b, "table 'glyf' does not match its checksum"});
    }
    // Damage that passes the integrity check (checksums still right) and is found by FreeType.
    {
        std::string b = good;
        b.replace(Find(b, "head").record, 4, "hexx");  // no font header left
        MendChecksums(b);
        cases.push_back({"no font header", b, "FreeType:"});
    }
    {
        std::string b = good;
        // Without a character map and without glyph names to build one from.
        for (const char* tag : {"cmap", "post"}) {
            Table t = Find(b, tag);
            std::fill(b.begin() + long(t.offset), b.begin() + long(t.offset + t.length), '\0');
        }
        MendChecksums(b);
        cases.push_back({"no character map, checksums mended", b, "has no Unicode character map"});
    }
    {
        std::string b = good;
        Put16(b, GlyphOf(b, 'A').first, 0x7fff);  // more contours than the glyph has bytes
        MendChecksums(b);
        cases.push_back({"the glyph of 'A' mangled, checksums mended", b, "the glyph of 'A' cannot be read"});
    }
    return cases;
}

TEST(FontFiles, DamagedFontsAreRefusedWithOneLineNamingTheFile) {
    for (const DamagedFont& c : DamagedFonts()) {
        std::string error;
        EXPECT_FALSE(Font::FromBytes(c.bytes, "assets/fonts/bad.ttf", error)) << c.what;
        EXPECT_NE(error.find("font assets/fonts/bad.ttf"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": one line";
    }
    // The same font undamaged reads, with DejaVu's metrics.
    std::string error;
    auto good = Font::FromBytes(DejaVuBytes(), "DejaVuSans.ttf", error);
    ASSERT_TRUE(good) << error;
    EXPECT_NEAR(good->ascent(), 0.928f, 0.001f);
    EXPECT_NEAR(good->descent(), -0.236f, 0.001f);
    EXPECT_NEAR(good->Advance('M'), 1767.0f / 2048.0f, 1e-6f);
    EXPECT_TRUE(good->HasGlyph(0xE9));
    EXPECT_FALSE(good->HasGlyph(0x4E2D));
    EXPECT_EQ(good->Advance(0x4E2D), good->Advance(0xFFFF))
        << "a missing character advances by the missing box";
}

/// Writes the damaged fonts as assets/fonts/bad<N>.ttf under a content root of their own.
class DamagedFontScene : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::path(h.dataDir()) / "content";
        std::filesystem::create_directories(root_ / "assets/fonts");
        cases_ = DamagedFonts();
        for (size_t i = 0; i < cases_.size(); ++i) {
            std::ofstream out(root_ / "assets/fonts" / ("bad" + std::to_string(i) + ".ttf"),
                              std::ios::binary);
            out.write(cases_[i].bytes.data(), std::streamsize(cases_[i].bytes.size()));
        }
        Paths::SetContentRoot(root_.string());
    }
    void TearDown() override { Paths::SetContentRoot(""); }
    /// A canvas with one label per damaged font, one above the other.
    std::string SceneText() const {
        std::string labels;
        for (size_t i = 0; i < cases_.size(); ++i) {
            if (i) labels += ",";
            labels += R"({"name": "L)" + std::to_string(i) +
                      R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
                 "pivot": [0, 1], "anchoredPosition": [20, )" +
                      std::to_string(-20 - 50 * int(i)) + R"(], "sizeDelta": [600, 48]},
               {"type": "Text", "font": "font:bad)" +
                      std::to_string(i) + R"(", "text": "Hello 0123", "fontSize": 36}]})";
        }
        return R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera"}]},
          {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [)" +
               labels + "]}]}";
    }
    Harness h{InMemoryPrefs()};
    std::filesystem::path root_;
    std::vector<DamagedFont> cases_;
};

TEST_F(DamagedFontScene, EachFontIsOneLineAndItsTextIsDrawnInDejaVuSans) {
    std::string error;
    bool rendered = InstallOffscreenRender(h.rt(), error);
    ASSERT_TRUE(h.OpenSceneText(SceneText())) << h.lastError();
    auto errors = h.Errors();
    EXPECT_EQ(errors.size(), cases_.size()) << h.LogText();
    auto frame = rendered ? (h.Frames(2), CaptureFrame()) : nullptr;
    for (size_t i = 0; i < cases_.size(); ++i) {
        SCOPED_TRACE(cases_[i].what);
        std::string file = "assets/fonts/bad" + std::to_string(i) + ".ttf";
        int lines = 0;
        for (const std::string& e : errors)
            if (e.find(file + " ") != std::string::npos) {
                ++lines;
                EXPECT_NE(e.find("drawn in DejaVu Sans"), std::string::npos) << e;
            }
        EXPECT_EQ(lines, 1) << file;
        GameObject* label = GameObject::Find("Canvas/L" + std::to_string(i));
        ASSERT_TRUE(label);
        Text* text = label->GetComponent<Text>();
        ASSERT_TRUE(text && text->ResolvedFont());
        EXPECT_EQ(text->ResolvedFont(), Font::Default(false).get());
        EXPECT_EQ(text->Layout().glyphs.size(), 10u);
        if (!frame) continue;
        // White glyph pixels inside the label's rect.
        Vector2 c[4];
        label->GetComponent<RectTransform>()->GetScreenCorners(c);
        int white = 0;
        for (int y = int(c[0].y); y < int(c[2].y); ++y)
            for (int x = int(c[0].x); x < int(c[2].x); ++x) white += frame->GetPixel(x, y).r > 0.95f;
        EXPECT_GT(white, 300) << "the label is drawn";
    }
    if (rendered) UninstallRender(h.rt());
}

TEST(FontGlyphs, AGlyphThatBreaksWhenDrawnIsLeftBlankAndReportedOnce) {
    // The fonts read (their letters and digits are sound) but one glyph each fails when drawn.
    const std::string good = DejaVuBytes();
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    {
        std::string b = good;
        Put16(b, GlyphOf(b, '!').first, 0x7fff);
        MendChecksums(b);
        cases.push_back({"'!' mangled", b, "FreeType:"});
    }
    {
        // '!' made of two 'A's 30 000 font units (about 15 ems) apart: no letter is that wide.
        std::string b = good;
        auto [at, length] = GlyphOf(b, '!');
        ASSERT_GE(length, 26u);
        uint16_t a = GlyphIndex(b, 'A');
        const uint16_t words[] = {0xffff, 0, 0,     0, 0,  // a composite; its box is not trusted
                                  0x0023, a, 0,     0,     // words, x-y offsets, more to come
                                  0x0003, a, 30000, 0};    // the last component
        for (size_t i = 0; i < std::size(words); ++i) Put16(b, at + 2 * i, words[i]);
        MendChecksums(b);
        cases.push_back({"'!' 15 ems wide", b, "its outline reaches"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h(InMemoryPrefs());
        std::string error;
        auto font = Font::FromBytes(c.bytes, "assets/fonts/odd.ttf", error);
        ASSERT_TRUE(font) << error;
        UIAtlas atlas;
        EXPECT_TRUE(font->Glyph('A', 20, atlas).texture) << "sound glyphs draw";
        EXPECT_FALSE(font->Glyph('!', 20, atlas).texture) << "the broken one is blank";
        EXPECT_FALSE(font->Glyph('!', 31, atlas).texture);
        EXPECT_TRUE(font->Glyph('B', 31, atlas).texture);
        auto errors = h.Errors();
        ASSERT_EQ(errors.size(), 1u) << h.LogText();
        EXPECT_NE(errors[0].find("font assets/fonts/odd.ttf: the glyph of U+0021"), std::string::npos)
            << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    }
}

TEST(FontGlyphs, GlyphImagesCoverTheOutlineUprightOnTheBaseline) {
    const std::string bytes = DejaVuBytes();
    std::string error;
    auto font = Font::FromBytes(bytes, "DejaVuSans.ttf", error);
    ASSERT_TRUE(font) << error;
    UIAtlas atlas;
    for (uint32_t cp : {'H', 'T', 'g', 'j', '@'})
        for (int size : {9, 20, 47, 120}) {
            SCOPED_TRACE(std::string(1, char(cp)) + " at " + std::to_string(size));
            // The outline's box in font units, from the glyph's header, scaled to pixels.
            size_t at = GlyphOf(bytes, cp).first;
            float s = size / 2048.0f;
            float xMin = int16_t(U16(bytes, at + 2)) * s, yMin = int16_t(U16(bytes, at + 4)) * s;
            float xMax = int16_t(U16(bytes, at + 6)) * s, yMax = int16_t(U16(bytes, at + 8)) * s;
            const Font::GlyphImage& g = font->Glyph(cp, size, atlas);
            ASSERT_TRUE(g.texture);
            // Whole pixels around the outline, at most the pixel it merely touches left out.
            EXPECT_LE(g.x0, xMin + 0.02f);
            EXPECT_GT(g.x0, xMin - 1.0f);
            EXPECT_LE(g.y0, yMin + 0.02f);
            EXPECT_GT(g.y0, yMin - 1.0f);
            EXPECT_GE(g.x1, xMax - 0.02f);
            EXPECT_LT(g.x1, xMax + 1.0f);
            EXPECT_GE(g.y1, yMax - 0.02f);
            EXPECT_LT(g.y1, yMax + 1.0f);
            EXPECT_EQ(g.x0, std::floor(g.x0));
            EXPECT_EQ(g.y1, std::floor(g.y1));
        }
    // Upright: the T's bar is the image's top row, its stem alone reaches the bottom row.
    const Font::GlyphImage& t = font->Glyph('T', 40, atlas);
    ASSERT_TRUE(t.texture);
    int left = int(std::lround(t.uv.x * t.texture->width())),
        bottom = int(std::lround(t.uv.y * t.texture->height()));
    int w = int(t.x1 - t.x0), h = int(t.y1 - t.y0);
    auto ink = [&](int x, int y) { return t.texture->GetPixel(left + x, bottom + y).a > 0.5f; };
    EXPECT_TRUE(ink(2, h - 2) && ink(w - 3, h - 2)) << "the bar spans the top";
    EXPECT_TRUE(ink(w / 2, 0)) << "the stem stands on the baseline";
    EXPECT_FALSE(ink(2, 0) || ink(w - 3, 0)) << "nothing else at the bottom";
    EXPECT_FALSE(font->Glyph(' ', 20, atlas).texture) << "a space has no image";
}

}  // namespace
}  // namespace sling::test
