// Image::Draw: whole, nine-sliced and filled images, and the cache of vector art rasterised at
// the size it is drawn.
#include <cmath>
#include <map>
#include <tuple>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIDraw.h"

namespace sling {
namespace {

constexpr float kPi = 3.14159265358979f;

/// Rounds a pixel size up to a step of about 4 %, so an animated size reuses a few rasters.
int Bucket(float pixels) {
    int v = static_cast<int>(std::ceil(pixels));
    if (v <= 32) return v < 1 ? 1 : v;
    int step = v / 24;
    return (v + step - 1) / step * step;
}

// The art is identified by its address, so two equal drawings at different addresses get separate
// entries.
struct ArtKey {
    const VectorArt* art;
    int width, height, unitKey;
    bool operator<(const ArtKey& o) const {
        return std::tie(art, width, height, unitKey) < std::tie(o.art, o.width, o.height, o.unitKey);
    }
};
struct ArtEntry {
    UIAtlas::Region region;
    // An entry is current only while this equals the atlas's generation; 0 stands for never
    // rasterised.
    uint64_t generation = 0;
};

/// The atlas region holding `vs` drawn w x h pixels, rasterised straight into its page on first
/// use and again after the atlas started over.
const UIAtlas::Region& VectorRegion(const VectorArt& vs, int w, int h, float unitPixels, UIAtlas& atlas) {
    static std::map<ArtKey, ArtEntry> cache;
    // The scale is kept in twentieths of a pixel, and the rounded value is what gets rasterised:
    // 1.37 gives key 27 and a scale of 1.35. The stored image therefore depends on the key alone,
    // not on which caller came first.
    ArtKey key{&vs, w, h, static_cast<int>(std::lround(unitPixels * 20.0f))};
    ArtEntry& e = cache[key];
    if (e.generation != atlas.generation()) {
        e.region = atlas.Allocate(w, h);
        e.generation = atlas.generation();
        Texture2D* page = e.region.texture;
        // The art is written in place at the region's first pixel, with the page width as the row
        // stride: a region at (10, 2) in a page 1024 wide starts at pixel 2058.
        vs.Rasterise(w, h, key.unitKey / 20.0f,
                     page->data() + static_cast<size_t>(e.region.y) * page->width() + e.region.x,
                     page->width());
        page->Apply();
    }
    return e.region;
}

// Stretches the direction until it meets the nearer pair of sides. In a 200 x 100 rect, angle 0
// gives tx = 100 and lands mid-right. A direction almost parallel to a pair of sides gets a huge
// distance for it, which avoids dividing by zero.
Vector2 RayToRectEdge(Rect r, float angle) {
    Vector2 c = r.center();
    float hx = r.width * 0.5f, hy = r.height * 0.5f;
    float dx = std::cos(angle), dy = std::sin(angle);
    float tx = std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e30f;
    float ty = std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e30f;
    float t = std::fmin(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}

// Builds a fan from the centre: start ray, corners passed, end ray, so at most 7 points. A quarter
// clockwise from the top of a square yields centre, top middle, top right corner, right middle.
void DrawRadial(UIDrawContext& ctx, Rect r, Rect uv, Color c, const Texture2D* tex, float amount, int origin,
                bool clockwise) {
    // Indexed by the Radial constants of FillOrigin; the mask below wraps other values into 0..3.
    static const float kStart[4] = {-kPi / 2, 0.0f, kPi / 2, kPi};
    float a0 = kStart[origin & 3];
    float sweep = 2 * kPi * amount * (clockwise ? -1.0f : 1.0f);
    Vector2 pts[12];
    int n = 0;
    pts[n++] = r.center();
    pts[n++] = RayToRectEdge(r, a0);
    // The rect's corners the sweep passes, in sweep order.
    float cornerAngles[4] = {std::atan2(r.height, r.width), std::atan2(r.height, -r.width),
                             std::atan2(-r.height, -r.width), std::atan2(-r.height, r.width)};
    float passed[4];
    int pc = 0;
    for (float ca : cornerAngles) {
        float rel = clockwise ? a0 - ca : ca - a0;  // how far along the sweep the corner lies
        // fmod keeps the sign of its argument, so two full turns are added first to make every
        // distance positive.
        rel = std::fmod(rel + 4 * kPi, 2 * kPi);
        // A corner lying on the start or end ray is skipped, as that ray adds its own point.
        if (rel > 1e-5f && rel < std::fabs(sweep)) passed[pc++] = rel;
    }
    // At most four: a small insertion sort (std::sort trips a bounds warning on tiny arrays).
    for (int i = 1; i < pc; ++i)
        for (int j = i; j > 0 && passed[j] < passed[j - 1]; --j) std::swap(passed[j], passed[j - 1]);
    for (int i = 0; i < pc; ++i) pts[n++] = RayToRectEdge(r, a0 + (clockwise ? -passed[i] : passed[i]));
    pts[n++] = RayToRectEdge(r, a0 + sweep);
    ctx.Fan(pts, n, r, uv, c, tex);
}

// The border holds left, bottom, right and top in x, y, z, w, measured in texture pixels.
void DrawSliced(UIDrawContext& ctx, Rect r, const Sprite& s, Color c) {
    const Texture2D* tex = s.texture.get();
    Rect uv = s.uvRect();
    // At 100 pixels per unit a border pixel takes one UI unit; at 200 it takes half, so a 20 pixel
    // border is 10 units wide.
    float unitsPerPixel = s.pixelsPerUnit > 0 ? 100.0f / s.pixelsPerUnit : 1.0f;
    float l = s.border.x * unitsPerPixel, b = s.border.y * unitsPerPixel;
    float rr = s.border.z * unitsPerPixel, t = s.border.w * unitsPerPixel;
    // Borders wider than the rect shrink together.
    if (l + rr > r.width && l + rr > 0) {
        // Borders of 30 and 50 in a rect 40 wide are halved to 15 and 25, leaving no middle. The
        // texture coordinates below keep the full border, so the corners are squeezed, not
        // cropped.
        float k = r.width / (l + rr);
        l *= k, rr *= k;
    }
    if (b + t > r.height && b + t > 0) {
        float k = r.height / (b + t);
        b *= k, t *= k;
    }
    float tw = tex ? static_cast<float>(tex->width()) : 1.0f,
          th = tex ? static_cast<float>(tex->height()) : 1.0f;
    float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
    float us[4] = {uv.xMin(), uv.xMin() + s.border.x / tw, uv.xMax() - s.border.z / tw, uv.xMax()};
    float vs[4] = {uv.yMin(), uv.yMin() + s.border.y / th, uv.yMax() - s.border.w / th, uv.yMax()};
    // Corners keep their border size, edge cells stretch along one axis and the centre along both.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            ctx.Quad(Rect::MinMaxRect(xs[x], ys[y], xs[x + 1], ys[y + 1]),
                     Rect::MinMaxRect(us[x], vs[y], us[x + 1], vs[y + 1]), c, tex);
}

}  // namespace

void Image::SetFillAmount(float v) {
    // NaN is tested first because it fails both range comparisons and would otherwise be stored.
    fillAmount_ = v != v ? 0.0f : (v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v));
}

