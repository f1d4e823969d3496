#include "engine/ui/UIArt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/ui/RasterWorkers.h"

namespace sling {

namespace Sdf {

float Polygon(Vector2 p, const Vector2* v, int n) {
    float d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
    float s = 1.0f;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        Vector2 e = v[j] - v[i], w = p - v[i];
        float h = Clamp01((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y));
        Vector2 b = w - e * h;
        d = std::min(d, b.x * b.x + b.y * b.y);
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float Arc(Vector2 p, Vector2 c, float r, float t, float a0, float a1) {
    Vector2 d = p - c;
    float ang = std::atan2(d.y, d.x);
    while (ang < a0) ang += 2 * kPi;
    while (ang > a0 + 2 * kPi) ang -= 2 * kPi;
    if (ang <= a1) return std::fabs(Length(d) - r) - t;
    Vector2 e0 = c + Vector2{std::cos(a0), std::sin(a0)} * r,
            e1 = c + Vector2{std::cos(a1), std::sin(a1)} * r;
    return std::min(Length(p - e0), Length(p - e1)) - t;
}

}  // namespace Sdf

namespace {

constexpr int kBandPixels = 4096;  ///< about the pixels one band of rows hands a worker

uint8_t Byte(float v) {
    return static_cast<uint8_t>(Sdf::Clamp01(v) * 255.0f + 0.5f);
}

/// Shades pixels of one rect: the pixel's place, the icon square, the paint turned into bytes.
class Shader {
public:
    Shader(const VectorArt& art, int width, int height, float unitPixels)
        : art_(art),
          w_(static_cast<float>(width)),
          h_(static_cast<float>(height)),
          side_(std::min(w_, h_)),
          origin_{(w_ - side_) * 0.5f, (h_ - side_) * 0.5f},
          px_{{0, 0}, w_, h_, unitPixels, {0, 0}, side_} {}

