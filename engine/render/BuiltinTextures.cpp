/*
 * Computes small textures texel by texel, chosen by name. The matching branch creates and fills
 * the texture, and the shared tail names it and calls Apply once all pixels are set; an unknown
 * name matches no branch and yields null. The grain comes from a fixed hash of the coordinates, so
 * the same name gives the same pixels each time.
 */
#include "engine/render/BuiltinTextures.h"

#include <cmath>
#include <cstdint>

namespace sling {

namespace {

// Scrambles a grid position into a repeatable value from 0 to 1 inclusive. The arithmetic is
// unsigned so that overflow wraps in a defined way, and the low 16 bits are divided by their
// maximum, 65535.
float Hash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

/// Smooth value noise that wraps every `period` cells, so the texture tiles without a seam.
float Noise(float x, float y, int period) {
    // Floor, not a plain cast, keeps negative positions in the right cell: -0.25 belongs to cell
    // -1 with fraction 0.75.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        // The second modulo handles negative indices. With period 8, -1 becomes 7 and 8 becomes 0,
        // which joins the two edges.
        return Hash(((i % period) + period) % period, ((j % period) + period) % period);
    };
    // Eases the fractions so the slope is zero at cell borders and no creases show; 0.25 becomes
    // about 0.156.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

}  // namespace

std::shared_ptr<Texture2D> MakeBuiltinTexture(const std::string& name) {
    std::shared_ptr<Texture2D> t;
    if (name == "white") {
        t = std::make_shared<Texture2D>(1, 1, Color::white());
    } else if (name == "checker") {
        const int n = 64;
        t = std::make_shared<Texture2D>(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                bool odd = ((x / 8) + (y / 8)) % 2;
                t->SetPixel(x, y, odd ? Color(0.78f, 0.78f, 0.80f) : Color(1, 1, 1));
            }
        t->filterMode = FilterMode::Trilinear;
    } else if (name == "grid") {
        const int n = 256;
        t = std::make_shared<Texture2D>(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // A seam of a few texels at each tile edge, with a faint grain inside the tile.
                int ex = std::min(x, n - 1 - x), ey = std::min(y, n - 1 - y);
                int e = std::min(ex, ey);
                // `e` is 0 on the edge itself, so the darkest band is three texels wide and the
                // softer one two. Where two tiles meet, the seam spans ten texels.
                float seam = e < 3 ? 0.72f : (e < 5 ? 0.86f : 1.0f);
                // The period must equal the cells across the texture, 256 / 16 = 16, or the grain
                // would break at the edge.
                float grain = 0.96f + 0.04f * Noise(x / 16.0f, y / 16.0f, n / 16);
                float v = seam * grain;
                t->SetPixel(x, y, Color(v, v, v));
            }
        t->filterMode = FilterMode::Trilinear;
        t->wrapMode = TextureWrapMode::Repeat;
    } else if (name == "stripes") {
        const int n = 128;
        t = std::make_shared<Texture2D>(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // The pattern repeats every 64 texels along either axis; 128 is a multiple of
                // that, so the stripes continue across tiles.
                bool band = ((x + y) / 32) % 2;
                t->SetPixel(x, y, band ? Color(0.22f, 0.22f, 0.24f) : Color(1, 1, 1));
            }
        t->filterMode = FilterMode::Trilinear;
        t->wrapMode = TextureWrapMode::Repeat;
    } else if (name == "noise") {
        const int n = 256;
        t = std::make_shared<Texture2D>(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // The weights add up to 1, so v stays within 0..1 and c within 0.78..1. The
                // periods 8 and 32 are 256 / 32 and 256 / 8, so both layers wrap.
                float v = 0.5f * Noise(x / 32.0f, y / 32.0f, 8) + 0.3f * Noise(x / 8.0f, y / 8.0f, 32) +
                          0.2f * Hash(x, y);
                float c = 0.78f + 0.22f * v;
                t->SetPixel(x, y, Color(c, c, c));
            }
        t->filterMode = FilterMode::Trilinear;
        t->wrapMode = TextureWrapMode::Repeat;
    } else if (name == "particle") {
        const int n = 64;
        t = std::make_shared<Texture2D>(n, n, Color::clear());
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples texel centres, mapped to -1..1, which keeps the dot symmetric. Alpha is
                // 0.5 at half the radius and 0 from radius 1 outwards, corners included.
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float a = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
                t->SetPixel(x, y, Color(1, 1, 1, a * a * (3 - 2 * a)));
            }
    }
    if (t) {
        t->name = name;
        t->Apply();
    }
    return t;
}

}  // namespace sling
