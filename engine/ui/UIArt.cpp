#include "engine/ui/UIArt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace sling {
namespace {

using V2 = Vector2;

constexpr float kPi = 3.14159265358979f;
constexpr int kNominalSize = 256;  ///< the size of the texture kept for sprite renderers

float Len(V2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Signed distances (negative inside), all in one coordinate space.
float SdCircle(V2 p, V2 c, float r) {
    return Len(p - c) - r;
}
float SdBox(V2 p, V2 c, V2 half, float radius) {
    V2 d{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
    V2 outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return Len(outside) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}
float SdSegment(V2 p, V2 a, V2 b, float halfWidth) {
    V2 pa = p - a, ba = b - a;
    float h = Clamp01((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y));
    return Len(pa - ba * h) - halfWidth;
}
/// A closed polygon (any winding, may be concave).
float SdPolygon(V2 p, const V2* v, int n) {
    float d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
    float s = 1.0f;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        V2 e = v[j] - v[i], w = p - v[i];
        float h = Clamp01((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y));
        V2 b = w - e * h;
        d = std::min(d, b.x * b.x + b.y * b.y);
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
/// An arc of a ring around c: radius r, half thickness t, from angle a0 to a1 (radians, a0 < a1).
float SdArc(V2 p, V2 c, float r, float t, float a0, float a1) {
    V2 d = p - c;
    float ang = std::atan2(d.y, d.x);
    while (ang < a0) ang += 2 * kPi;
    while (ang > a0 + 2 * kPi) ang -= 2 * kPi;
    if (ang <= a1) return std::fabs(Len(d) - r) - t;
    V2 e0 = c + V2{std::cos(a0), std::sin(a0)} * r, e1 = c + V2{std::cos(a1), std::sin(a1)} * r;
    return std::min(Len(p - e0), Len(p - e1)) - t;
}

/// Premultiplied colour being built for one pixel.
struct Paint {
    float r = 0, g = 0, b = 0, a = 0;
    /// Lays colour c over what is there, with coverage from the distance d (in pixels).
    void Over(float dPixels, float cr, float cg, float cb, float ca = 1.0f) {
        float cov = Clamp01(0.5f - dPixels) * ca;
        if (cov <= 0.0f) return;
        r = cr * cov + r * (1 - cov);
        g = cg * cov + g * (1 - cov);
        b = cb * cov + b * (1 - cov);
        a = cov + a * (1 - cov);
    }
    void Grey(float dPixels, float v, float ca = 1.0f) { Over(dPixels, v, v, v, ca); }
    /// Cuts the shape away where d < 0 (holes).
    void Cut(float dPixels) {
        float keep = Clamp01(0.5f + dPixels);
        r *= keep, g *= keep, b *= keep, a *= keep;
    }
};

struct Gold {
    static constexpr float lightR = 1.0f, lightG = 0.86f, lightB = 0.28f;
    static constexpr float darkR = 0.93f, darkG = 0.58f, darkB = 0.07f;
    static constexpr float rimR = 0.72f, rimG = 0.42f, rimB = 0.02f;
};

void GoldOver(Paint& out, float d, float t) {  // t: 0 bottom .. 1 top
    out.Over(d, Gold::darkR + (Gold::lightR - Gold::darkR) * t,
             Gold::darkG + (Gold::lightG - Gold::darkG) * t, Gold::darkB + (Gold::lightB - Gold::darkB) * t);
}

void StarPoints(V2 c, float outer, float inner, V2* pts) {
    for (int i = 0; i < 10; ++i) {
        float a = kPi / 2 + i * kPi / 5;
        float r = (i % 2 == 0) ? outer : inner;
        pts[i] = c + V2{std::cos(a), std::sin(a)} * r;
    }
}

/// Icons are drawn in a unit square fitted and centred in the rect: q in 0..1, one unit = S pixels.
struct Square {
    float S;
    V2 origin;
    V2 Unit(V2 pixel) const { return (pixel - origin) / S; }
};

using Shape = VectorArt::Shape;

void ShadeIcon(Shape shape, V2 q, float S, Paint& out) {
    auto px = [S](float dUnits) { return dUnits * S; };
    const V2 c{0.5f, 0.5f};
    switch (shape) {
        case Shape::Badge: {
            out.Grey(px(SdCircle(q, c, 0.48f)), 0.72f);
            out.Grey(px(SdCircle(q, c, 0.41f)), 0.9f + 0.1f * q.y);
            out.Over(px(SdCircle(q, {0.5f, 0.62f}, 0.22f)), 1, 1, 1, 0.25f);
            break;
        }
        case Shape::Circle: out.Grey(px(SdCircle(q, c, 0.49f)), 1.0f); break;
        case Shape::Ring: out.Grey(px(std::fabs(Len(q - c) - 0.43f) - 0.06f), 1.0f); break;
        case Shape::Knob: {
            out.Grey(px(SdCircle(q, c, 0.49f)), 0.68f);
            out.Grey(px(SdCircle(q, c, 0.43f)), 0.82f + 0.18f * q.y);
            out.Over(px(SdCircle(q, {0.5f, 0.6f}, 0.25f)), 1, 1, 1, 0.3f);
            break;
        }
        case Shape::Star: {
            V2 pts[10];
            StarPoints({0.5f, 0.47f}, 0.5f, 0.21f, pts);
            out.Over(px(SdPolygon(q, pts, 10)), Gold::rimR, Gold::rimG, Gold::rimB);
            StarPoints({0.5f, 0.47f}, 0.42f, 0.175f, pts);
            GoldOver(out, px(SdPolygon(q, pts, 10)), q.y);
            break;
        }
        case Shape::Coin: {
            out.Over(px(SdCircle(q, c, 0.49f)), Gold::rimR, Gold::rimG, Gold::rimB);
            GoldOver(out, px(SdCircle(q, c, 0.42f)), q.y);
            out.Over(px(std::fabs(Len(q - c) - 0.34f) - 0.018f), Gold::darkR, Gold::darkG, Gold::darkB, 0.8f);
            V2 pts[10];
            StarPoints({0.5f, 0.48f}, 0.22f, 0.09f, pts);
            out.Over(px(SdPolygon(q, pts, 10)), 1.0f, 0.93f, 0.55f);
            break;
        }
        case Shape::Lock: {
            float shackle = std::min(SdArc(q, {0.5f, 0.56f}, 0.2f, 0.055f, 0.0f, kPi),
                                     std::min(SdSegment(q, {0.3f, 0.56f}, {0.3f, 0.45f}, 0.055f),
                                              SdSegment(q, {0.7f, 0.56f}, {0.7f, 0.45f}, 0.055f)));
            out.Grey(px(shackle), 0.78f);
            out.Over(px(SdBox(q, {0.5f, 0.3f}, {0.33f, 0.25f}, 0.07f)), Gold::rimR, Gold::rimG, Gold::rimB);
            GoldOver(out, px(SdBox(q, {0.5f, 0.31f}, {0.29f, 0.21f}, 0.05f)), q.y * 1.6f);
            float hole =
                std::min(SdCircle(q, {0.5f, 0.35f}, 0.065f), SdBox(q, {0.5f, 0.24f}, {0.028f, 0.08f}, 0.02f));
            out.Over(px(hole), 0.35f, 0.2f, 0.02f);
            break;
        }
        case Shape::ArrowLeft:
        case Shape::ArrowRight:
        case Shape::ArrowUp:
        case Shape::ArrowDown: {
            // A chevron pointing right, turned for the other directions.
            V2 r = q - c;
            if (shape == Shape::ArrowLeft) r = {-r.x, r.y};
            if (shape == Shape::ArrowUp) r = {r.y, r.x};
            if (shape == Shape::ArrowDown) r = {-r.y, r.x};
            float d = std::min(SdSegment(r, {-0.12f, 0.3f}, {0.18f, 0.0f}, 0.09f),
                               SdSegment(r, {-0.12f, -0.3f}, {0.18f, 0.0f}, 0.09f));
            out.Grey(px(d), 1.0f);
            break;
        }
        case Shape::Play: {
            V2 tri[3] = {{0.3f, 0.18f}, {0.3f, 0.82f}, {0.82f, 0.5f}};
            out.Grey(px(SdPolygon(q, tri, 3) - 0.03f), 1.0f);
            break;
        }
        case Shape::Pause: {
            float d = std::min(SdBox(q, {0.34f, 0.5f}, {0.1f, 0.32f}, 0.05f),
                               SdBox(q, {0.66f, 0.5f}, {0.1f, 0.32f}, 0.05f));
            out.Grey(px(d), 1.0f);
            break;
        }
        case Shape::Home: {
            V2 roof[3] = {{0.08f, 0.5f}, {0.5f, 0.9f}, {0.92f, 0.5f}};
            float d = std::min(SdPolygon(q, roof, 3) - 0.02f, SdBox(q, {0.5f, 0.33f}, {0.29f, 0.24f}, 0.03f));
            d = std::min(d, SdBox(q, {0.72f, 0.75f}, {0.06f, 0.12f}, 0.01f));  // chimney
            d = std::max(d, -SdBox(q, {0.5f, 0.22f}, {0.09f, 0.14f}, 0.03f));  // door
            out.Grey(px(d), 1.0f);
            break;
        }
        case Shape::Restart: {
            // A ring open at the upper right, its end an arrow head turning anticlockwise.
            float a0 = kPi * 0.42f, a1 = kPi * 2.08f;
            out.Grey(px(SdArc(q, c, 0.3f, 0.075f, a0, a1)), 1.0f);
            V2 end = c + V2{std::cos(a0), std::sin(a0)} * 0.3f;
            V2 tangent{-std::sin(a0), std::cos(a0)}, normal{std::cos(a0), std::sin(a0)};
            // The head points along the direction of travel (clockwise at the ring's start).
            V2 tip = end - tangent * 0.2f;
            V2 head[3] = {end + normal * 0.17f + tangent * 0.02f, end - normal * 0.17f + tangent * 0.02f,
                          tip};
            out.Grey(px(SdPolygon(q, head, 3)), 1.0f);
            break;
        }
        case Shape::Music: {
            float d = std::min(SdCircle(q, {0.3f, 0.24f}, 0.12f), SdCircle(q, {0.7f, 0.32f}, 0.12f));
            d = std::min(d, SdSegment(q, {0.4f, 0.26f}, {0.4f, 0.8f}, 0.04f));
            d = std::min(d, SdSegment(q, {0.8f, 0.34f}, {0.8f, 0.88f}, 0.04f));
            V2 beam[4] = {{0.36f, 0.72f}, {0.84f, 0.8f}, {0.84f, 0.92f}, {0.36f, 0.84f}};
            d = std::min(d, SdPolygon(q, beam, 4));
            out.Grey(px(d), 1.0f);
            break;
        }
        case Shape::Video: {
            float body = SdBox(q, {0.42f, 0.5f}, {0.3f, 0.22f}, 0.06f);
            V2 lens[4] = {{0.7f, 0.45f}, {0.95f, 0.3f}, {0.95f, 0.7f}, {0.7f, 0.55f}};
            out.Grey(px(std::min(body, SdPolygon(q, lens, 4))), 1.0f);
            V2 tri[3] = {{0.34f, 0.38f}, {0.34f, 0.62f}, {0.53f, 0.5f}};
            out.Cut(px(SdPolygon(q, tri, 3)));
            break;
        }
        case Shape::Check: {
            float d = std::min(SdSegment(q, {0.18f, 0.52f}, {0.42f, 0.26f}, 0.08f),
                               SdSegment(q, {0.42f, 0.26f}, {0.84f, 0.76f}, 0.08f));
            out.Grey(px(d), 1.0f);
            break;
        }
        case Shape::Cross: {
            float d = std::min(SdSegment(q, {0.22f, 0.22f}, {0.78f, 0.78f}, 0.08f),
                               SdSegment(q, {0.22f, 0.78f}, {0.78f, 0.22f}, 0.08f));
            out.Grey(px(d), 1.0f);
            break;
        }
        default: break;
    }
}

void ShadeFilling(Shape shape, V2 p, float w, float h, float unit, Paint& out) {
    const V2 c{w * 0.5f, h * 0.5f}, half{w * 0.5f, h * 0.5f};
    const float t = Clamp01(p.y / h);
    switch (shape) {
        case Shape::Panel: {
            float r = std::min(18.0f * unit, std::min(w, h) * 0.5f);
            float border = std::max(1.0f, 3.0f * unit);
            out.Grey(SdBox(p, c, half, r), 0.72f);
            out.Grey(SdBox(p, c, half - V2{border, border}, std::max(0.0f, r - border)), 0.88f + 0.12f * t);
            break;
        }
        case Shape::Button: {
            float r = std::min(14.0f * unit, std::min(w, h) * 0.5f);
            float lip = std::min(5.0f * unit, h * 0.15f);
            out.Grey(SdBox(p, c, half, r), 0.6f);
            V2 faceC{c.x, c.y + lip * 0.5f}, faceHalf{half.x, half.y - lip * 0.5f};
            float face = SdBox(p, faceC, faceHalf, r);
            out.Grey(face, 0.84f + 0.16f * t);
            // A soft gloss over the upper half of the face.
            float gloss = std::max(face + 2.0f * unit, (faceC.y - p.y) * 1.0f);
            out.Over(gloss, 1, 1, 1, 0.22f);
            break;
        }
        case Shape::Pill: out.Grey(SdBox(p, c, half, std::min(w, h) * 0.5f), 1.0f); break;
        case Shape::WheelSegment: {
            // A wedge from the middle of the bottom edge: radius h, sides through the top corners'
            // directions, a rim band and edge lines for separation between neighbours.
            V2 apex{w * 0.5f, 0.0f};
            float halfAngle = std::atan2(w * 0.5f, h);
            V2 d = p - apex;
            float ang = std::atan2(d.x, d.y);  // 0 straight up
            float side = (std::fabs(ang) - halfAngle) * Len(d);
            float wedge = std::max(Len(d) - h, side);
            out.Grey(wedge, 0.78f);
            float inset = std::max(1.0f, 3.0f * unit);
            out.Grey(std::max(Len(d) - (h - 3.0f * inset), side + inset), 0.9f + 0.1f * Clamp01(Len(d) / h));
            break;
        }
        default: break;
    }
}

struct Named {
    const char* name;
    Shape shape;
};
constexpr Named kShapes[] = {
    {"panel", Shape::Panel},
    {"button", Shape::Button},
    {"pill", Shape::Pill},
    {"badge", Shape::Badge},
    {"circle", Shape::Circle},
    {"ring", Shape::Ring},
    {"knob", Shape::Knob},
    {"star", Shape::Star},
    {"coin", Shape::Coin},
    {"lock", Shape::Lock},
    {"arrowLeft", Shape::ArrowLeft},
    {"arrowRight", Shape::ArrowRight},
    {"arrowUp", Shape::ArrowUp},
    {"arrowDown", Shape::ArrowDown},
    {"play", Shape::Play},
    {"pause", Shape::Pause},
    {"home", Shape::Home},
    {"restart", Shape::Restart},
    {"music", Shape::Music},
    {"video", Shape::Video},
    {"check", Shape::Check},
    {"cross", Shape::Cross},
    {"wheelSegment", Shape::WheelSegment},
};

}  // namespace

bool VectorArt::keepsAspect() const {
    return shape != Shape::Panel && shape != Shape::Button && shape != Shape::Pill &&
           shape != Shape::WheelSegment;
}

void VectorArt::Rasterise(int width, int height, float unitPixels, Color32* out) const {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const bool icon = keepsAspect();
    Square sq{std::min(w, h), {(w - std::min(w, h)) * 0.5f, (h - std::min(w, h)) * 0.5f}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            V2 p{x + 0.5f, y + 0.5f};
            Paint paint;
            if (icon)
                ShadeIcon(shape, sq.Unit(p), sq.S, paint);
            else
                ShadeFilling(shape, p, w, h, unitPixels, paint);
            Color32& o = out[static_cast<size_t>(y) * width + x];
            if (paint.a <= 0.0f) {
                o = Color32{255, 255, 255, 0};
                continue;
            }
            auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
            o = Color32{byte(paint.r / paint.a), byte(paint.g / paint.a), byte(paint.b / paint.a),
                        byte(paint.a)};
        }
}

namespace UIArt {

namespace {
struct Made {
    std::shared_ptr<Sprite> sprite;
    VectorArt art;
};
std::map<std::string, Made, std::less<>>& MadeArt() {
    static std::map<std::string, Made, std::less<>> made;
    return made;
}
}  // namespace

const VectorArt* ArtOf(const Sprite* sprite) {
    if (!sprite) return nullptr;
    for (auto& [name, m] : MadeArt())
        if (m.sprite.get() == sprite) return &m.art;
    return nullptr;
}

std::shared_ptr<Sprite> Find(std::string_view name) {
    auto& made = MadeArt();
    if (auto it = made.find(name); it != made.end()) return it->second.sprite;
    for (const Named& n : kShapes) {
        if (name != n.name) continue;
        auto s = std::make_shared<Sprite>();
        VectorArt art;
        art.shape = n.shape;
        s->name = n.name;
        // Sprite renderers and anything else that samples `texture` get a fixed-size picture.
        int tw = kNominalSize, th = n.shape == Shape::WheelSegment ? kNominalSize * 4 / 3 : kNominalSize;
        if (n.shape == Shape::Button || n.shape == Shape::Pill) th = kNominalSize / 3;
        auto tex = std::make_shared<Texture2D>(tw, th, Color::clear());
        art.Rasterise(tw, th, 2.0f, tex->data());
        tex->Apply();
        s->texture = tex;
        s->rect = {0, 0, static_cast<float>(tw), static_cast<float>(th)};
        s->pivot = n.shape == Shape::WheelSegment ? Vector2{0.5f, 0.0f} : Vector2{0.5f, 0.5f};
        made.emplace(std::string(name), Made{s, art});
        return s;
    }
    return nullptr;
}

const std::vector<std::string_view>& Names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const Named& n : kShapes) v.push_back(n.name);
        return v;
    }();
    return names;
}

}  // namespace UIArt
}  // namespace sling
