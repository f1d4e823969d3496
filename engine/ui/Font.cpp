#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UIAtlas.h"

namespace sling {

struct Font::Impl {
    std::string bytes;  ///< the file; FreeType reads the face from it, so it outlives the face
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    float emScale = 1.0f;  ///< font units -> em
    int pixelSize = 0;     ///< the size the face is set to, 0 before the first glyph

    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr size_t kMaxFileBytes = 64u << 20;  ///< larger than any font the game ships, by far
/// A glyph image wider or taller than this many ems is not a letter but a damaged outline.
constexpr int kMaxGlyphEms = 4;
/// Outlines as designed, without hinting of any kind: a glyph keeps its shape and its place at
/// every size, and no font program runs.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT | FT_LOAD_NO_BITMAP;

// FreeType's messages, from its own list of errors.
struct FreeTypeError {
    int code;
    const char* message;
};
// clang-format off
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST const FreeTypeError kFreeTypeErrors[] = {
#define FT_ERROR_END_LIST {0, nullptr}};
#include FT_ERRORS_H
// clang-format on

const char* FreeTypeMessage(FT_Error error) {
    for (const FreeTypeError& e : kFreeTypeErrors)
        if (e.message && e.code == error) return e.message;
    return "unknown error";
}

std::string FreeTypeWhy(FT_Error error) {
    return std::string("FreeType: ") + FreeTypeMessage(error);
}

uint32_t ReadU32(std::string_view b, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3]));
}

std::string TagText(uint32_t tag) {
    std::string s(4, '?');
    for (int i = 0; i < 4; ++i) {
        char c = static_cast<char>((tag >> (24 - 8 * i)) & 0xff);
        if (c >= 0x20 && c < 0x7f) s[static_cast<size_t>(i)] = c;
    }
    return "'" + s + "'";
}

/// The sum of a table's big-endian 32-bit words, its last word padded with zeros.
uint32_t TableSum(std::string_view b, size_t offset, size_t length) {
    uint32_t sum = 0;
    size_t whole = length & ~static_cast<size_t>(3);
    for (size_t i = 0; i < whole; i += 4) sum += ReadU32(b, offset + i);
    if (whole < length) {
        uint32_t last = 0;
        for (size_t i = whole; i < length; ++i)
            last |= static_cast<uint32_t>(static_cast<uint8_t>(b[offset + i])) << (24 - 8 * (i - whole));
        sum += last;
    }
    return sum;
}

/// The sfnt wrapper: a known version, a table directory inside the file, every table inside the
/// file and matching its checksum. Empty when sound, otherwise why not.
std::string CheckTables(std::string_view b) {
    if (b.empty()) return "the file is empty";
    if (b.size() < 12) return "the file ends inside the font header";
    uint32_t version = ReadU32(b, 0);
    if (version != 0x00010000u && version != 0x74727565u /* 'true' */ && version != 0x4f54544fu /* 'OTTO' */)
        return "not a TrueType or OpenType font";
    size_t tables = (static_cast<uint8_t>(b[4]) << 8) | static_cast<uint8_t>(b[5]);
    if (tables == 0) return "the font has no tables";
    if (12 + 16 * tables > b.size()) return "the file ends inside the table directory";
    for (size_t i = 0; i < tables; ++i) {
        size_t record = 12 + 16 * i;
        uint32_t tag = ReadU32(b, record), checksum = ReadU32(b, record + 4);
        size_t offset = ReadU32(b, record + 8), length = ReadU32(b, record + 12);
        if (offset > b.size() || length > b.size() - offset)
            return "table " + TagText(tag) + " runs past the end of the file";
        uint32_t sum = TableSum(b, offset, length);
        // The head table's checksum is taken with its checkSumAdjustment field as zero.
        if (tag == 0x68656164u /* 'head' */ && length >= 12) sum -= ReadU32(b, offset + 8);
        if (sum != checksum)
            return "table " + TagText(tag) + " does not match its checksum (the file is damaged)";
    }
    return {};
}

/// Characters every text font has: their glyphs must load for the font to be used.
constexpr std::string_view kProbe = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

Font::~Font() = default;

std::shared_ptr<Font> Font::FromFile(const std::string& path, std::string& error) {
    auto bytes = Paths::ReadAsset(path);
    if (!bytes) {
        error = "cannot read font " + path;
        return nullptr;
    }
    return FromBytes(std::move(*bytes), path, error);
}

