// Font: a TrueType or OpenType face read with FreeType. Metrics are kept in em units (multiply by
// the font size in units); glyph images are rasterised on demand at the pixel size they are drawn
// and kept in the UI atlas. Layout needs no GPU and no atlas: only drawing does.
//
// Font files are not trusted: before FreeType reads a face, its table directory must lie inside
// the file and every table must match its checksum, so a damaged file is refused as a whole with
// one line that says why; FreeType then reads the tables (it is written for hostile input), and
// the glyphs of the basic Latin letters and digits must load. A glyph that still cannot be drawn
// later is left blank and reported once per font.
//
// Scene files name fonts "font:DejaVuSans" or "font:DejaVuSans-Bold" (Debian's DejaVu fonts);
// any other "font:<path>" is a .ttf under assets/fonts/. A font file that is there but cannot be
// used is reported in one error line naming the file, and its text is drawn in DejaVu Sans.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Asset.h"
#include "engine/render/Rect.h"

namespace sling {

class Texture2D;
class UIAtlas;

class Font final : public Asset {
public:
    ~Font() override;

    /// Reads a font file; null with `error` on failure.
    static std::shared_ptr<Font> FromFile(const std::string& path, std::string& error);
    /// Reads a font from the bytes of a file; `file` names it in messages. Null with a one-line
    /// `error` ("font <file> cannot be used: <why>") when the bytes are not a usable font.
    static std::shared_ptr<Font> FromBytes(std::string bytes, const std::string& file, std::string& error);
    /// DejaVu Sans (bold or regular), loaded once; null only when the font file is missing.
    static std::shared_ptr<Font> Default(bool bold = false);

    // Vertical metrics in em units (ascent > 0, descent < 0).
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineGap() const { return lineGap_; }
    /// Distance between baselines for lineSpacing 1, in em units.
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    /// Horizontal advance of a character in em units.
    float Advance(uint32_t codepoint) const {
        return codepoint < kFastRange ? fastAdvance_[codepoint] : SlowAdvance(codepoint);
    }
    bool HasGlyph(uint32_t codepoint) const;

    /// A glyph's image at `pixelSize` pixels per em: where it sits relative to the pen on the
    /// baseline (pixels, y up) and where it is in the atlas. Empty glyphs (space) have no texture.
    struct GlyphImage {
        const Texture2D* texture = nullptr;
        Rect uv;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        uint64_t generation = 0;
    };
    const GlyphImage& Glyph(uint32_t codepoint, int pixelSize, UIAtlas& atlas);

private:
    static constexpr uint32_t kFastRange = 256;
    Font() = default;
    float SlowAdvance(uint32_t codepoint) const;
    /// The advance of a character in em units, read from the face.
    float ReadAdvance(uint32_t codepoint) const;
    /// Writes the one line about glyphs of this font that cannot be drawn (first time only).
    void ReportBadGlyph(uint32_t codepoint, const std::string& why);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string file_;  ///< the file the font was read from, for messages
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0.0f;
    std::array<float, kFastRange> fastAdvance_{};
    mutable std::unordered_map<uint32_t, float> slowAdvance_;
    std::unordered_map<uint64_t, GlyphImage> glyphs_;
    bool badGlyphReported_ = false;
};

/// Registers the "font" asset kind.
void RegisterFontLoader();

}  // namespace sling
