#include "engine/ui/UIArt.h"

#include <cmath>
#include <map>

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

void VectorArt::Rasterise(int width, int height, float unitPixels, Color32* out) const {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float side = std::min(w, h);
    const Vector2 origin{(w - side) * 0.5f, (h - side) * 0.5f};  // the icon square's corner
    ArtPixel px{{0, 0}, w, h, unitPixels, {0, 0}, side};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            px.p = {x + 0.5f, y + 0.5f};
            if (keepsAspect) px.q = (px.p - origin) / side;
            ArtPaint paint;
            if (shade) shade(px, paint);
            Color32& o = out[static_cast<size_t>(y) * width + x];
            if (paint.a <= 0.0f) {
                o = Color32{255, 255, 255, 0};
                continue;
            }
            auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Sdf::Clamp01(v) * 255.0f)); };
            o = Color32{byte(paint.r / paint.a), byte(paint.g / paint.a), byte(paint.b / paint.a),
                        byte(paint.a)};
        }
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