std::shared_ptr<Font> Font::FromBytes(std::string bytes, const std::string& file, std::string& error) {
    auto refuse = [&](const std::string& why) {
        error = "font " + file + " cannot be used: " + why;
        return nullptr;
    };
    if (bytes.size() > kMaxFileBytes) return refuse("the file is larger than 64 MB");
    if (std::string why = CheckTables(bytes); !why.empty()) return refuse(why);

    std::shared_ptr<Font> f(new Font());
    f->file_ = file;
    f->impl_ = std::make_unique<Impl>();
    Impl& im = *f->impl_;
    im.bytes = std::move(bytes);
    if (FT_Error e = FT_Init_FreeType(&im.library)) return refuse(FreeTypeWhy(e));
    if (FT_Error e = FT_New_Memory_Face(im.library, reinterpret_cast<const FT_Byte*>(im.bytes.data()),
                                        static_cast<FT_Long>(im.bytes.size()), 0, &im.face))
        return refuse(FreeTypeWhy(e));
    FT_Face face = im.face;
    if (!FT_IS_SCALABLE(face)) return refuse("the font has no outlines");
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        return refuse("the font has no Unicode character map");
    if (face->units_per_EM < 16 || face->units_per_EM > 16384)
        return refuse("an em of " + std::to_string(face->units_per_EM) + " font units");
    if (face->ascender <= face->descender) return refuse("the font has no line height");
    for (char c : kProbe) {
        FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
        if (index == 0) continue;
        if (FT_Error e = FT_Load_Glyph(face, index, kLoadFlags | FT_LOAD_NO_SCALE))
            return refuse(std::string("the glyph of '") + c + "' cannot be read (" + FreeTypeWhy(e) + ")");
    }

    // The horizontal header's metrics; FreeType reads them from hhea (the OS/2 table only when
    // hhea holds none), and its height is ascender - descender + lineGap.
    im.emScale = 1.0f / static_cast<float>(face->units_per_EM);
    f->ascent_ = face->ascender * im.emScale;
    f->descent_ = face->descender * im.emScale;
    f->lineGap_ = (face->height - (face->ascender - face->descender)) * im.emScale;
    for (uint32_t c = 0; c < kFastRange; ++c) f->fastAdvance_[c] = f->ReadAdvance(c);
    return f;
}

