// A car body as a loft: a closed surface swept along the car's length (z, rear to front) through
// cross-sections whose outline is a superellipse that narrows above the belt line into a cabin. Each
// station of the side profile gives the section's bottom, top and belt heights; the wheel arches are
// pressed into the sides. The car's origin is on the ground between the axles; +z is forward, and
// faces wind clockwise seen from outside (the engine's front faces). Header-only: tools/cargen.cpp
// is its one user.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Mesh.h"

namespace cars {

using sling::Vector2;
using sling::Vector3;

/// The side view at one point along the car, in metres.
struct Station {
    float z;       ///< position along the car
    float top;     ///< highest point of the section (roof, bonnet or deck)
    float belt;    ///< where the windows begin; no glass where top is within 5 cm of it
    float bottom;  ///< underside
};

struct BodyPlan {
    std::vector<Station> profile;  ///< rear to front, z increasing
    float halfWidth = 0.88f;       ///< of the lower body
    float roofHalfWidth = 0.66f;   ///< of the cabin at the roof
    float exponent = 4.0f;         ///< superellipse: 2 is round, larger is boxier
    float endRounding = 0.22f;     ///< metres over which the nose and the tail close
    float wheelRadius = 0.32f;
    float wheelbase = 2.5f;
    float trackHalf = 0.76f;  ///< x of the wheel centres
    float archGap = 0.07f;    ///< clearance between tyre and arch
    int stations = 64;        ///< sections along the length
    int ring = 40;            ///< points around a section
};

/// The submeshes of a body, one material each.
enum Part { Paint = 0, Glass = 1, HeadLights = 2, TailLights = 3, Trim = 4, PartCount = 5 };

inline Station SampleProfile(const BodyPlan& plan, float z) {
    const auto& p = plan.profile;
    if (z <= p.front().z) return p.front();
    for (size_t i = 1; i < p.size(); ++i)
        if (z <= p[i].z) {
            float t = (z - p[i - 1].z) / (p[i].z - p[i - 1].z);
            // Smooth between stations so the panels do not show creases.
            t = t * t * (3.0f - 2.0f * t) * 0.5f + t * 0.5f;
            auto lerp = [t](float a, float b) { return a + (b - a) * t; };
            return {z, lerp(p[i - 1].top, p[i].top), lerp(p[i - 1].belt, p[i].belt),
                    lerp(p[i - 1].bottom, p[i].bottom)};
        }
    return p.back();
}

inline float Length(const BodyPlan& s) {
    return s.profile.back().z - s.profile.front().z;
}

/// z of section s, denser towards the two ends where the surface closes.
inline float SectionZ(const BodyPlan& plan, int s) {
    float u = static_cast<float>(s) / static_cast<float>(plan.stations - 1);
    float eased = 0.5f - 0.5f * std::cos(u * sling::Mathf::PI);
    float w = 0.35f;  // share of the easing: keeps the middle nearly even
    u = u * (1.0f - w) + eased * w;
    return plan.profile.front().z + u * Length(plan);
}

/// How the points of one half of a section (bottom centre to top centre) are shared out: the lower
/// body up to the belt, the window band, and the roof. Each band boundary is one ring index on every
/// section, so the window edges run along the grid instead of stepping across it.
struct RingBands {
    int low, window, roof;  ///< segments per band; low + window + roof = ring / 2
};

inline RingBands Bands(const BodyPlan& plan) {
    int half = plan.ring / 2;
    int low = static_cast<int>(std::lround(half * 0.45f)),
        window = static_cast<int>(std::lround(half * 0.25f));
    return {low, window, half - low - window};
}

/// Whether a section has a cabin (glass above the belt).
inline bool HasCabin(const Station& st) {
    return st.top > st.belt + 0.05f;
}

/// The superellipse parameter whose outline height is `v` (-1..1).
inline float AngleAtHeight(const BodyPlan& plan, float v) {
    v = sling::Mathf::Clamp(v, -0.98f, 0.98f);
    float s = (v < 0 ? -1.0f : 1.0f) * std::pow(std::fabs(v), plan.exponent / 2.0f);
    return std::asin(s);
}

/// Unit superellipse outline at ring index k of a section: k = 0 is the bottom centre, going up the
/// right side (+x) first. Returns (x, y) in -1..1.
inline Vector2 Outline(const BodyPlan& plan, const Station& st, int k) {
    const int half = plan.ring / 2;
    k = ((k % plan.ring) + plan.ring) % plan.ring;
    bool right = k <= half;
    int i = right ? k : plan.ring - k;
    RingBands b = Bands(plan);
    float span = st.top - st.bottom;
    float belt = HasCabin(st) ? (st.belt - st.bottom) / span : 0.72f;
    float roofEdge = HasCabin(st) ? belt + (1.0f - belt) * 0.78f : 0.9f;
    float aBelt = AngleAtHeight(plan, 2 * belt - 1), aRoof = AngleAtHeight(plan, 2 * roofEdge - 1);
    const float pi = sling::Mathf::PI;
    float a;
    if (i <= b.low)
        a = -pi / 2 + (aBelt + pi / 2) * static_cast<float>(i) / b.low;
    else if (i <= b.low + b.window)
        a = aBelt + (aRoof - aBelt) * static_cast<float>(i - b.low) / b.window;
    else
        a = aRoof + (pi / 2 - aRoof) * static_cast<float>(i - b.low - b.window) / b.roof;
    float c = std::cos(a), sn = std::sin(a);
    float e = 2.0f / plan.exponent;
    auto sp = [e](float v) { return (v < 0 ? -1.0f : 1.0f) * std::pow(std::fabs(v), e); };
    float x = sp(std::fabs(c));
    return {right ? x : -x, sp(sn)};
}

/// The surface point of section s at ring index k, with the arches pressed in.
inline Vector3 SurfacePoint(const BodyPlan& plan, int s, int k) {
    float z = SectionZ(plan, s);
    Station st = SampleProfile(plan, z);
    Vector2 o = Outline(plan, st, k);
    float y = st.bottom + (o.y + 1.0f) * 0.5f * (st.top - st.bottom);
    // Above the belt the sides draw in towards the roof's width.
    float half = plan.halfWidth;
    if (y > st.belt && HasCabin(st)) {
        float t = sling::Mathf::Clamp01((y - st.belt) / (st.top - st.belt));
        t = t * t * (3.0f - 2.0f * t);
        half = plan.halfWidth + (plan.roofHalfWidth - plan.halfWidth) * t;
    }
    float x = o.x * half;

    // The nose and the tail close over `endRounding` metres.
    float zMin = plan.profile.front().z, zMax = plan.profile.back().z;
    float fromEnd = std::min(z - zMin, zMax - z);
    if (fromEnd < plan.endRounding) {
        float t = 1.0f - fromEnd / plan.endRounding;
        float f = std::sqrt(std::max(0.0f, 1.0f - t * t));
        float midY = (st.bottom + st.top) * 0.5f;
        x *= 0.35f + 0.65f * f;
        y = midY + (y - midY) * (0.55f + 0.45f * f);
    }

    // Arches: side points near a wheel are pushed out of a circle around its axle.
    float axleY = plan.wheelRadius;
    for (float wz : {-plan.wheelbase * 0.5f, plan.wheelbase * 0.5f}) {
        if (std::fabs(x) < plan.trackHalf - 0.2f) continue;
        float dz = z - wz, dy = y - axleY;
        float r = std::sqrt(dz * dz + dy * dy);
        float want = plan.wheelRadius + plan.archGap;
        if (r < want && dy > -plan.wheelRadius) {
            if (r < 1e-4f) {
                dz = 0;
                dy = 1;
                r = 1;
            }
            y = axleY + dy / r * want;
            z = wz + dz / r * want;
        }
    }
    return {x, y, z};
}

inline Vector3 SectionCentre(const BodyPlan& plan, int s) {
    Station st = SampleProfile(plan, SectionZ(plan, s));
    return {0.0f, (st.bottom + st.top) * 0.5f, st.z};
}

/// Which material the quad between sections s, s+1 and ring indices k, k+1 gets.
inline Part Classify(const BodyPlan& plan, int s, int k) {
    const int half = plan.ring / 2, S = plan.stations;
    int segment = k < half ? k : plan.ring - 1 - k;  // 0 at the bottom centre, half-1 at the top centre
    RingBands b = Bands(plan);
    Station a = SampleProfile(plan, SectionZ(plan, s)), c = SampleProfile(plan, SectionZ(plan, s + 1));
    float roof = 0.0f;
    for (const Station& p : plan.profile) roof = std::max(roof, p.top);
    bool cabin = HasCabin(a) && HasCabin(c);
    bool window = segment >= b.low && segment < b.low + b.window;
    bool roofBand = segment >= b.low + b.window;
    // The windscreen and the rear window: the sloping part of the cabin is glass across the top.
    bool sloped = std::max(a.top, c.top) < roof - 0.07f;
    if (segment < 2) return Trim;
    if (cabin && (window || (roofBand && sloped))) return Glass;
    bool nearFront = s >= S - 3, nearRear = s <= 1;
    bool lightBand = segment >= b.low - 3 && segment < b.low - 1;
    if (lightBand && nearFront) return HeadLights;
    if (lightBand && nearRear) return TailLights;
    if (segment < 4 && (s >= S - 4 || s <= 2)) return Trim;
    return Paint;
}

/// Appends a triangle wound so that it faces away from `inside`.
inline void Triangle(std::vector<uint32_t>& list, const std::vector<Vector3>& v, uint32_t a, uint32_t b,
                     uint32_t c, Vector3 inside) {
    Vector3 n = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
    Vector3 centre = (v[a] + v[b] + v[c]) * (1.0f / 3.0f);
    if (Vector3::Dot(n, centre - inside) < 0) std::swap(b, c);
    list.insert(list.end(), {a, b, c});
}

inline std::shared_ptr<sling::Mesh> BuildBody(const BodyPlan& plan) {
    auto mesh = std::make_shared<sling::Mesh>();
    auto& v = mesh->vertices;
    const int S = plan.stations, K = plan.ring;
    for (int s = 0; s < S; ++s)
        for (int k = 0; k < K; ++k) v.push_back(SurfacePoint(plan, s, k));
    uint32_t rearCap = static_cast<uint32_t>(v.size());
    v.push_back(SectionCentre(plan, 0));
    uint32_t frontCap = static_cast<uint32_t>(v.size());
    v.push_back(SectionCentre(plan, S - 1));

    for (size_t i = 0; i < v.size(); ++i) {
        float u = (v[i].z - plan.profile.front().z) / Length(plan);
        mesh->uv.push_back({u, v[i].y});
    }

    std::vector<std::vector<uint32_t>> parts(PartCount);
    auto at = [K](int s, int k) { return static_cast<uint32_t>(s * K + (k % K)); };
    for (int s = 0; s + 1 < S; ++s) {
        Vector3 inside = (SectionCentre(plan, s) + SectionCentre(plan, s + 1)) * 0.5f;
        for (int k = 0; k < K; ++k) {
            uint32_t a = at(s, k), b = at(s, k + 1), c = at(s + 1, k + 1), d = at(s + 1, k);
            auto& list = parts[Classify(plan, s, k)];
            Triangle(list, v, a, b, c, inside);
            Triangle(list, v, a, c, d, inside);
        }
    }
    for (int k = 0; k < K; ++k) {
        Triangle(parts[Trim], v, rearCap, at(0, k), at(0, k + 1), SectionCentre(plan, 0) + Vector3(0, 0, 1));
        Triangle(parts[Trim], v, frontCap, at(S - 1, k), at(S - 1, k + 1),
                 SectionCentre(plan, S - 1) - Vector3(0, 0, 1));
    }
    for (int p = 0; p < PartCount; ++p) mesh->SetTriangles(std::move(parts[p]), p);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

/// A loose panel (door, bonnet) lying on the body over sections s0..s1 and ring indices k0..k1,
/// lifted `lift` metres off the surface and `thickness` deep. The mesh is relative to the panel's
/// centre, returned in `centre` (car space) with the panel's box in `size`.
inline std::shared_ptr<sling::Mesh> BuildPanel(const BodyPlan& plan, int s0, int s1, int k0, int k1,
                                               float lift, float thickness, Vector3& centre, Vector3& size) {
    auto mesh = std::make_shared<sling::Mesh>();
    const int cols = s1 - s0 + 1, rows = k1 - k0 + 1;
    std::vector<Vector3> outer, inner;
    for (int s = s0; s <= s1; ++s) {
        Vector3 axis = SectionCentre(plan, s);
        for (int k = k0; k <= k1; ++k) {
            Vector3 p = SurfacePoint(plan, s, (k + plan.ring) % plan.ring);
            Vector3 out = Vector3(p.x - axis.x, p.y - axis.y, 0).normalized();
            outer.push_back(p + out * lift);
            inner.push_back(p + out * (lift - thickness));
        }
    }
    sling::Bounds box{outer[0], {}};
    for (auto& p : outer) box.Encapsulate(p);
    for (auto& p : inner) box.Encapsulate(p);
    centre = box.center;
    size = box.size();

    auto& v = mesh->vertices;
    for (auto& p : outer) v.push_back(p - centre);
    for (auto& p : inner) v.push_back(p - centre);
    for (size_t i = 0; i < v.size(); ++i) mesh->uv.push_back({v[i].z, v[i].y});
    const uint32_t innerBase = static_cast<uint32_t>(outer.size());
    auto id = [rows](int c, int r) { return static_cast<uint32_t>(c * rows + r); };
    std::vector<uint32_t> tris;
    Vector3 mid = SectionCentre(plan, (s0 + s1) / 2) - centre;  // the car's axis, inside the panel
    for (int c = 0; c + 1 < cols; ++c)
        for (int r = 0; r + 1 < rows; ++r) {
            uint32_t a = id(c, r), b = id(c, r + 1), cc = id(c + 1, r + 1), d = id(c + 1, r);
            Triangle(tris, v, a, b, cc, mid);
            Triangle(tris, v, a, cc, d, mid);
            // The underside faces the car.
            Vector3 far = mid + (v[a] - mid) * 3.0f;
            Triangle(tris, v, a + innerBase, b + innerBase, cc + innerBase, far);
            Triangle(tris, v, a + innerBase, cc + innerBase, d + innerBase, far);
        }
    mesh->SetTriangles(std::move(tris), 0);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace cars
