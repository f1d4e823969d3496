#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UIAtlas.h"

namespace sling {

struct Font::Impl {
    stbtt_fontinfo info{};
    float emScale = 1.0f;  ///< font units -> em
};

namespace {
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";
}

Font::~Font() = default;

std::shared_ptr<Font> Font::FromFile(const std::string& path, std::string& error) {
    auto bytes = Paths::ReadAsset(path);
    if (!bytes) {
        error = "cannot read font " + path;
        return nullptr;
    }
    std::shared_ptr<Font> f(new Font());
    f->data_.assign(bytes->begin(), bytes->end());
    f->impl_ = std::make_unique<Impl>();
    int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->impl_->info, f->data_.data(), offset)) {
        error = "font " + path + " is not a TrueType font";
        return nullptr;
    }
    stbtt_fontinfo& info = f->impl_->info;
    f->impl_->emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    f->ascent_ = asc * f->impl_->emScale;
    f->descent_ = desc * f->impl_->emScale;
    f->lineGap_ = gap * f->impl_->emScale;
    for (uint32_t c = 0; c < kFastRange; ++c) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(c), &adv, &lsb);
        f->fastAdvance_[c] = adv * f->impl_->emScale;
    }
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

float Font::SlowAdvance(uint32_t codepoint) const {
    auto it = slowAdvance_.find(codepoint);
    if (it != slowAdvance_.end()) return it->second;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &adv, &lsb);
    float a = adv * impl_->emScale;
    slowAdvance_.emplace(codepoint, a);
    return a;
}

bool Font::HasGlyph(uint32_t codepoint) const {
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

const Font::GlyphImage& Font::Glyph(uint32_t codepoint, int pixelSize, UIAtlas& atlas) {
    uint64_t key = (static_cast<uint64_t>(codepoint) << 16) | static_cast<uint64_t>(pixelSize & 0xffff);
    GlyphImage& g = glyphs_[key];
    if (g.generation == atlas.generation()) return g;
    g = GlyphImage{};
    g.generation = atlas.generation();
    float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(pixelSize));
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(codepoint), scale, scale, &ix0, &iy0, &ix1,
                                &iy1);
    int w = ix1 - ix0, h = iy1 - iy0;
    if (w <= 0 || h <= 0) return g;
    std::vector<unsigned char> mask(static_cast<size_t>(w) * h);
    stbtt_MakeCodepointBitmap(&impl_->info, mask.data(), w, h, w, scale, scale, static_cast<int>(codepoint));
    UIAtlas::Region r = atlas.Allocate(w, h);
    Color32* px = r.texture->data();
    int pitch = r.texture->width();
    // stb writes rows top first; the atlas keeps the bottom row first.
    for (int y = 0; y < h; ++y) {
        const unsigned char* src = mask.data() + static_cast<size_t>(h - 1 - y) * w;
        Color32* dst = px + static_cast<size_t>(r.y + y) * pitch + r.x;
        for (int x = 0; x < w; ++x) dst[x] = Color32{255, 255, 255, src[x]};
    }
    r.texture->Apply();
    g.texture = r.texture;
    g.uv = r.uv;
    g.x0 = static_cast<float>(ix0);
    g.x1 = static_cast<float>(ix1);
    g.y0 = static_cast<float>(-iy1);
    g.y1 = static_cast<float>(-iy0);
    return g;
}

void RegisterFontLoader() {
    Assets::RegisterLoader("font", [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
        if (path == "DejaVuSans" || path == "DejaVuSans-Bold") {
            auto f = Font::Default(path == "DejaVuSans-Bold");
            if (!f) error = "font " + path + " is not installed";
            return f;
        }
        return Font::FromFile("assets/fonts/" + path + ".ttf", error);
    });
}

}  // namespace sling