std::shared_ptr<Font> Font::Default(bool bold) {
    static std::shared_ptr<Font> fonts[2];
    static bool tried[2] = {false, false};
    int i = bold ? 1 : 0;
    if (!tried[i]) {
        tried[i] = true;
        std::string error;
        fonts[i] =
            FromFile(std::string(kSystemFontDir) + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"), error);
        if (!fonts[i])
            Log::Error(error);
        else
            fonts[i]->name = bold ? "DejaVuSans-Bold" : "DejaVuSans";
    }
    return fonts[i];
}

float Font::ReadAdvance(uint32_t codepoint) const {
    // A character the font lacks advances by its missing-glyph box (glyph 0).
    FT_UInt index = FT_Get_Char_Index(impl_->face, codepoint);
    FT_Fixed advance = 0;  // in font units with FT_LOAD_NO_SCALE
    if (FT_Get_Advance(impl_->face, index, FT_LOAD_NO_SCALE, &advance) != 0) return 0.0f;
    return static_cast<float>(advance) * impl_->emScale;
}

float Font::SlowAdvance(uint32_t codepoint) const {
    auto it = slowAdvance_.find(codepoint);
    if (it != slowAdvance_.end()) return it->second;
    float a = ReadAdvance(codepoint);
    slowAdvance_.emplace(codepoint, a);
    return a;
}

bool Font::HasGlyph(uint32_t codepoint) const {
    return FT_Get_Char_Index(impl_->face, codepoint) != 0;
}

void Font::ReportBadGlyph(uint32_t codepoint, const std::string& why) {
    if (badGlyphReported_) return;
    badGlyphReported_ = true;
    char cp[16];
    std::snprintf(cp, sizeof cp, "U+%04X", static_cast<unsigned>(codepoint));
    Log::Error("font " + file_ + ": the glyph of " + cp + " cannot be drawn (" + why +
               "); it and any other such glyph are left blank");
}

const Font::GlyphImage& Font::Glyph(uint32_t codepoint, int pixelSize, UIAtlas& atlas) {
    uint64_t key = (static_cast<uint64_t>(codepoint) << 16) | static_cast<uint64_t>(pixelSize & 0xffff);
    GlyphImage& g = glyphs_[key];
    if (g.generation == atlas.generation()) return g;
    g = GlyphImage{};
    g.generation = atlas.generation();
    if (pixelSize < 1) return g;
    FT_Face face = impl_->face;
    if (impl_->pixelSize != pixelSize) {
        if (FT_Error e = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize))) {
            ReportBadGlyph(codepoint, FreeTypeWhy(e));
            return g;
        }
        impl_->pixelSize = pixelSize;
    }
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (FT_Error e = FT_Load_Glyph(face, index, kLoadFlags)) {
        ReportBadGlyph(codepoint, FreeTypeWhy(e));
        return g;
    }
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
        ReportBadGlyph(codepoint, "not an outline");
        return g;
    }
    // The pixel box the outline covers (26.6 fixed point), as the renderer will make it.
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    long w = ((box.xMax + 63) >> 6) - (box.xMin >> 6), h = ((box.yMax + 63) >> 6) - (box.yMin >> 6);
    if (slot->outline.n_points == 0 || w <= 0 || h <= 0) return g;  // a space
    const long limit = std::min<long>(static_cast<long>(kMaxGlyphEms) * pixelSize + 2, 4096);
    if (w > limit || h > limit) {
        ReportBadGlyph(codepoint, "its outline reaches " + std::to_string(std::max(w, h)) + " pixels at " +
                                      std::to_string(pixelSize) + " pixels per em");
        return g;
    }
    if (FT_Error e = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) {
        ReportBadGlyph(codepoint, FreeTypeWhy(e));
        return g;
    }
    const FT_Bitmap& bm = slot->bitmap;
    int bw = static_cast<int>(bm.width), bh = static_cast<int>(bm.rows);
    if (bw <= 0 || bh <= 0 || !bm.buffer || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
    UIAtlas::Region r = atlas.Allocate(bw, bh);
    Color32* px = r.texture->data();
    int pitch = r.texture->width();
    // FreeType's rows run top first (a negative pitch stores them bottom first); the atlas keeps
    // the bottom row first.
    const int stride = bm.pitch < 0 ? -bm.pitch : bm.pitch;
    for (int y = 0; y < bh; ++y) {
        int fromTop = bh - 1 - y;
        int stored = bm.pitch < 0 ? bh - 1 - fromTop : fromTop;
        const unsigned char* src = bm.buffer + static_cast<size_t>(stored) * stride;
        Color32* dst = px + static_cast<size_t>(r.y + y) * pitch + r.x;
        for (int x = 0; x < bw; ++x) dst[x] = Color32{255, 255, 255, src[x]};
    }
    r.texture->Apply();
    g.texture = r.texture;
    g.uv = r.uv;
    g.x0 = static_cast<float>(slot->bitmap_left);
    g.x1 = static_cast<float>(slot->bitmap_left + bw);
    g.y1 = static_cast<float>(slot->bitmap_top);
    g.y0 = static_cast<float>(slot->bitmap_top - bh);
    return g;
}

void RegisterFontLoader() {
    Assets::RegisterLoader("font", [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
        if (path == "DejaVuSans" || path == "DejaVuSans-Bold") {
            auto f = Font::Default(path == "DejaVuSans-Bold");
            if (!f) error = "font " + path + " is not installed";
            return f;
        }
        // A file that is not there is a wrong reference, refused like any other asset's; a file
        // that is there but damaged costs its text its typeface, not the scene.
        std::string file = "assets/fonts/" + path + ".ttf";
        auto bytes = Paths::ReadAsset(file);
        if (!bytes) {
            error = "cannot read font " + file;
            return nullptr;
        }
        std::string why;
        if (auto f = Font::FromBytes(std::move(*bytes), file, why)) return f;
        auto fallback = Font::Default(false);
        if (!fallback) {
            error = why;
            return nullptr;
        }
        Log::Error(why + "; its text is drawn in DejaVu Sans");
        return fallback;
    });
}

}  // namespace sling