void Image::Draw(UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    Color c = color * stateTint;
    c.a *= stateAlpha;
    const Texture2D* tex = nullptr;
    Rect uv{0, 0, 1, 1};
    const VectorArt* vector = UIArt::ArtOf(sprite.get());
    if (vector) {
        // The raster is sized in screen pixels and may be slightly larger than the rect, but the
        // quad still covers exactly r.
        int w = Bucket(r.width * ctx.pixelsPerUnit.x), h = Bucket(r.height * ctx.pixelsPerUnit.y);
        if (w > 4096 || h > 4096) return;
        float unitPixels = 0.5f * (ctx.pixelsPerUnit.x + ctx.pixelsPerUnit.y);
        const UIAtlas::Region& region = VectorRegion(*vector, w, h, unitPixels, *ctx.atlas);
        tex = region.texture;
        uv = region.uv;
    } else if (sprite) {
        tex = sprite->texture.get();
        uv = sprite->uvRect();
        if (preserveAspect && sprite->rect.width > 0 && sprite->rect.height > 0 && r.width > 0 &&
            r.height > 0) {
            // A 200 x 100 sprite in a 300 x 100 rect has aspect 2 against 3, so it is drawn 200
            // wide. The spare 100 is split by the pivot: at 0.5 the sprite moves right by 50.
            float aspect = sprite->rect.width / sprite->rect.height;
            Vector2 size = r.width / r.height > aspect ? Vector2{r.height * aspect, r.height}
                                                       : Vector2{r.width, r.width / aspect};
            Vector2 p = rt->pivot();
            r = {r.x + (r.width - size.x) * p.x, r.y + (r.height - size.y) * p.y, size.x, size.y};
        }
    }
    switch (type) {
        case ImageType::Simple: ctx.Quad(r, uv, c, tex); break;
        case ImageType::Sliced:
            // Vector art, a missing sprite or a sprite without borders is drawn as one plain quad.
            if (sprite && !vector &&
                (sprite->border.x + sprite->border.y + sprite->border.z + sprite->border.w) > 0)
                DrawSliced(ctx, r, *sprite, c);
            else
                ctx.Quad(r, uv, c, tex);
            break;
        case ImageType::Filled: {
            float f = fillAmount();  // an animation may have written the field past its ends
            if (f <= 0.0f) break;
            if (f >= 1.0f) {
                ctx.Quad(r, uv, c, tex);
                break;
            }
            if (fillMethod == FillMethod::Horizontal) {
                bool fromRight = fillOrigin == FillOrigin::Right;
                // Rect and texture coordinates are cut by the same fraction, so the bar reveals
                // the image without squashing it. At 0.25 from the right, a rect 200 wide shows
                // its last 50 units and the last quarter of the texture.
                Rect part{fromRight ? r.xMax() - r.width * f : r.x, r.y, r.width * f, r.height};
                Rect partUv{fromRight ? uv.xMax() - uv.width * f : uv.x, uv.y, uv.width * f, uv.height};
                ctx.Quad(part, partUv, c, tex);
            } else if (fillMethod == FillMethod::Vertical) {
                bool fromTop = fillOrigin == FillOrigin::Top;
                Rect part{r.x, fromTop ? r.yMax() - r.height * f : r.y, r.width, r.height * f};
                Rect partUv{uv.x, fromTop ? uv.yMax() - uv.height * f : uv.y, uv.width, uv.height * f};
                ctx.Quad(part, partUv, c, tex);
            } else {
                DrawRadial(ctx, r, uv, c, tex, f, fillOrigin, fillClockwise);
            }
            break;
        }
    }
}

}  // namespace sling
