#include "game/presentation/GameArt.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UIArt.h"

using sling::ArtPaint;
using sling::ArtPixel;
using sling::VectorArt;
namespace Sdf = sling::Sdf;

namespace {

using V2 = sling::Vector2;
constexpr float kPi = Sdf::kPi;

/// The game's gold: the light top and dark bottom of a gradient, and the rim around it.
struct Gold {
    static constexpr float lightR = 1.0f, lightG = 0.86f, lightB = 0.28f;
    static constexpr float darkR = 0.93f, darkG = 0.58f, darkB = 0.07f;
    static constexpr float rimR = 0.72f, rimG = 0.42f, rimB = 0.02f;
};

void GoldOver(ArtPaint& out, float d, float t) {  // t: 0 bottom .. 1 top
    out.Over(d, Gold::darkR + (Gold::lightR - Gold::darkR) * t,
             Gold::darkG + (Gold::lightG - Gold::darkG) * t, Gold::darkB + (Gold::lightB - Gold::darkB) * t);
}

void StarPoints(V2 c, float outer, float inner, V2* pts) {
    for (int i = 0; i < 10; ++i) {
        float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
        float r = (i % 2 == 0) ? outer : inner;
        pts[i] = c + V2{std::cos(a), std::sin(a)} * r;
    }
}

// Icons are drawn in the unit square q (0..1 both ways, y up); Px turns a distance measured in
// the square into pixels.
struct Px {
    float S;
    float operator()(float dUnits) const { return dUnits * S; }
};
const V2 kMiddle{0.5f, 0.5f};

void Badge(V2 q, Px px, ArtPaint& out) {
    out.Grey(px(Sdf::Circle(q, kMiddle, 0.48f)), 0.72f);
    out.Grey(px(Sdf::Circle(q, kMiddle, 0.41f)), 0.9f + 0.1f * q.y);
    out.Over(px(Sdf::Circle(q, {0.5f, 0.62f}, 0.22f)), 1, 1, 1, 0.25f);
}

void Circle(V2 q, Px px, ArtPaint& out) {
    out.Grey(px(Sdf::Circle(q, kMiddle, 0.49f)), 1.0f);
}

void Ring(V2 q, Px px, ArtPaint& out) {
    out.Grey(px(std::fabs(Sdf::Length(q - kMiddle) - 0.43f) - 0.06f), 1.0f);
}

void Knob(V2 q, Px px, ArtPaint& out) {
    out.Grey(px(Sdf::Circle(q, kMiddle, 0.49f)), 0.68f);
    out.Grey(px(Sdf::Circle(q, kMiddle, 0.43f)), 0.82f + 0.18f * q.y);
    out.Over(px(Sdf::Circle(q, {0.5f, 0.6f}, 0.25f)), 1, 1, 1, 0.3f);
}

void Star(V2 q, Px px, ArtPaint& out) {
    V2 pts[10];
    StarPoints({0.5f, 0.47f}, 0.5f, 0.21f, pts);
    out.Over(px(Sdf::Polygon(q, pts, 10)), Gold::rimR, Gold::rimG, Gold::rimB);
    StarPoints({0.5f, 0.47f}, 0.42f, 0.175f, pts);
    GoldOver(out, px(Sdf::Polygon(q, pts, 10)), q.y);
}

void Coin(V2 q, Px px, ArtPaint& out) {
    out.Over(px(Sdf::Circle(q, kMiddle, 0.49f)), Gold::rimR, Gold::rimG, Gold::rimB);
    GoldOver(out, px(Sdf::Circle(q, kMiddle, 0.42f)), q.y);
    out.Over(px(std::fabs(Sdf::Length(q - kMiddle) - 0.34f) - 0.018f), Gold::darkR, Gold::darkG, Gold::darkB,
             0.8f);
    V2 pts[10];
    StarPoints({0.5f, 0.48f}, 0.22f, 0.09f, pts);
    out.Over(px(Sdf::Polygon(q, pts, 10)), 1.0f, 0.93f, 0.55f);
}

void Lock(V2 q, Px px, ArtPaint& out) {
    float shackle = std::min(Sdf::Arc(q, {0.5f, 0.56f}, 0.2f, 0.055f, 0.0f, kPi),
                             std::min(Sdf::Segment(q, {0.3f, 0.56f}, {0.3f, 0.45f}, 0.055f),
                                      Sdf::Segment(q, {0.7f, 0.56f}, {0.7f, 0.45f}, 0.055f)));
    out.Grey(px(shackle), 0.78f);
    out.Over(px(Sdf::Box(q, {0.5f, 0.3f}, {0.33f, 0.25f}, 0.07f)), Gold::rimR, Gold::rimG, Gold::rimB);
    GoldOver(out, px(Sdf::Box(q, {0.5f, 0.31f}, {0.29f, 0.21f}, 0.05f)), q.y * 1.6f);
    float hole =
        std::min(Sdf::Circle(q, {0.5f, 0.35f}, 0.065f), Sdf::Box(q, {0.5f, 0.24f}, {0.028f, 0.08f}, 0.02f));
    out.Over(px(hole), 0.35f, 0.2f, 0.02f);
}

/// A chevron pointing right; r is the point relative to the middle, turned for other directions.
void Chevron(V2 r, Px px, ArtPaint& out) {
    float d = std::min(Sdf::Segment(r, {-0.12f, 0.3f}, {0.18f, 0.0f}, 0.09f),
                       Sdf::Segment(r, {-0.12f, -0.3f}, {0.18f, 0.0f}, 0.09f));
    out.Grey(px(d), 1.0f);
}
void ArrowRight(V2 q, Px px, ArtPaint& out) {
    Chevron(q - kMiddle, px, out);
}
void ArrowLeft(V2 q, Px px, ArtPaint& out) {
    V2 r = q - kMiddle;
    Chevron({-r.x, r.y}, px, out);
}
void ArrowUp(V2 q, Px px, ArtPaint& out) {
    V2 r = q - kMiddle;
    Chevron({r.y, r.x}, px, out);
}
void ArrowDown(V2 q, Px px, ArtPaint& out) {
    V2 r = q - kMiddle;
    Chevron({-r.y, r.x}, px, out);
}

void Play(V2 q, Px px, ArtPaint& out) {
    V2 tri[3] = {{0.3f, 0.18f}, {0.3f, 0.82f}, {0.82f, 0.5f}};
    out.Grey(px(Sdf::Polygon(q, tri, 3) - 0.03f), 1.0f);
}

void Pause(V2 q, Px px, ArtPaint& out) {
    float d = std::min(Sdf::Box(q, {0.34f, 0.5f}, {0.1f, 0.32f}, 0.05f),
                       Sdf::Box(q, {0.66f, 0.5f}, {0.1f, 0.32f}, 0.05f));
    out.Grey(px(d), 1.0f);
}

void Home(V2 q, Px px, ArtPaint& out) {
    V2 roof[3] = {{0.08f, 0.5f}, {0.5f, 0.9f}, {0.92f, 0.5f}};
    float d = std::min(Sdf::Polygon(q, roof, 3) - 0.02f, Sdf::Box(q, {0.5f, 0.33f}, {0.29f, 0.24f}, 0.03f));
    d = std::min(d, Sdf::Box(q, {0.72f, 0.75f}, {0.06f, 0.12f}, 0.01f));  // chimney
    d = std::max(d, -Sdf::Box(q, {0.5f, 0.22f}, {0.09f, 0.14f}, 0.03f));  // door
    out.Grey(px(d), 1.0f);
}

void Restart(V2 q, Px px, ArtPaint& out) {
    // A ring open at the upper right, its end an arrow head turning anticlockwise.
    float a0 = kPi * 0.42f, a1 = kPi * 2.08f;
    out.Grey(px(Sdf::Arc(q, kMiddle, 0.3f, 0.075f, a0, a1)), 1.0f);
    V2 end = kMiddle + V2{std::cos(a0), std::sin(a0)} * 0.3f;
    V2 tangent{-std::sin(a0), std::cos(a0)}, normal{std::cos(a0), std::sin(a0)};
    // The head points along the direction of travel (clockwise at the ring's start).
    V2 tip = end - tangent * 0.2f;
    V2 head[3] = {end + normal * 0.17f + tangent * 0.02f, end - normal * 0.17f + tangent * 0.02f, tip};
    out.Grey(px(Sdf::Polygon(q, head, 3)), 1.0f);
}

void Music(V2 q, Px px, ArtPaint& out) {
    float d = std::min(Sdf::Circle(q, {0.3f, 0.24f}, 0.12f), Sdf::Circle(q, {0.7f, 0.32f}, 0.12f));
    d = std::min(d, Sdf::Segment(q, {0.4f, 0.26f}, {0.4f, 0.8f}, 0.04f));
    d = std::min(d, Sdf::Segment(q, {0.8f, 0.34f}, {0.8f, 0.88f}, 0.04f));
    V2 beam[4] = {{0.36f, 0.72f}, {0.84f, 0.8f}, {0.84f, 0.92f}, {0.36f, 0.84f}};
    d = std::min(d, Sdf::Polygon(q, beam, 4));
    out.Grey(px(d), 1.0f);
}

void Video(V2 q, Px px, ArtPaint& out) {
    float body = Sdf::Box(q, {0.42f, 0.5f}, {0.3f, 0.22f}, 0.06f);
    V2 lens[4] = {{0.7f, 0.45f}, {0.95f, 0.3f}, {0.95f, 0.7f}, {0.7f, 0.55f}};
    out.Grey(px(std::min(body, Sdf::Polygon(q, lens, 4))), 1.0f);
    V2 tri[3] = {{0.34f, 0.38f}, {0.34f, 0.62f}, {0.53f, 0.5f}};
    out.Cut(px(Sdf::Polygon(q, tri, 3)));
}

void Check(V2 q, Px px, ArtPaint& out) {
    float d = std::min(Sdf::Segment(q, {0.18f, 0.52f}, {0.42f, 0.26f}, 0.08f),
                       Sdf::Segment(q, {0.42f, 0.26f}, {0.84f, 0.76f}, 0.08f));
    out.Grey(px(d), 1.0f);
}

void Cross(V2 q, Px px, ArtPaint& out) {
    float d = std::min(Sdf::Segment(q, {0.22f, 0.22f}, {0.78f, 0.78f}, 0.08f),
                       Sdf::Segment(q, {0.22f, 0.78f}, {0.78f, 0.22f}, 0.08f));
    out.Grey(px(d), 1.0f);
}

// The main menu's icons: the time reward's clock, the shop's plus, exit, the comment mail, the
// sibling games' pad and the splash's car.

void Clock(V2 q, Px px, ArtPaint& out) {
    out.Grey(px(std::fabs(Sdf::Length(q - kMiddle) - 0.38f) - 0.07f), 1.0f);
    float hands = std::min(Sdf::Segment(q, kMiddle, {0.5f, 0.76f}, 0.055f),
                           Sdf::Segment(q, kMiddle, {0.7f, 0.5f}, 0.055f));
    out.Grey(px(hands), 1.0f);
}

void Plus(V2 q, Px px, ArtPaint& out) {
    float d = std::min(Sdf::Segment(q, {0.2f, 0.5f}, {0.8f, 0.5f}, 0.1f),
                       Sdf::Segment(q, {0.5f, 0.2f}, {0.5f, 0.8f}, 0.1f));
    out.Grey(px(d), 1.0f);
}

void Power(V2 q, Px px, ArtPaint& out) {
    // A ring open at the top with a bar through the opening.
    float ring = Sdf::Arc(q, {0.5f, 0.46f}, 0.32f, 0.075f, kPi * 0.5f + 0.65f, kPi * 2.5f - 0.65f);
    out.Grey(px(std::min(ring, Sdf::Segment(q, {0.5f, 0.5f}, {0.5f, 0.88f}, 0.075f))), 1.0f);
}

void Mail(V2 q, Px px, ArtPaint& out) {
    out.Grey(px(Sdf::Box(q, kMiddle, {0.42f, 0.29f}, 0.05f)), 1.0f);
    float flap = std::min(Sdf::Segment(q, {0.12f, 0.74f}, {0.5f, 0.44f}, 0.035f),
                          Sdf::Segment(q, {0.5f, 0.44f}, {0.88f, 0.74f}, 0.035f));
    out.Cut(px(flap));
}

void Gamepad(V2 q, Px px, ArtPaint& out) {
    out.Grey(px(Sdf::Box(q, kMiddle, {0.45f, 0.24f}, 0.16f)), 1.0f);
    float pad = std::min(Sdf::Box(q, {0.29f, 0.5f}, {0.1f, 0.033f}, 0.01f),
                         Sdf::Box(q, {0.29f, 0.5f}, {0.033f, 0.1f}, 0.01f));
    float buttons = std::min(Sdf::Circle(q, {0.66f, 0.55f}, 0.05f), Sdf::Circle(q, {0.77f, 0.45f}, 0.05f));
    out.Cut(px(std::min(pad, buttons)));
}

void Car(V2 q, Px px, ArtPaint& out) {
    V2 cabin[4] = {{0.27f, 0.5f}, {0.38f, 0.72f}, {0.63f, 0.72f}, {0.77f, 0.5f}};
    float body =
        std::min(Sdf::Box(q, {0.5f, 0.42f}, {0.45f, 0.11f}, 0.06f), Sdf::Polygon(q, cabin, 4) - 0.02f);
    out.Grey(px(body), 1.0f);
    V2 window[4] = {{0.35f, 0.53f}, {0.42f, 0.67f}, {0.6f, 0.67f}, {0.69f, 0.53f}};
    out.Cut(px(std::min(Sdf::Polygon(q, window, 4), Sdf::Circle(q, {0.27f, 0.3f}, 0.15f))));
    out.Cut(px(Sdf::Circle(q, {0.73f, 0.3f}, 0.15f)));
    out.Grey(px(Sdf::Circle(q, {0.27f, 0.3f}, 0.11f)), 1.0f);
    out.Grey(px(Sdf::Circle(q, {0.73f, 0.3f}, 0.11f)), 1.0f);
    out.Cut(px(std::min(Sdf::Circle(q, {0.27f, 0.3f}, 0.04f), Sdf::Circle(q, {0.73f, 0.3f}, 0.04f))));
}

template <void (*Draw)(V2, Px, ArtPaint&)>
void IconShade(const ArtPixel& a, ArtPaint& out) {
    Draw(a.q, Px{a.squarePixels}, out);
}

// Fills are drawn in the rect's own pixels: p from its bottom-left, size w x h, `unit` pixels per
// screen unit for the corners and borders that keep one size on every screen.

void Panel(const ArtPixel& a, ArtPaint& out) {
    const float w = a.width, h = a.height, unit = a.unitPixels;
    const V2 p = a.p, c{w * 0.5f, h * 0.5f}, half{w * 0.5f, h * 0.5f};
    const float t = Sdf::Clamp01(p.y / h);
    float r = std::min(18.0f * unit, std::min(w, h) * 0.5f);
    float border = std::max(1.0f, 3.0f * unit);
    out.Grey(Sdf::Box(p, c, half, r), 0.72f);
    out.Grey(Sdf::Box(p, c, half - V2{border, border}, std::max(0.0f, r - border)), 0.88f + 0.12f * t);
}

void Button(const ArtPixel& a, ArtPaint& out) {
    const float w = a.width, h = a.height, unit = a.unitPixels;
    const V2 p = a.p, c{w * 0.5f, h * 0.5f}, half{w * 0.5f, h * 0.5f};
    const float t = Sdf::Clamp01(p.y / h);
    float r = std::min(14.0f * unit, std::min(w, h) * 0.5f);
    float lip = std::min(5.0f * unit, h * 0.15f);
    out.Grey(Sdf::Box(p, c, half, r), 0.6f);
    V2 faceC{c.x, c.y + lip * 0.5f}, faceHalf{half.x, half.y - lip * 0.5f};
    float face = Sdf::Box(p, faceC, faceHalf, r);
    out.Grey(face, 0.84f + 0.16f * t);
    // A soft gloss over the upper half of the face.
    float gloss = std::max(face + 2.0f * unit, (faceC.y - p.y) * 1.0f);
    out.Over(gloss, 1, 1, 1, 0.22f);
}

void Pill(const ArtPixel& a, ArtPaint& out) {
    const float w = a.width, h = a.height;
    const V2 c{w * 0.5f, h * 0.5f}, half{w * 0.5f, h * 0.5f};
    out.Grey(Sdf::Box(a.p, c, half, std::min(w, h) * 0.5f), 1.0f);
}

void WheelSegment(const ArtPixel& a, ArtPaint& out) {
    // A wedge from the middle of the bottom edge: radius h, sides through the top corners'
    // directions, a rim band and edge lines for separation between neighbours.
    const float w = a.width, h = a.height, unit = a.unitPixels;
    V2 apex{w * 0.5f, 0.0f};
    float halfAngle = std::atan2(w * 0.5f, h);
    V2 d = a.p - apex;
    float ang = std::atan2(d.x, d.y);  // 0 straight up
    float side = (std::fabs(ang) - halfAngle) * Sdf::Length(d);
    float wedge = std::max(Sdf::Length(d) - h, side);
    out.Grey(wedge, 0.78f);
    float inset = std::max(1.0f, 3.0f * unit);
    out.Grey(std::max(Sdf::Length(d) - (h - 3.0f * inset), side + inset),
             0.9f + 0.1f * Sdf::Clamp01(Sdf::Length(d) / h));
}

constexpr int kTexture = 256;  ///< the side of the pictures kept in the sprites' textures

VectorArt Icon(VectorArt::Shade shade) {
    VectorArt art;
    art.shade = shade;
    return art;
}
VectorArt Fill(VectorArt::Shade shade, int textureHeight) {
    VectorArt art;
    art.shade = shade;
    art.keepsAspect = false;
    art.textureHeight = textureHeight;
    return art;
}

}  // namespace