    /// The pixel (x, y); `edge`, when given, takes how far the nearest edge of a shape is.
    Color32 operator()(int x, int y, float* edge = nullptr) {
        px_.p = {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        if (art_.keepsAspect) px_.q = (px_.p - origin_) / side_;
        ArtPaint paint;
        art_.shade(px_, paint);
        if (edge) *edge = paint.edge;
        if (paint.a <= 0.0f) return Color32{255, 255, 255, 0};
        return Color32{Byte(paint.r / paint.a), Byte(paint.g / paint.a), Byte(paint.b / paint.a),
                       Byte(paint.a)};
    }

private:
    const VectorArt& art_;
    const float w_, h_, side_;
    const Vector2 origin_;  ///< the icon square's corner
    ArtPixel px_;
};

int Grain(int width) {
    return std::max(1, kBandPixels / std::max(1, width));
}

/// Every pixel shaded, but for a middle of identical columns, which is shaded once and copied.
void ShadeAll(const VectorArt& art, int width, int height, float unitPixels, Color32* out, int stride) {
    // The copied middle starts a pixel further in than the art says, so that rounding in its
    // distances never puts a column that differs into it.
    const float w = static_cast<float>(width);
    const float inset =
        art.repeatInset ? art.repeatInset(w, static_cast<float>(height), unitPixels) + 1.0f : w;
    RasterWorkers::For(height, Grain(width), [&](int first, int last) {
        Shader shade(art, width, height, unitPixels);
        for (int y = first; y < last; ++y) {
            Color32* row = out + static_cast<size_t>(y) * stride;
            int copyFrom = -1;
            for (int x = 0; x < width; ++x) {
                const float centre = static_cast<float>(x) + 0.5f;
                const bool middle = centre >= inset && centre <= w - inset;
                if (middle && copyFrom >= 0) {
                    row[x] = row[copyFrom];
                    continue;
                }
                row[x] = shade(x, y);
                if (middle) copyFrom = x;
            }
        }
    });
}

/// Whether shaded pixels agree closely enough, channel by channel, for the pixels between them to
/// be filled in from them.
bool Agree(Color32 a, Color32 b) {
    constexpr unsigned k = VectorArt::kSmoothStep;
    auto near = [](int u, int v) { return static_cast<unsigned>(u - v + static_cast<int>(k)) <= 2 * k; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}
bool Agree(Color32 a, Color32 b, Color32 c, Color32 d) {
    auto spread = [](int u, int v, int s, int t) {
        return std::max(std::max(u, v), std::max(s, t)) - std::min(std::min(u, v), std::min(s, t));
    };
    constexpr int k = VectorArt::kSmoothStep;
    return spread(a.r, b.r, c.r, d.r) <= k && spread(a.g, b.g, c.g, d.g) <= k &&
           spread(a.b, b.b, c.b, d.b) <= k && spread(a.a, b.a, c.a, d.a) <= k;
}
Color32 Mean(Color32 a, Color32 b) {
    auto m = [](int u, int v) { return static_cast<uint8_t>((u + v + 1) >> 1); };
    return Color32{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}
Color32 Mean(Color32 a, Color32 b, Color32 c, Color32 d) {
    auto m = [](int u, int v, int s, int t) { return static_cast<uint8_t>((u + v + s + t + 2) >> 2); };
    return Color32{m(a.r, b.r, c.r, d.r), m(a.g, b.g, c.g, d.g), m(a.b, b.b, c.b, d.b),
                   m(a.a, b.a, c.a, d.a)};
}

/// Smooth art: the pixels of even column and row first, then those between them, each the mean of
/// the shaded pixels either side of it (or the four round it) where those agree and lie clear of
/// every edge, shaded where not.
void ShadeSmooth(const VectorArt& art, int width, int height, float unitPixels, Color32* out, int stride) {
    // How far from every edge the shaded pixels round a pixel must be for it to be filled in
    // (pixels): far enough that the edge's half-pixel blend cannot reach it, one pixel away
    // across or 1.41 on the diagonal, even for distances that run up to half as fast again as
    // true ones (a hill's height above the pixel rather than its distance).
    constexpr float kClearBeside = 2.0f, kClearDiagonal = 2.7f;
    auto at = [&](int x, int y) -> Color32& { return out[static_cast<size_t>(y) * stride + x]; };
    const int columns = (width + 1) / 2, pairs = (height + 1) / 2;   // shaded columns; row pairs 2j, 2j + 1
    std::vector<float> edges(static_cast<size_t>(columns) * pairs);  // each shaded pixel's nearest edge
    auto edge = [&](int x, int y) { return edges[static_cast<size_t>(y / 2) * columns + x / 2]; };
    const int grain = std::max(1, Grain(width) / 2);
    RasterWorkers::For(pairs, grain, [&](int first, int last) {
        Shader shade(art, width, height, unitPixels);
        for (int j = first; j < last; ++j)
            for (int x = 0; x < width; x += 2)
                at(x, 2 * j) = shade(x, 2 * j, &edges[static_cast<size_t>(j) * columns + x / 2]);
    });
    // The second pass writes the odd pixels of row 2j and the whole of row 2j + 1; it reads only
    // the even pixels of rows 2j and 2j + 2, which the first pass wrote and nothing writes now.
    RasterWorkers::For(pairs, grain, [&](int first, int last) {
        Shader shade(art, width, height, unitPixels);
        for (int j = first; j < last; ++j) {
            const int y = 2 * j;
            for (int x = 1; x < width; x += 2) {
                const Color32 l = at(x - 1, y);
                if (x + 1 < width && Agree(l, at(x + 1, y)) &&
                    std::min(edge(x - 1, y), edge(x + 1, y)) >= kClearBeside)
                    at(x, y) = Mean(l, at(x + 1, y));
                else
                    at(x, y) = shade(x, y);
            }
            if (y + 1 >= height) continue;
            Color32* row = &at(0, y + 1);
            if (y + 2 >= height) {  // no shaded row above
                for (int x = 0; x < width; ++x) row[x] = shade(x, y + 1);
                continue;
            }
            for (int x = 0; x < width; x += 2) {
                const Color32 b = at(x, y), t = at(x, y + 2);
                if (Agree(b, t) && std::min(edge(x, y), edge(x, y + 2)) >= kClearBeside)
                    row[x] = Mean(b, t);
                else
                    row[x] = shade(x, y + 1);
                if (x + 1 >= width) break;
                if (x + 2 >= width) {  // no shaded column to the right
                    row[x + 1] = shade(x + 1, y + 1);
                    break;
                }
                const Color32 br = at(x + 2, y), tr = at(x + 2, y + 2);
                const float near = std::min(std::min(edge(x, y), edge(x, y + 2)),
                                            std::min(edge(x + 2, y), edge(x + 2, y + 2)));
                if (Agree(b, t, br, tr) && near >= kClearDiagonal)
                    row[x + 1] = Mean(b, t, br, tr);
                else
                    row[x + 1] = shade(x + 1, y + 1);
            }
        }
    });
}

}  // namespace

void VectorArt::Rasterise(int width, int height, float unitPixels, Color32* out, int stride) const {
    if (width <= 0 || height <= 0) return;
    if (stride <= 0) stride = width;
    if (!shade) {  // nothing to draw: clear white, like every pixel no shape covers
        for (int y = 0; y < height; ++y) {
            Color32* row = out + static_cast<size_t>(y) * stride;
            std::fill(row, row + width, Color32{255, 255, 255, 0});
        }
        return;
    }
    if (smooth)
        ShadeSmooth(*this, width, height, unitPixels, out, stride);
    else
        ShadeAll(*this, width, height, unitPixels, out, stride);
}

namespace UIArt {

namespace {

constexpr float kTexturePixelsPerUnit = 2.0f;  ///< the sprite texture's picture, drawn at 2 pixels per unit

struct Entry {
    VectorArt art;
    std::shared_ptr<Sprite> sprite;  ///< made on first Find
};
struct Registry {
    std::map<std::string, Entry, std::less<>> entries;
    std::vector<std::string_view> names;  ///< views of the map's keys, in registration order
};
Registry& State() {
    static Registry r;
    return r;
}

}  // namespace

bool Register(std::string name, VectorArt art) {
    Registry& r = State();
    if (!art.shade || name.empty() || r.entries.count(name)) return false;
    art.textureWidth = std::max(1, art.textureWidth);
    art.textureHeight = std::max(1, art.textureHeight);
    auto it = r.entries.emplace(std::move(name), Entry{art, nullptr}).first;
    r.names.push_back(it->first);
    return true;
}

const VectorArt* ArtOf(const Sprite* sprite) {
    if (!sprite) return nullptr;
    for (auto& [name, e] : State().entries)
        if (e.sprite.get() == sprite) return &e.art;
    return nullptr;
}

std::shared_ptr<Sprite> Find(std::string_view name) {
    auto& entries = State().entries;
    auto it = entries.find(name);
    if (it == entries.end()) return nullptr;
    Entry& e = it->second;
    if (!e.sprite) {
        const VectorArt& art = e.art;
        auto s = std::make_shared<Sprite>();
        s->name = it->first;
        // Sprite renderers and anything else that samples `texture` get a fixed-size picture.
        auto tex = std::make_shared<Texture2D>(art.textureWidth, art.textureHeight, Color::clear());
        art.Rasterise(art.textureWidth, art.textureHeight, kTexturePixelsPerUnit, tex->data());
        tex->Apply();
        s->texture = tex;
        s->rect = {0, 0, static_cast<float>(art.textureWidth), static_cast<float>(art.textureHeight)};
        s->pivot = art.pivot;
        e.sprite = s;
    }
    return e.sprite;
}

const std::vector<std::string_view>& Names() {
    return State().names;
}

}  // namespace UIArt
}  // namespace sling
