// Vector art for the UI: pictures drawn as signed-distance shapes and rasterised at the size they
// are shown, so they stay sharp on every screen. The engine gives the distance functions, the
// paint that lays coverage over coverage, the rasteriser and the registry of named art; the game
// registers its own pictures (panels, buttons, icons) at start-up.
//
// Scene files name registered art as sprites, "sprite:ui/<name>" (for example "sprite:ui/star");
// code asks UIArt::Find("star"). A name that nothing registered is not a UI sprite.
//
// Two kinds of art: icons keep their proportions and are drawn in a unit square fitted and
// centred in the rect; fills cover any rect and are drawn in the rect's own pixels, with sizes
// such as corner radii given in screen units (ArtPixel::unitPixels) so they look the same on
// every screen.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"

namespace sling {

/// Signed distances to shapes, negative inside, all in one coordinate space (an icon's unit
/// square or a fill's pixels).
namespace Sdf {

constexpr float kPi = 3.14159265358979f;

inline float Length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Circle(Vector2 p, Vector2 centre, float radius) {
    return Length(p - centre) - radius;
}
/// A box of half size `half` around `centre` with corners rounded by `radius`.
inline float Box(Vector2 p, Vector2 centre, Vector2 half, float radius) {
    Vector2 d{std::fabs(p.x - centre.x) - half.x + radius, std::fabs(p.y - centre.y) - half.y + radius};
    Vector2 outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return Length(outside) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}
/// A stroke from a to b with round ends, `halfWidth` either side.
inline float Segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
    Vector2 pa = p - a, ba = b - a;
    float h = Clamp01((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y));
    return Length(pa - ba * h) - halfWidth;
}
/// A closed polygon of n points (any winding, may be concave).
float Polygon(Vector2 p, const Vector2* points, int n);
/// An arc of a ring around `centre`: radius r, half thickness t, from angle a0 to a1 (radians,
/// a0 < a1), with round ends.
float Arc(Vector2 p, Vector2 centre, float r, float t, float a0, float a1);

}  // namespace Sdf

/// The colour being built for one pixel, premultiplied; shapes are laid over it in order.
struct ArtPaint {
    float r = 0, g = 0, b = 0, a = 0;
    /// How far the nearest edge of any shape laid or cut is, pixels: the rasteriser of smooth art
    /// shades, rather than fills in, the pixels next to one.
    float edge = 1e30f;
    /// Lays colour (cr, cg, cb) with opacity ca over what is there, covering as much of the pixel
    /// as the distance `dPixels` (in pixels, negative inside) says.
    void Over(float dPixels, float cr, float cg, float cb, float ca = 1.0f) {
        edge = std::min(edge, std::fabs(dPixels));
        float cov = Sdf::Clamp01(0.5f - dPixels) * ca;
        if (cov <= 0.0f) return;
        r = cr * cov + r * (1 - cov);
        g = cg * cov + g * (1 - cov);
        b = cb * cov + b * (1 - cov);
        a = cov + a * (1 - cov);
    }
    void Grey(float dPixels, float v, float ca = 1.0f) { Over(dPixels, v, v, v, ca); }
    /// Cuts what is there away where the distance is negative (holes).
    void Cut(float dPixels) {
        edge = std::min(edge, std::fabs(dPixels));
        float keep = Sdf::Clamp01(0.5f + dPixels);
        r *= keep, g *= keep, b *= keep, a *= keep;
    }
};

/// Where a pixel lies for the art being rasterised.
struct ArtPixel {
    Vector2 p;            ///< the pixel's centre in the rect, pixels from its bottom-left corner
    float width, height;  ///< the rect, pixels
    float unitPixels;     ///< pixels per screen unit (sets fixed-size corners and borders)
    Vector2 q;            ///< icons: the point in the unit square fitted and centred in the rect
    float squarePixels;   ///< icons: the square's side in pixels (unit-square distance -> pixels)
};

/// One named picture: how to shade a pixel, and how it sits in a rect.
///
/// The shade function is called for many pixels at once on several threads (RasterWorkers): it
/// must depend on nothing but its pixel and write nothing but its paint.
struct VectorArt {
    using Shade = void (*)(const ArtPixel& pixel, ArtPaint& out);
    /// Pixels from the left and the right edge of a width x height rect beyond which every column
    /// of the picture is the same (see repeatInset).
    using Inset = float (*)(float width, float height, float unitPixels);

    Shade shade = nullptr;
    /// Icons keep their proportions, centred in the rect; other art fills any rect.
    bool keepsAspect = true;
    /// The picture kept in the sprite's texture for sprite renderers, pixels (drawn at 2 pixels
    /// per unit), and the sprite's pivot.
    int textureWidth = 256, textureHeight = 256;
    Vector2 pivot{0.5f, 0.5f};
    /// Large art that is mostly smooth (the worlds behind the menus, their backdrop: gradients,
    /// hills, a glow) is shaded at every other pixel each way first. Each pixel between is the
    /// mean of its shaded neighbours where they agree within kSmoothStep of a colour channel and
    /// no edge of a shape comes near them (ArtPaint::edge), and is shaded itself where not. The
    /// picture is the one shaded pixel by pixel to a step or two of a channel, for about a third
    /// of the work. An edge the shade function makes with an `if` rather than with a distance is
    /// not seen: smooth art draws its shapes with distances (which may run up to half as fast
    /// again as true distances, as a hill's height above the pixel does).
    bool smooth = false;
    static constexpr int kSmoothStep = 2;
    /// Fills whose middle is made of identical columns (a panel, a button: everything in the middle
    /// varies only upwards) say how far in from the sides that middle starts; the rasteriser
    /// shades one column of it and copies it across. Null: every pixel is shaded. The inset must be
    /// exact (the copy is the same picture as shading every pixel, which the tests check).
    Inset repeatInset = nullptr;

    /// Rasterises the art into `width` x `height` straight-alpha pixels (bottom row first), each
    /// shaded at its centre; `unitPixels` is the pixel size of one screen unit. Rows follow each
    /// other `stride` pixels apart in `out` (0: `width`).
    void Rasterise(int width, int height, float unitPixels, Color32* out, int stride = 0) const;
};

namespace UIArt {

/// Adds art under `name` (without the "ui/" prefix). False, changing nothing, when the name is
/// taken or the art has no shade function.
bool Register(std::string name, VectorArt art);
/// The art called `name`; null for a name nothing registered. It is a plain Sprite (its texture
/// holds the fixed-size picture for sprite renderers), made once; UI images find its vector form
/// through ArtOf and draw it at their own size.
std::shared_ptr<Sprite> Find(std::string_view name);
/// The vector form of a sprite made by Find; null for every other sprite.
const VectorArt* ArtOf(const Sprite* sprite);
/// Every registered name, in the order of registration.
const std::vector<std::string_view>& Names();

}  // namespace UIArt
}  // namespace sling
