/*
 * Builds meshes for simple solids and a flat grid, in metres, either by direct call or from a text
 * reference. FromReference parses the text, checks names, value counts and ranges, then calls the
 * matching builder with defaults for whatever is left out. The builders clamp their counts,
 * compute positions, outward normals and uv, and feed them to a MeshBuilder, which settles the
 * winding and hands over the finished mesh. Sphere and Capsule only prepare a list of latitudes
 * and share Lathe for the rest. Where a builder takes uvScale, a positive value tiles the texture
 * by length and other values fit it to the surface.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "engine/core/Mathf.h"

namespace sling::Primitives {

namespace {

constexpr float kPi = 3.14159265358979f;

// What a reference may ask for. The builders clamp counts further to what each shape supports.
constexpr float kMaxCount = 4096.0f;    ///< segments, rings, subdivisions
constexpr float kMaxLength = 10000.0f;  ///< metres: sizes, radii, heights, widths, bevels, cells
constexpr float kMinCell = 0.001f;      ///< metres: the smallest cell a face is split into
constexpr float kMaxUvScale = 1000.0f;  ///< uv units per metre

/// Collects vertices and triangles; triangles are wound so that their front (clockwise) face looks
/// along the vertices' normals, which is what keeps every shape's winding right by construction.
class MeshBuilder {
public:
    // Appends to the three arrays together, so one index addresses position, normal and uv alike.
    // The returned index is what Tri and Quad expect.
    uint32_t V(Vector3 p, Vector3 n, Vector2 uv) {
        mesh_->vertices.push_back(p);
        mesh_->normals.push_back(n);
        mesh_->uv.push_back(uv);
        return static_cast<uint32_t>(mesh_->vertices.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = mesh_->vertices;
        const auto& n = mesh_->normals;
        // For a = (0,0,0), b = (0,0,1), c = (1,0,0) the cross product points to +y. With normals
        // pointing up the order stays; with normals pointing down b and c are swapped. Callers may
        // therefore list corners in either direction, but their normals must point outwards.
        Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        if (face.sqrMagnitude() < 1e-14f) return;  // degenerate: nothing to draw
        if (Vector3::Dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
        tris_.insert(tris_.end(), {a, b, c});
    }
    // The corners must run around the outline, since the split is along a to c. Either half may be
    // dropped alone when it is degenerate, as happens at a sphere's top pole.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // Ends the builder's use: the triangles and the mesh are moved out, so no further V or Tri
    // call may follow.
    std::shared_ptr<Mesh> Finish(const char* name) {
        mesh_->subMeshes.push_back(std::move(tris_));
        mesh_->RecalculateBounds();
        mesh_->name = name;
        return std::move(mesh_);
    }

private:
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
    std::vector<uint32_t> tris_;
};

/// A face's frame seen from outside: its normal, the image's right and up directions.
struct Face {
    Vector3 n, right, up;
};
// In every row up × right gives n. A new or edited row should keep this, or the texture appears
// mirrored on that face.
constexpr Face kBoxFaces[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
};

// For a unit axis along x, y or z this picks the matching component, whatever the axis's sign:
// size (4, 2, 1) along (0, 0, -1) gives 1.
float Along(Vector3 size, Vector3 axis) {
    return std::fabs(axis.x) * size.x + std::fabs(axis.y) * size.y + std::fabs(axis.z) * size.z;
}

/// uv of a point at face coordinates (a, c) on a face of extents (w, h).
Vector2 FaceUV(float a, float c, float w, float h, float uvScale) {
    // Scaled coordinates put uv 0,0 at the middle of the face. Otherwise the face spans 0 to 1:
    // with w = 2, a = -1 gives 0 and a = 1 gives 1. A zero extent falls back to 0.5 instead of
    // dividing by it.
    if (uvScale > 0.0f) return {a * uvScale, c * uvScale};
    return {w > 0 ? a / w + 0.5f : 0.5f, h > 0 ? c / h + 0.5f : 0.5f};
}

}  // namespace

// Each face gets its own four vertices, 24 in all, because shared corners could not hold three
// different normals and the edges would look rounded.
std::shared_ptr<Mesh> Box(Vector3 size, float uvScale) {
    MeshBuilder b;
    Vector3 half = size * 0.5f;
    for (const Face& f : kBoxFaces) {
        float hn = Along(half, f.n), hu = Along(half, f.right), hv = Along(half, f.up);
        uint32_t idx[4];
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
            float a = corners[i][0] * hu, c = corners[i][1] * hv;
            idx[i] = b.V(f.n * hn + f.right * a + f.up * c, f.n, FaceUV(a, c, hu * 2, hv * 2, uvScale));
        }
        b.Quad(idx[0], idx[1], idx[2], idx[3]);
    }
    return b.Finish("box");
}

// Lays a grid over each face of the sharp box, then moves every grid point onto the rounded
// surface. That surface is the set of points at distance bevel from an inner box, which is the
// full box shrunk by bevel on all sides.
std::shared_ptr<Mesh> BeveledBox(Vector3 size, float bevel, int segments, float uvScale, float cell) {
    segments = std::clamp(segments, 1, 16);
    Vector3 half = size * 0.5f;
    // The bevel can be no larger than the smallest half extent, or the inner box would turn inside
    // out. At that limit a cube becomes a sphere.
    bevel = std::clamp(bevel, 0.0f, Mathf::Min(half.x, Mathf::Min(half.y, half.z)));
    // It must not stay at zero: a grid point would then coincide with its nearest point on the
    // inner box, leaving no direction for the normal.
    if (bevel <= 0.0f) bevel = 1e-4f;  // a sharp box, still split into cells
    Vector3 inner = half - Vector3::one() * bevel;

    // Grid coordinates along one face axis: dense near the rounded edges, so each rounding step
    // turns the normal by the same angle (tan maps the flat face onto the quarter circle).
    auto coords = [&](float h) {
        // Half the width of the flat part, between the two rounded edges.
        float in = h - bevel;
        std::vector<float> out;
        for (int i = 0; i <= segments; ++i)
            out.push_back(-(in + bevel * std::tan(0.25f * kPi * (1.0f - float(i) / segments))));
        // Flat parts split into cells of at most `cell` metres, so the surface can be dented.
        // Bounded while still a float: a tiny cell on a big face must not overflow the count.
        float wanted = cell > 0.0f ? std::ceil(2.0f * in / cell) : 1.0f;
        // A flat part 0.8 wide with cell 0.25 wants 3.2, rounded up to 4 cells of 0.2 each. With
        // cell at 0, or no flat part left, it is a single cell.
        int cells = wanted >= 256.0f ? 256 : wanted >= 1.0f ? static_cast<int>(wanted) : 1;
        // Only the inner division lines: both ends of the flat part come from the rounded strips
        // before and after it.
        for (int i = 1; i < cells; ++i) out.push_back(-in + 2.0f * in * float(i) / cells);
        // With 3 segments the normal turns by 0, 15, 30 and 45 degrees, at offsets of 0, 0.27,
        // 0.58 and 1 times bevel. The neighbouring face covers the other 45 degrees of the edge.
        for (int i = 0; i <= segments; ++i)
            out.push_back(in + bevel * std::tan(0.25f * kPi * float(i) / segments));
        return out;
    };

    MeshBuilder b;
    for (const Face& f : kBoxFaces) {
        float hn = Along(half, f.n), hu = Along(half, f.right), hv = Along(half, f.up);
        std::vector<float> us = coords(hu), vs = coords(hv);
        size_t nu = us.size(), nv = vs.size();
        std::vector<uint32_t> grid(nu * nv);
        for (size_t j = 0; j < nv; ++j)
            for (size_t i = 0; i < nu; ++i) {
                Vector3 p = f.n * hn + f.right * us[i] + f.up * vs[j];
                // q is the nearest point of the inner box to p. Over the flat part p - q is the
                // face normal; near an edge or corner it leans outwards. Two faces start from the
                // same p along their common edge, so they arrive at the same position and normal
                // and the surface shows no crease.
                Vector3 q(std::clamp(p.x, -inner.x, inner.x), std::clamp(p.y, -inner.y, inner.y),
                          std::clamp(p.z, -inner.z, inner.z));
                Vector3 n = (p - q).normalized();
                grid[j * nu + i] = b.V(q + n * bevel, n, FaceUV(us[i], vs[j], hu * 2, hv * 2, uvScale));
            }
        for (size_t j = 0; j + 1 < nv; ++j)
            for (size_t i = 0; i + 1 < nu; ++i)
                b.Quad(grid[j * nu + i], grid[(j + 1) * nu + i], grid[(j + 1) * nu + i + 1],
                       grid[j * nu + i + 1]);
    }
    return b.Finish("beveledbox");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments, float uvScale) {
    segments = std::clamp(segments, 3, 256);
    MeshBuilder b;
    float hy = height * 0.5f;
    std::vector<uint32_t> bottom, top;
    // One more column than segments: the last repeats the first position with u at its far end.
    // Sharing the first column would squeeze the whole texture backwards into the last quad.
    for (int i = 0; i <= segments; ++i) {
        float t = float(i) / segments, a = t * 2.0f * kPi;
        Vector3 n(std::cos(a), 0, std::sin(a));
        // Scaled u is the arc length: radius 0.5 at scale 1 reaches about 3.14 at the seam.
        float u = uvScale > 0 ? a * radius * uvScale : t;
        bottom.push_back(b.V(n * radius + Vector3(0, -hy, 0), n, {u, uvScale > 0 ? -hy * uvScale : 0.0f}));
        top.push_back(b.V(n * radius + Vector3(0, hy, 0), n, {u, uvScale > 0 ? hy * uvScale : 1.0f}));
    }
    for (int i = 0; i < segments; ++i) b.Quad(bottom[i], top[i], top[i + 1], bottom[i + 1]);
    // The caps have their own rim vertices with vertical normals, which keeps the rim sharp. As
    // listed, the triangles face down, so Tri flips those of the top cap.
    for (float side : {-1.0f, 1.0f}) {
        Vector3 n(0, side, 0);
        uint32_t centre = b.V({0, side * hy, 0}, n, uvScale > 0 ? Vector2() : Vector2(0.5f, 0.5f));
        std::vector<uint32_t> ring;
        for (int i = 0; i <= segments; ++i) {
            float a = float(i) / segments * 2.0f * kPi;
            float x = std::cos(a) * radius, z = std::sin(a) * radius;
            ring.push_back(b.V({x, side * hy, z}, n, FaceUV(x, z, radius * 2, radius * 2, uvScale)));
        }
        for (int i = 0; i < segments; ++i) b.Tri(centre, ring[i], ring[i + 1]);
    }
    return b.Finish("cylinder");
}

std::shared_ptr<Mesh> Wedge(Vector3 size, float uvScale) {
    MeshBuilder b;
    // Unlike Box, the wedge is not centred in height: it stands on y = 0 and rises from nothing at
    // -hz to h at +hz.
    float hx = size.x * 0.5f, hz = size.z * 0.5f, h = size.y;
    auto quad = [&](Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 n, float w, float len) {
        // p0..p3 run around the face; uv spans w across and len along p0 -> p1.
        Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        if (uvScale > 0)
            for (auto& t : uv) t = {t.x * w * uvScale, t.y * len * uvScale};
        b.Quad(b.V(p0, n, uv[0]), b.V(p1, n, uv[1]), b.V(p2, n, uv[2]), b.V(p3, n, uv[3]));
    };
    float slopeLen = std::sqrt(h * h + size.z * size.z);
    // Perpendicular to the slope in the yz plane. With h = 3 and size.z = 4 the slope is 5 long
    // and the normal is (0, 0.8, -0.6).
    Vector3 slopeN = Vector3(0, size.z, -h).normalized();
    quad({-hx, 0, -hz}, {-hx, h, hz}, {hx, h, hz}, {hx, 0, -hz}, slopeN, size.x, slopeLen);
    quad({-hx, 0, hz}, {-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {0, -1, 0}, size.x, size.z);
    quad({hx, 0, hz}, {hx, h, hz}, {-hx, h, hz}, {-hx, 0, hz}, {0, 0, 1}, size.x, h);
    // The two triangular sides share one corner order; Tri turns whichever one faces the wrong way
    // for its normal.
    for (float side : {-1.0f, 1.0f}) {
        Vector3 n(side, 0, 0);
        auto uvAt = [&](float z, float y) { return FaceUV(z, y - h * 0.5f, size.z, h, uvScale); };
        b.Tri(b.V({side * hx, 0, -hz}, n, uvAt(-hz, 0)), b.V({side * hx, h, hz}, n, uvAt(hz, h)),
              b.V({side * hx, 0, hz}, n, uvAt(hz, 0)));
    }
    return b.Finish("wedge");
}

std::shared_ptr<Mesh> QuarterPipe(float radius, float width, int segments, float uvScale) {
    segments = std::clamp(segments, 2, 128);
    MeshBuilder b;
    // Centres the footprint on z: with radius 4 the curve runs from z = -2, level with the floor,
    // to z = 2, where it is vertical and 4 high.
    float hx = width * 0.5f, r = radius, z0 = -radius * 0.5f;
    std::vector<Vector3> profile;  // (0, y, z) points of the curve, flat end first
    for (int k = 0; k <= segments; ++k) {
        float a = 0.5f * kPi * float(k) / segments;
        profile.push_back({0, r - r * std::cos(a), z0 + r * std::sin(a)});
    }
    float arc = 0.5f * kPi * r;
    std::vector<uint32_t> left, right;
    for (int k = 0; k <= segments; ++k) {
        float a = 0.5f * kPi * float(k) / segments;
        // Points to the axis of the circle, above the flat end, because the curve is ridden from
        // its hollow side: straight up at the start, towards -z at the top.
        Vector3 n(0, std::cos(a), -std::sin(a));
        // Steps of equal angle are also steps of equal arc length, so v advances evenly and the
        // texture does not stretch up the curve.
        float v = uvScale > 0 ? arc * float(k) / segments * uvScale : float(k) / segments;
        float u = uvScale > 0 ? width * uvScale : 1.0f;
        left.push_back(b.V(profile[k] + Vector3(-hx, 0, 0), n, {0, v}));
        right.push_back(b.V(profile[k] + Vector3(hx, 0, 0), n, {u, v}));
    }
    for (int k = 0; k < segments; ++k) b.Quad(left[k], left[k + 1], right[k + 1], right[k]);
    auto quad = [&](Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 n, float w, float len) {
        Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        if (uvScale > 0)
            for (auto& t : uv) t = {t.x * w * uvScale, t.y * len * uvScale};
        b.Quad(b.V(p0, n, uv[0]), b.V(p1, n, uv[1]), b.V(p2, n, uv[2]), b.V(p3, n, uv[3]));
    };
    float z1 = z0 + r;
    // The underside and the back wall. No front wall is needed, as the curve starts at height 0.
    quad({-hx, 0, z1}, {-hx, 0, z0}, {hx, 0, z0}, {hx, 0, z1}, {0, -1, 0}, width, r);
    quad({hx, 0, z1}, {hx, r, z1}, {-hx, r, z1}, {-hx, 0, z1}, {0, 0, 1}, width, r);
    for (float side : {-1.0f, 1.0f}) {
        Vector3 n(side, 0, 0);
        auto uvAt = [&](Vector3 p) { return FaceUV(p.z - (z0 + z1) * 0.5f, p.y - r * 0.5f, r, r, uvScale); };
        Vector3 corner(side * hx, 0, z1);
        // Each side is a fan from the lower back corner, from which the whole curve is in view, so
        // the triangles fill the side without overlapping.
        uint32_t c = b.V(corner, n, uvAt(corner));
        for (int k = 0; k < segments; ++k) {
            Vector3 p = profile[k] + Vector3(side * hx, 0, 0), q = profile[k + 1] + Vector3(side * hx, 0, 0);
            b.Tri(c, b.V(p, n, uvAt(p)), b.V(q, n, uvAt(q)));
        }
    }
    return b.Finish("quarterpipe");
}

namespace {
/// Rings of a round shape from the top pole down: each latitude has a height offset, so a capsule
/// is a sphere whose two halves are pulled apart.
std::shared_ptr<Mesh> Lathe(float radius, int segments, const std::vector<std::pair<float, float>>& lats,
                            const char* name) {
    // lats: (polar angle from +y, y offset) pairs, top to bottom.
    MeshBuilder b;
    // One row of vertex indices for each latitude; neighbouring rows are joined by quads
    // afterwards.
    std::vector<std::vector<uint32_t>> rows;
    float total = 0;
    std::vector<float> along{0};
    for (size_t j = 1; j < lats.size(); ++j) {
        // Length of the outline from the top pole, used to spread v evenly. A capsule of radius
        // 0.5 and height 2 has a quarter arc of 0.785, a wall of 1 and another arc, 2.571 in
        // total, so its upper equator gets v of about 0.69.
        total +=
            radius * (lats[j].first - lats[j - 1].first) + std::fabs(lats[j].second - lats[j - 1].second);
        along.push_back(total);
    }
    for (size_t j = 0; j < lats.size(); ++j) {
        float theta = lats[j].first;
        std::vector<uint32_t> row;
        // The seam column is repeated, as in Cylinder, and so is the pole, whose vertices differ
        // only in u. At the top pole the half of each quad that collapses is dropped by Tri.
        for (int i = 0; i <= segments; ++i) {
            float phi = float(i) / segments * 2.0f * kPi;
            Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            row.push_back(b.V(n * radius + Vector3(0, lats[j].second, 0), n,
                              {float(i) / segments, total > 0 ? 1.0f - along[j] / total : 0.0f}));
        }
        rows.push_back(std::move(row));
    }
    for (size_t j = 0; j + 1 < rows.size(); ++j)
        for (int i = 0; i < segments; ++i)
            b.Quad(rows[j][i], rows[j + 1][i], rows[j + 1][i + 1], rows[j][i + 1]);
    return b.Finish(name);
}
}  // namespace

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    segments = std::clamp(segments, 3, 256);
    // Rings counts the bands between the poles, so 16 gives 17 rows. Two is the least that leaves
    // a row at the equator; with one there would be only the poles.
    rings = std::clamp(rings, 2, 256);
    std::vector<std::pair<float, float>> lats;
    for (int j = 0; j <= rings; ++j) lats.push_back({kPi * float(j) / rings, 0.0f});
    return Lathe(radius, segments, lats, "sphere");
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
    segments = std::clamp(segments, 3, 256);
    rings = std::clamp(rings, 1, 128);
    // Height includes both round ends: height 2 with radius 0.5 gives c = 0.5 and a wall 1 long. A
    // height below the diameter gives c = 0, a plain sphere.
    float c = Mathf::Max(0.0f, height * 0.5f - radius);
    std::vector<std::pair<float, float>> lats;
    // Rings applies to each half here. The equator appears in both loops, once at +c and once at
    // -c, and the quads between these two rows form the straight wall.
    for (int j = 0; j <= rings; ++j) lats.push_back({0.5f * kPi * float(j) / rings, c});
    for (int j = 0; j <= rings; ++j) lats.push_back({0.5f * kPi * (1.0f + float(j) / rings), -c});
    return Lathe(radius, segments, lats, "capsule");
}

std::shared_ptr<Mesh> Plane(float sizeX, float sizeZ, int subdivisions, float uvScale) {
    subdivisions = std::clamp(subdivisions, 1, 512);
    MeshBuilder b;
    // Grid points per side, one more than the cells: 1 subdivision gives 4 vertices and 2
    // triangles. The surface faces up only.
    int n = subdivisions + 1;
    std::vector<uint32_t> grid;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            float x = (float(i) / subdivisions - 0.5f) * sizeX, z = (float(j) / subdivisions - 0.5f) * sizeZ;
            grid.push_back(b.V({x, 0, z}, {0, 1, 0}, FaceUV(x, z, sizeX, sizeZ, uvScale)));
        }
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i)
            b.Quad(grid[j * n + i], grid[(j + 1) * n + i], grid[(j + 1) * n + i + 1], grid[j * n + i + 1]);
    return b.Finish("plane");
}

// Takes text such as "box?size=1,2,3&uvScale=0.5". On a refused reference it returns null and sets
// error; on success error is left untouched.
std::shared_ptr<Mesh> FromReference(const std::string& reference, std::string& error) {
    // Without a '?' find returns npos and the whole text is the shape name, built with its
    // defaults.
    std::string shape = reference.substr(0, reference.find('?'));
    std::map<std::string, std::vector<float>> params;
    std::map<std::string, std::string> written;  ///< each parameter as the reference spells it
    if (size_t q = reference.find('?'); q != std::string::npos) {
        std::stringstream all(reference.substr(q + 1));
        std::string pair;
        while (std::getline(all, pair, '&')) {
            size_t eq = pair.find('=');
            if (eq == std::string::npos) {
                error = "primitive parameter \"" + pair + "\" has no value";
                return nullptr;
            }
            std::vector<float> values;
            std::stringstream vs(pair.substr(eq + 1));
            std::string item;
            while (std::getline(vs, item, ',')) {
                char* end = nullptr;
                float f = std::strtof(item.c_str(), &end);
                // Refuses an empty item as in "1,,2", trailing text as in "2m", and inf, nan or an
                // overflowing number such as 1e99. An empty list as in "size=" gets past this loop
                // and fails the count check further down.
                if (item.empty() || *end != '\0' || !std::isfinite(f)) {
                    error = "primitive parameter \"" + pair + "\" is not a number list";
                    return nullptr;
                }
                values.push_back(f);
            }
            // A key given twice keeps its last value, in both maps.
            params[pair.substr(0, eq)] = values;
            written[pair.substr(0, eq)] = pair;
        }
    }
    // A new shape needs a row here and a branch at the end: without the branch the function would
    // return null with no error set.
    const std::map<std::string, std::vector<std::string>> allowed = {
        {"box", {"size", "uvScale"}},
        {"beveledbox", {"size", "bevel", "segments", "uvScale", "cell"}},
        {"cylinder", {"radius", "height", "segments", "uvScale"}},
        {"wedge", {"size", "uvScale"}},
        {"quarterpipe", {"radius", "width", "segments", "uvScale"}},
        {"sphere", {"radius", "segments", "rings"}},
        {"capsule", {"radius", "height", "segments", "rings"}},
        {"plane", {"size", "subdivisions", "uvScale"}},
    };
    auto it = allowed.find(shape);
    if (it == allowed.end()) {
        error = "unknown primitive \"" + shape + "\"";
        return nullptr;
    }
    for (const auto& [key, values] : params) {
        if (std::find(it->second.begin(), it->second.end(), key) == it->second.end()) {
            error = "primitive \"" + shape + "\" has no parameter \"" + key + "\"";
            return nullptr;
        }
        // This check is what lets the later code index the values without testing their number.
        size_t want = key == "size" ? (shape == "plane" ? 2 : 3) : 1;
        if (values.size() != want) {
            error = "primitive parameter \"" + key + "\" wants " + std::to_string(want) + " number(s)";
            return nullptr;
        }
    }
    // Bounds, so every count fits the builders' integers and no length or cell asks for more
    // vertices than a mesh can hold: a value outside them is refused like a malformed one.
    for (const auto& [key, values] : params) {
        // Counts are bounded as floats, so the casts to int below stay in range. Fractions are
        // allowed and cut off: 7.9 segments become 7.
        const bool count = key == "segments" || key == "rings" || key == "subdivisions";
        for (float v : values) {
            const char* range = nullptr;
            if (count && (v < 0.0f || v > kMaxCount))
                range = "a count from 0 to 4096";
            else if (key == "cell" && (v < 0.0f || v > kMaxLength || (v > 0.0f && v < kMinCell)))
                range = "0 (no cells) or 0.001 to 10000 metres";
            else if (key == "uvScale" && std::fabs(v) > kMaxUvScale)
                range = "-1000 to 1000";
            else if (!count && key != "cell" && key != "uvScale" && std::fabs(v) > kMaxLength)
                range = "-10000 to 10000 metres";
            if (range) {
                // Quotes the parameter as it was written, so "segments=5000" appears in the
                // message unchanged rather than as a reformatted float.
                error = "primitive parameter \"" + written[key] + "\" is out of range (" + range + ")";
                return nullptr;
            }
        }
    }
    auto num = [&](const char* key, float dflt) { return params.count(key) ? params[key][0] : dflt; };
    auto vec3 = [&](Vector3 dflt) {
        return params.count("size") ? Vector3(params["size"][0], params["size"][1], params["size"][2]) : dflt;
    };
    float uvs = num("uvScale", 0.0f);
    std::shared_ptr<Mesh> m;
    if (shape == "box") m = Box(vec3(Vector3::one()), uvs);
    if (shape == "beveledbox")
        m = BeveledBox(vec3(Vector3::one()), num("bevel", 0.1f), static_cast<int>(num("segments", 3)), uvs,
                       num("cell", 0.0f));
    // A count of 0 passes the range check and is raised to the shape's minimum by the builder, 3
    // for a cylinder.
    if (shape == "cylinder")
        m = Cylinder(num("radius", 0.5f), num("height", 2.0f), static_cast<int>(num("segments", 24)), uvs);
    if (shape == "wedge") m = Wedge(vec3(Vector3::one()), uvs);
    if (shape == "quarterpipe")
        m = QuarterPipe(num("radius", 4.0f), num("width", 4.0f), static_cast<int>(num("segments", 16)), uvs);
    if (shape == "sphere")
        m = Sphere(num("radius", 0.5f), static_cast<int>(num("segments", 24)),
                   static_cast<int>(num("rings", 16)));
    if (shape == "capsule")
        m = Capsule(num("radius", 0.5f), num("height", 2.0f), static_cast<int>(num("segments", 24)),
                    static_cast<int>(num("rings", 8)));
    // Two numbers here, the extents along x and z, so the three-number helper does not apply.
    if (shape == "plane") {
        float sx = params.count("size") ? params["size"][0] : 10.0f,
              sz = params.count("size") ? params["size"][1] : 10.0f;
        m = Plane(sx, sz, static_cast<int>(num("subdivisions", 1)), uvs);
    }
    return m;
}

}  // namespace sling::Primitives