void RegisterGameArt() {
    static bool done = false;
    if (done) return;
    done = true;
    struct Named {
        const char* name;
        VectorArt art;
    };
    VectorArt wheel = Fill(&WheelSegment, kTexture * 4 / 3);
    wheel.pivot = {0.5f, 0.0f};  // turned about the wheel's centre, at the middle of its bottom edge
    const Named catalogue[] = {
        {"panel", Fill(&Panel, kTexture)},
        {"button", Fill(&Button, kTexture / 3)},
        {"pill", Fill(&Pill, kTexture / 3)},
        {"badge", Icon(&IconShade<Badge>)},
        {"circle", Icon(&IconShade<Circle>)},
        {"ring", Icon(&IconShade<Ring>)},
        {"knob", Icon(&IconShade<Knob>)},
        {"star", Icon(&IconShade<Star>)},
        {"coin", Icon(&IconShade<Coin>)},
        {"lock", Icon(&IconShade<Lock>)},
        {"arrowLeft", Icon(&IconShade<ArrowLeft>)},
        {"arrowRight", Icon(&IconShade<ArrowRight>)},
        {"arrowUp", Icon(&IconShade<ArrowUp>)},
        {"arrowDown", Icon(&IconShade<ArrowDown>)},
        {"play", Icon(&IconShade<Play>)},
        {"pause", Icon(&IconShade<Pause>)},
        {"home", Icon(&IconShade<Home>)},
        {"restart", Icon(&IconShade<Restart>)},
        {"music", Icon(&IconShade<Music>)},
        {"video", Icon(&IconShade<Video>)},
        {"check", Icon(&IconShade<Check>)},
        {"cross", Icon(&IconShade<Cross>)},
        {"wheelSegment", wheel},
        {"clock", Icon(&IconShade<Clock>)},
        {"plus", Icon(&IconShade<Plus>)},
        {"power", Icon(&IconShade<Power>)},
        {"mail", Icon(&IconShade<Mail>)},
        {"gamepad", Icon(&IconShade<Gamepad>)},
        {"car", Icon(&IconShade<Car>)},
    };
    for (const Named& n : catalogue) sling::UIArt::Register(n.name, n.art);
}
