#include "game/presentation/GameArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

/// A still camera seen from the front: the body with its viewfinder on top and a ringed lens.
void CameraIcon(V2 q, Px px, ArtPaint& out) {
    const V2 lens{0.5f, 0.43f};
    float body = std::min(Sdf::Box(q, lens, {0.42f, 0.26f}, 0.07f),
                          Sdf::Box(q, {0.34f, 0.72f}, {0.13f, 0.07f}, 0.03f));
    out.Grey(px(body), 1.0f);
    out.Cut(px(Sdf::Circle(q, lens, 0.18f)));
    out.Grey(px(Sdf::Circle(q, lens, 0.1f)), 1.0f);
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

// The garage's pictures: the power bolt, the speed gauge and the spanner of the upgrades.

void Bolt(V2 q, Px px, ArtPaint& out) {
    V2 bolt[6] = {{0.58f, 0.95f}, {0.22f, 0.45f}, {0.47f, 0.45f},
                  {0.4f, 0.05f},  {0.78f, 0.57f}, {0.53f, 0.57f}};
    out.Grey(px(Sdf::Polygon(q, bolt, 6)), 1.0f);
}

void Gauge(V2 q, Px px, ArtPaint& out) {
    // A dial open at the bottom with its needle pointing up and right, and the hub.
    const V2 hub{0.5f, 0.42f};
    out.Grey(px(Sdf::Arc(q, hub, 0.38f, 0.07f, -kPi * 0.2f, kPi * 1.2f)), 1.0f);
    float needle = Sdf::Segment(q, hub, hub + V2{0.2f, 0.2f}, 0.05f);
    out.Grey(px(std::min(needle, Sdf::Circle(q, hub, 0.09f))), 1.0f);
}

void Spanner(V2 q, Px px, ArtPaint& out) {
    // A handle along the diagonal with an open jaw at its upper end.
    float handle = Sdf::Segment(q, {0.22f, 0.22f}, {0.58f, 0.58f}, 0.08f);
    float head = Sdf::Circle(q, {0.66f, 0.66f}, 0.2f);
    float jaw = Sdf::Box(q - V2{0.76f, 0.76f}, {0, 0}, {0.09f, 0.09f}, 0.01f);
    out.Grey(px(std::max(std::min(handle, head), -jaw)), 1.0f);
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

// A fill's middle columns are all the same where every shape's rounded corners lie behind and its
// straight sides are far enough away that their coverage is full or nothing (the distance to the
// side edge then no longer shows): the insets below say where that is for each fill.

float PanelInset(float w, float h, float unit) {
    float r = std::min(18.0f * unit, std::min(w, h) * 0.5f);
    return std::max(r, std::max(1.0f, 3.0f * unit) + 0.5f);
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

float ButtonInset(float w, float h, float unit) {
    float r = std::min(14.0f * unit, std::min(w, h) * 0.5f);
    return std::max(r, 2.0f * unit + 0.5f);  // the gloss stops 2 units inside the face
}

/// The button of an upgrade at its top level: the plain button with three stars along its foot.
void ButtonMax(const ArtPixel& a, ArtPaint& out) {
    Button(a, out);
    const float w = a.width, h = a.height;
    for (int i = -1; i <= 1; ++i) {
        V2 pts[10];
        StarPoints({w * 0.5f + static_cast<float>(i) * h * 0.34f, h * 0.3f}, h * 0.15f, h * 0.065f, pts);
        out.Over(Sdf::Polygon(a.p, pts, 10), 1, 1, 1, 0.95f);
    }
}

void Pill(const ArtPixel& a, ArtPaint& out) {
    const float w = a.width, h = a.height;
    const V2 c{w * 0.5f, h * 0.5f}, half{w * 0.5f, h * 0.5f};
    out.Grey(Sdf::Box(a.p, c, half, std::min(w, h) * 0.5f), 1.0f);
}

float PillInset(float w, float h, float) {
    return std::max(std::min(w, h) * 0.5f, 0.5f);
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

// The fortune wheel's own pieces: its gold rim, the lamps of the ring (dark and lit), the pointer
// at the top and the cap on the hub. They carry their own colours, as the coin does.

void WheelRim(V2 q, Px px, ArtPaint& out) {
    // A gold band from 0.4 to 0.5 of the square with a dark groove on each side and a shine on top.
    const float r = Sdf::Length(q - kMiddle);
    out.Over(px(r - 0.5f), Gold::rimR, Gold::rimG, Gold::rimB);
    GoldOver(out, px(std::fabs(r - 0.45f) - 0.043f), Sdf::Clamp01(q.y));
    out.Over(px(std::fabs(r - 0.45f) - 0.028f), 1.0f, 0.92f, 0.55f, 0.28f);  // the band's shine
    out.Over(px(std::fabs(r - 0.403f) - 0.006f), 0.35f, 0.2f, 0.02f);        // the inner groove
    out.Cut(px(0.4f - r));
}

void LampOff(V2 q, Px px, ArtPaint& out) {
    out.Over(px(Sdf::Circle(q, kMiddle, 0.36f)), 0.3f, 0.17f, 0.04f);
    out.Over(px(Sdf::Circle(q, kMiddle, 0.28f)), 0.55f, 0.36f, 0.1f);
    out.Over(px(Sdf::Circle(q, {0.43f, 0.58f}, 0.09f)), 1.0f, 0.9f, 0.6f, 0.3f);
}

void LampOn(V2 q, Px px, ArtPaint& out) {
    const float r = Sdf::Length(q - kMiddle);
    // A warm halo fading out to the edge of the square, then the bright bulb.
    out.Over(px(r - 0.49f), 1.0f, 0.85f, 0.35f, 0.45f * Sdf::Clamp01((0.49f - r) / 0.15f));
    out.Over(px(Sdf::Circle(q, kMiddle, 0.34f)), 1.0f, 0.78f, 0.2f);
    out.Over(px(Sdf::Circle(q, kMiddle, 0.26f)), 1.0f, 0.97f, 0.78f);
    out.Over(px(Sdf::Circle(q, {0.43f, 0.58f}, 0.08f)), 1.0f, 1.0f, 1.0f, 0.9f);
}

void WheelPointer(V2 q, Px px, ArtPaint& out) {
    // A drop pointing down: a round head at the top narrowing to the tip at the bottom.
    const V2 head{0.5f, 0.64f};
    V2 body[3] = {{0.22f, 0.6f}, {0.78f, 0.6f}, {0.5f, 0.04f}};
    float drop = std::min(Sdf::Circle(q, head, 0.3f), Sdf::Polygon(q, body, 3) - 0.02f);
    out.Over(px(drop), Gold::rimR, Gold::rimG, Gold::rimB);
    out.Over(px(drop + 0.045f), 0.86f + 0.1f * q.y, 0.16f + 0.1f * q.y, 0.14f);
    out.Over(px(Sdf::Circle(q, head, 0.11f)), 1.0f, 0.86f, 0.3f);
    out.Over(px(Sdf::Circle(q, {0.42f, 0.74f}, 0.06f)), 1.0f, 1.0f, 1.0f, 0.55f);
}

void WheelHub(V2 q, Px px, ArtPaint& out) {
    out.Over(px(Sdf::Circle(q, kMiddle, 0.49f)), Gold::rimR, Gold::rimG, Gold::rimB);
    GoldOver(out, px(Sdf::Circle(q, kMiddle, 0.42f)), q.y);
    out.Over(px(std::fabs(Sdf::Length(q - kMiddle) - 0.35f) - 0.015f), Gold::rimR, Gold::rimG, Gold::rimB,
             0.7f);
    out.Over(px(Sdf::Circle(q, {0.4f, 0.64f}, 0.12f)), 1.0f, 1.0f, 1.0f, 0.35f);
}

// ---- The worlds of the three modes and the menus' backdrop --------------------------------------
//
// A world is painted in the rect's own pixels from s = p / height (x runs 0..width/height, y 0..1),
// so its sun stays round on a card held upright and on a wide screen alike, and the hills, trees and
// houses simply go on sideways on a wider rect. Distances in s are turned into pixels by the height.

float Fract(float v) {
    return v - std::floor(v);
}
/// A fixed pseudo-random value in 0..1 for a whole cell number (an integer hash: a picture the size
/// of the screen calls it for every pixel).
float Hash(float n) {
    auto v = static_cast<uint32_t>(static_cast<int32_t>(n) + 0x9e37);
    v = (v ^ 61u) ^ (v >> 16);
    v *= 9u;
    v ^= v >> 4;
    v *= 0x27d4eb2du;
    v ^= v >> 15;
    return static_cast<float>(v & 0xffffu) / 65535.0f;
}
/// A sine wave from a parabola per half period: smooth enough for hills and waves and far cheaper
/// than std::sin for every pixel of the screen.
float Wave(float x) {
    float t = Fract(x * (0.5f / kPi) + 0.25f) * 2.0f - 1.0f;  // -1..1 over one period, 0 at the crest
    return 1.0f - 2.0f * t * t;
}
float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}
/// Lays a vertical gradient over the whole rect: colour `lo` at y0, `hi` at y1.
void SkyOver(ArtPaint& out, float y, float y0, float y1, const float lo[3], const float hi[3]) {
    float t = Sdf::Clamp01((y - y0) / (y1 - y0));
    out.Over(-1e6f, Mix(lo[0], hi[0], t), Mix(lo[1], hi[1], t), Mix(lo[2], hi[2], t));
}
/// The sun with a soft glow around it.
void SunOver(ArtPaint& out, V2 s, float H, V2 centre, float radius, float r, float g, float b) {
    float d = Sdf::Circle(s, centre, radius);
    out.Over(d * H * 0.08f, r, g, b, 0.18f);  // a wide, faint glow
    out.Over(d * H, r, g, b);
}

void JungleWorld(V2 s, float H, float W, float shift, ArtPaint& out) {
    const float x = s.x + shift;  // the scenery's place; the sun keeps its own
    const float skyLo[3] = {0.86f, 0.95f, 0.78f}, skyHi[3] = {0.32f, 0.68f, 0.86f};
    SkyOver(out, s.y, 0.35f, 1.0f, skyLo, skyHi);
    SunOver(out, s, H, {W * 0.78f, 0.8f}, 0.085f, 1.0f, 0.96f, 0.72f);
    // Far mountains, then the nearer hills.
    float far = 0.46f + 0.09f * Wave(x * 4.1f + 1.0f) + 0.035f * Wave(x * 11.3f);
    out.Over((s.y - far) * H, 0.42f, 0.6f, 0.56f);
    float hills = 0.34f + 0.05f * Wave(x * 6.3f + 2.0f);
    out.Over((s.y - hills) * H, 0.22f, 0.5f, 0.3f);
    // Jungle trees: one to a cell, of a height of their own.
    const float cell = 0.3f;
    float n = std::floor(x / cell);
    float cx = (n + 0.3f + 0.4f * Hash(n)) * cell - shift;
    float top = 0.42f + 0.16f * Hash(n + 7.0f);
    float trunk = Sdf::Segment(s, {cx, 0.2f}, {cx, top}, 0.016f);
    out.Over(trunk * H, 0.3f, 0.2f, 0.12f);
    float crown = std::min(Sdf::Circle(s, {cx, top}, 0.085f),
                           std::min(Sdf::Circle(s, {cx - 0.07f, top - 0.04f}, 0.06f),
                                    Sdf::Circle(s, {cx + 0.07f, top - 0.035f}, 0.062f)));
    out.Over(crown * H, 0.1f, 0.38f, 0.16f);
    out.Over(Sdf::Circle(s, {cx - 0.02f, top + 0.025f}, 0.045f) * H, 0.2f, 0.52f, 0.22f);
    // The grass.
    float ground = 0.22f + 0.012f * Wave(x * 9.0f);
    out.Over((s.y - ground) * H, Mix(0.2f, 0.36f, s.y * 4.0f), Mix(0.44f, 0.66f, s.y * 4.0f), 0.18f);
}

void CityWorld(V2 s, float H, float W, float shift, ArtPaint& out) {
    const float x = s.x + shift;  // the scenery's place; the sun keeps its own
    const float skyLo[3] = {0.99f, 0.64f, 0.4f}, skyHi[3] = {0.17f, 0.2f, 0.46f};
    SkyOver(out, s.y, 0.3f, 1.0f, skyLo, skyHi);
    SunOver(out, s, H, {W * 0.3f, 0.42f}, 0.11f, 1.0f, 0.82f, 0.48f);
    // Far towers, then the near blocks with their lit windows.
    {
        const float cell = 0.12f;
        float n = std::floor(x / cell);
        float h = 0.42f + 0.3f * Hash(n + 3.0f);
        float d = Sdf::Box(s, {(n + 0.5f) * cell - shift, h * 0.5f}, {cell * 0.42f, h * 0.5f}, 0.0f);
        out.Over(d * H, 0.34f, 0.3f, 0.48f);
    }
    {
        const float cell = 0.17f;
        float n = std::floor((x + 0.05f) / cell);
        float left = n * cell - 0.05f - shift;
        float h = 0.36f + 0.3f * Hash(n + 17.0f);
        float half = cell * 0.44f;
        float d = Sdf::Box(s, {left + cell * 0.5f, h * 0.5f}, {half, h * 0.5f}, 0.0f);
        out.Over(d * H, 0.13f, 0.14f, 0.27f);
        // Windows: a grid inside the block, some lit.
        float wx = (s.x - left - cell * 0.5f + half - 0.02f) / 0.034f, wy = (s.y - 0.2f) / 0.05f;
        if (d < -0.012f && wx >= 0 && wy >= 0 && s.y < h - 0.03f) {
            float col = std::floor(wx), row = std::floor(wy);
            V2 local{(Fract(wx) - 0.5f) * 0.034f, (Fract(wy) - 0.5f) * 0.05f};
            float pane = Sdf::Box(local, {0, 0}, {0.009f, 0.014f}, 0.002f);
            if (Hash(n * 31.0f + col * 7.0f + row) > 0.45f && wx < (2 * half - 0.03f) / 0.034f)
                out.Over(pane * H, 1.0f, 0.84f, 0.46f);
        }
    }
    // The street: pavement, asphalt and a dashed middle line.
    out.Over((s.y - 0.2f) * H, 0.46f, 0.46f, 0.52f);
    out.Over((s.y - 0.185f) * H, 0.17f, 0.17f, 0.21f);
    float dash = Sdf::Box({Fract(x / 0.2f) * 0.2f, s.y}, {0.1f, 0.09f}, {0.05f, 0.008f}, 0.004f);
    out.Over(dash * H, 1.0f, 0.84f, 0.3f);
}

void BeachWorld(V2 s, float H, float W, float shift, ArtPaint& out) {
    const float x = s.x + shift;  // the scenery's place; the sun keeps its own
    const float skyLo[3] = {0.78f, 0.92f, 1.0f}, skyHi[3] = {0.22f, 0.56f, 0.94f};
    SkyOver(out, s.y, 0.4f, 1.0f, skyLo, skyHi);
    SunOver(out, s, H, {W * 0.22f, 0.8f}, 0.075f, 1.0f, 0.98f, 0.8f);
    V2 c{W * 0.62f, 0.74f};
    float cloud =
        std::min(Sdf::Circle(s, c, 0.05f), std::min(Sdf::Circle(s, c + V2{0.06f, -0.012f}, 0.038f),
                                                    Sdf::Circle(s, c + V2{-0.06f, -0.015f}, 0.034f)));
    out.Over(cloud * H, 1.0f, 1.0f, 1.0f, 0.92f);
    // The sea, lighter towards the shore, with a few wave lines.
    float t = Sdf::Clamp01((0.42f - s.y) / 0.2f);
    out.Over((s.y - 0.42f) * H, Mix(0.1f, 0.22f, t), Mix(0.44f, 0.7f, t), Mix(0.74f, 0.86f, t));
    for (int i = 0; i < 3; ++i) {
        float fi = static_cast<float>(i);
        float y = 0.38f - 0.05f * fi + 0.006f * Wave(x * 18.0f + fi * 2.0f);
        float d = std::fabs(s.y - y) - 0.003f;
        if (s.y < 0.42f) out.Over(d * H, 1.0f, 1.0f, 1.0f, 0.35f);
    }
    // The sand, and a palm tree leaning over it.
    float shore = 0.22f + 0.025f * Wave(x * 3.0f + 1.0f);
    float st = Sdf::Clamp01(s.y / 0.25f);
    out.Over((s.y - shore) * H, Mix(0.9f, 0.97f, st), Mix(0.72f, 0.86f, st), Mix(0.48f, 0.62f, st));
    float px = W * 0.8f;
    if (std::fabs(s.x - px + 0.05f) > 0.25f || s.y > 0.72f) return;  // outside the palm's box
    V2 base{px, 0.14f}, mid{px - 0.03f, 0.38f}, crown{px - 0.09f, 0.6f};
    float palm = std::min(Sdf::Segment(s, base, mid, 0.018f), Sdf::Segment(s, mid, crown, 0.015f));
    out.Over(palm * H, 0.52f, 0.35f, 0.18f);
    float fronds = 1e6f;
    // Unit directions at 0.15, 0.75, 1.5, 2.3 and 2.95 radians.
    static const V2 kFronds[] = {
        {0.989f, 0.149f}, {0.732f, 0.682f}, {0.071f, 0.997f}, {-0.666f, 0.746f}, {-0.982f, 0.190f}};
    for (V2 dir : kFronds) {
        V2 knee = crown + dir * 0.09f;
        V2 tip = knee + V2{dir.x * 0.07f, dir.y * 0.03f - 0.05f};
        fronds = std::min(fronds,
                          std::min(Sdf::Segment(s, crown, knee, 0.014f), Sdf::Segment(s, knee, tip, 0.01f)));
    }
    out.Over(fronds * H, 0.14f, 0.52f, 0.24f);
}

using World = void (*)(V2, float, float, float, ArtPaint&);

/// A world filling its whole rect (a background). Variants 1..3 move the scenery sideways, and the
/// odd ones show it mirrored, so neighbouring level cards differ.
template <World Paint, int Variant = 0>
void WorldFill(const ArtPixel& a, ArtPaint& out) {
    const float W = a.width / a.height, x = a.p.x / a.height;
    const float shift = 0.43f * static_cast<float>(Variant);
    Paint({Variant % 2 == 1 ? W - x : x, a.p.y / a.height}, a.height, W, shift, out);
}

/// The rounded card shape and its light rim.
float CardBox(const ArtPixel& a, float& rim) {
    const float w = a.width, h = a.height, unit = a.unitPixels;
    float r = std::min(16.0f * unit, std::min(w, h) * 0.5f);
    float box = Sdf::Box(a.p, {w * 0.5f, h * 0.5f}, {w * 0.5f, h * 0.5f}, r);
    rim = std::max(box, -box - std::max(1.0f, 4.0f * unit));
    return box;
}

/// A world on a rounded card with a light rim (a level's or a mode's picture).
template <World Paint, int Variant = 0>
void WorldCard(const ArtPixel& a, ArtPaint& out) {
    WorldFill<Paint, Variant>(a, out);
    float rim = 0;
    float box = CardBox(a, rim);
    out.Over(rim, 1.0f, 1.0f, 1.0f, 0.9f);
    out.Cut(-box);
}

/// A level that is still locked: a dark card with the padlock a little above its middle.
void LockedCard(const ArtPixel& a, ArtPaint& out) {
    const float w = a.width, h = a.height;
    float t = Sdf::Clamp01(a.p.y / h);
    out.Over(-1e6f, Mix(0.1f, 0.22f, t), Mix(0.12f, 0.25f, t), Mix(0.18f, 0.34f, t));
    float side = std::min(w, h) * 0.46f;
    V2 corner{(w - side) * 0.5f, h * 0.56f - side * 0.5f};
    Lock((a.p - corner) * (1.0f / side), Px{side}, out);
    float rim = 0;
    float box = CardBox(a, rim);
    out.Over(rim, 0.42f, 0.46f, 0.58f);
    out.Cut(-box);
}

/// A rounded outline around its rect (the next-level marker's frame).
void Frame(const ArtPixel& a, ArtPaint& out) {
    const float w = a.width, h = a.height, unit = a.unitPixels;
    float r = std::min(22.0f * unit, std::min(w, h) * 0.5f);
    float box = Sdf::Box(a.p, {w * 0.5f, h * 0.5f}, {w * 0.5f, h * 0.5f}, r);
    float band = std::max(1.0f, 5.0f * unit);
    out.Grey(std::max(box, -box - band), 1.0f);
    out.Grey(std::max(box + band, -box - band * 2.2f), 1.0f, 0.35f);  // a soft inner glow
}

float FrameInset(float w, float h, float unit) {
    float r = std::min(22.0f * unit, std::min(w, h) * 0.5f);
    return std::max(r, std::max(1.0f, 5.0f * unit) * 2.2f + 0.5f);  // past the glow
}

/// The menus' backdrop: deep blue, lighter at the top, with a glow behind the middle and faint
/// diagonal bands.
void Backdrop(const ArtPixel& a, ArtPaint& out) {
    const float w = a.width, h = a.height;
    float t = Sdf::Clamp01(a.p.y / h);
    out.Over(-1e6f, Mix(0.04f, 0.12f, t), Mix(0.07f, 0.22f, t), Mix(0.18f, 0.46f, t));
    float glow = Sdf::Length(V2{(a.p.x - w * 0.5f) / h, a.p.y / h - 0.62f});
    out.Over(-1e6f, 0.4f, 0.6f, 1.0f, 0.28f * Sdf::Clamp01(1.0f - glow / 0.75f));
    float stripe = Fract((a.p.x + a.p.y * 0.6f) / (h * 0.22f));
    if (stripe < 0.5f) out.Over(-1e6f, 1.0f, 1.0f, 1.0f, 0.018f);
}

constexpr int kTexture = 256;  ///< the side of the pictures kept in the sprites' textures

VectorArt Icon(VectorArt::Shade shade) {
    VectorArt art;
    art.shade = shade;
    return art;
}
VectorArt Fill(VectorArt::Shade shade, int textureHeight, VectorArt::Inset repeatInset = nullptr) {
    VectorArt art;
    art.shade = shade;
    art.keepsAspect = false;
    art.textureHeight = textureHeight;
    art.repeatInset = repeatInset;
    return art;
}

/// A picture only interface images show: its vector form is drawn at each image's size, so the
/// texture kept for sprite renderers is a small one (the first use of each picture makes it).
VectorArt Picture(VectorArt::Shade shade, VectorArt::Inset repeatInset = nullptr) {
    VectorArt art = Fill(shade, 32, repeatInset);
    art.textureWidth = 32;
    return art;
}

/// Scenery: the worlds behind the screens and on the cards, the backdrop. Large, mostly smooth
/// (skies, hills, glows) and drawn with distances throughout, so the rasteriser shades every other
/// pixel and fills in between away from the edges.
VectorArt Scenery(VectorArt::Shade shade) {
    VectorArt art = Picture(shade);
    art.smooth = true;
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
        {"panel", Fill(&Panel, kTexture, &PanelInset)},
        {"button", Fill(&Button, kTexture / 3, &ButtonInset)},
        {"buttonMax", Fill(&ButtonMax, kTexture / 3)},
        {"pill", Fill(&Pill, kTexture / 3, &PillInset)},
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
        {"camera", Icon(&IconShade<CameraIcon>)},
        {"check", Icon(&IconShade<Check>)},
        {"cross", Icon(&IconShade<Cross>)},
        {"wheelSegment", wheel},
        {"wheelRim", Icon(&IconShade<WheelRim>)},
        {"lampOff", Icon(&IconShade<LampOff>)},
        {"lampOn", Icon(&IconShade<LampOn>)},
        {"wheelPointer", Icon(&IconShade<WheelPointer>)},
        {"wheelHub", Icon(&IconShade<WheelHub>)},
        {"clock", Icon(&IconShade<Clock>)},
        {"plus", Icon(&IconShade<Plus>)},
        {"power", Icon(&IconShade<Power>)},
        {"mail", Icon(&IconShade<Mail>)},
        {"gamepad", Icon(&IconShade<Gamepad>)},
        {"car", Icon(&IconShade<Car>)},
        // The mode and level selection and the loading screen.
        {"jungleWorld", Scenery(&WorldFill<JungleWorld>)},
        {"cityWorld", Scenery(&WorldFill<CityWorld>)},
        {"beachWorld", Scenery(&WorldFill<BeachWorld>)},
        {"jungleCard", Scenery(&WorldCard<JungleWorld>)},
        {"jungleCard2", Scenery(&WorldCard<JungleWorld, 1>)},
        {"jungleCard3", Scenery(&WorldCard<JungleWorld, 2>)},
        {"jungleCard4", Scenery(&WorldCard<JungleWorld, 3>)},
        {"cityCard", Scenery(&WorldCard<CityWorld>)},
        {"cityCard2", Scenery(&WorldCard<CityWorld, 1>)},
        {"cityCard3", Scenery(&WorldCard<CityWorld, 2>)},
        {"cityCard4", Scenery(&WorldCard<CityWorld, 3>)},
        {"beachCard", Scenery(&WorldCard<BeachWorld>)},
        {"beachCard2", Scenery(&WorldCard<BeachWorld, 1>)},
        {"beachCard3", Scenery(&WorldCard<BeachWorld, 2>)},
        {"beachCard4", Scenery(&WorldCard<BeachWorld, 3>)},
        {"lockedCard", Scenery(&LockedCard)},
        {"frame", Picture(&Frame, &FrameInset)},
        {"backdrop", Scenery(&Backdrop)},
        {"bolt", Icon(&IconShade<Bolt>)},
        {"gauge", Icon(&IconShade<Gauge>)},
        {"spanner", Icon(&IconShade<Spanner>)},
    };
    for (const Named& n : catalogue) sling::UIArt::Register(n.name, n.art);
}
