#include "game/vehicle/CrashDamage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using sling::Mesh;
using sling::Vector3;

DentTest TestDent(Vector3 relativeVelocity, Vector3 up, Vector3 normal) {
    DentTest t;
    float k = 1.0f - std::fabs(Vector3::Dot(up, normal));
    t.impact = relativeVelocity * k;
    t.c = std::fabs(Vector3::Dot(normal, t.impact.normalized()));
    t.dents = t.impact.magnitude() * t.c >= kDentSpeed;
    return t;
}

DentNeighbours::DentNeighbours(const Mesh& mesh) : vertexCount_(mesh.vertices.size()) {
    const size_t n = vertexCount_;
    for (const auto& tris : mesh.subMeshes)
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            if (a >= n || b >= n || c >= n) continue;  // skipped by the whole-mesh recompute too
            corners_.insert(corners_.end(), {a, b, c});
        }
    // The triangles around each vertex.
    first_.assign(n + 1, 0);
    for (uint32_t v : corners_) ++first_[v + 1];
    for (size_t v = 0; v < n; ++v) first_[v + 1] += first_[v];
    faces_.resize(corners_.size());
    std::vector<uint32_t> fill(first_.begin(), first_.end() - 1);
    for (size_t i = 0; i < corners_.size(); ++i) faces_[fill[corners_[i]]++] = static_cast<uint32_t>(i / 3);
    stamp_.assign(n, 0);
    faceStamp_.assign(corners_.size() / 3, 0);
    // Each face's normal as set up, and each vertex's sum of them.
    faceNormals_.resize(corners_.size() / 3);
    sums_.assign(n, Vector3());
    for (size_t t = 0; t < faceNormals_.size(); ++t) {
        const uint32_t* tri = &corners_[3 * t];
        const auto& v = mesh.vertices;
        faceNormals_[t] = Vector3::Cross(v[tri[1]] - v[tri[0]], v[tri[2]] - v[tri[0]]);
        for (int j = 0; j < 3; ++j) sums_[tri[j]] += faceNormals_[t];
    }

    // The vertices in order along the longest axis: the ones a contact point can reach lie in one run.
    Vector3 lo = n ? mesh.vertices[0] : Vector3(), hi = lo;
    for (const Vector3& v : mesh.vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    const Vector3 size = hi - lo;
    axis_ = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
    order_.resize(n);
    for (size_t v = 0; v < n; ++v) order_[v] = static_cast<uint32_t>(v);
    std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
        return mesh.vertices[a][axis_] < mesh.vertices[b][axis_];
    });
    along_.resize(n);
    setUp_.resize(n);
    shift_.assign(n, 0.0f);
    place_.resize(n);
    for (size_t k = 0; k < n; ++k) {
        setUp_[k] = mesh.vertices[order_[k]];
        along_[k] = setUp_[k][axis_];
        place_[order_[k]] = static_cast<uint32_t>(k);
    }
}

namespace {

/// sin(t) for the wrinkle's large arguments (a thousand times a coordinate), to within 2.5e-7 for
/// coordinates up to 13 units either way: the whole turns are taken off in three exact steps, then a
/// polynomial on the quarter turn. Plain arithmetic, so the wrinkles are the same on every machine.
inline float Wave(float t) {
    // 2 pi in three parts, the first two short enough that k times them is exact for k < 2^11.
    constexpr float kTurn1 = 6.28125f, kTurn2 = 1.93500518798828125e-3f, kTurn3 = 3.01991598e-7f;
    constexpr float kHalf = 3.14159265f, kQuarter = 1.57079633f;
    constexpr float kRound = 12582912.0f;  // adding and taking away 1.5 x 2^23 rounds to nearest
    const float k = (t * 0.159154943f + kRound) - kRound;
    float r = ((t - k * kTurn1) - k * kTurn2) - k * kTurn3;  // -pi..pi
    if (r > kQuarter) r = kHalf - r;
    if (r < -kQuarter) r = -kHalf - r;
    const float r2 = r * r;
    return r * (1.0f + r2 * (-1.66666667e-1f +
                             r2 * (8.33333333e-3f +
                                   r2 * (-1.98412698e-4f + r2 * (2.75573192e-6f + r2 * -2.50521084e-8f)))));
}

/// Moves vertex i by every contact point within reach, in order; true when it moved.
inline bool DentVertex(Vector3& v, Vector3 o, std::span<const Vector3> points, Vector3 push, float c,
                       float radius, float r2, float wrinkle, bool turned, sling::Quaternion rot) {
    bool moved = false;
    for (const Vector3& p : points) {
        float d2 = (p - v).sqrMagnitude();
        if (d2 >= r2) continue;
        const float f = (radius - std::sqrt(d2)) / radius;  // 1 at the contact point, 0 at the radius
        const Vector3 wave(Wave(1000.0f * v.y), Wave(1000.0f * v.z), Wave(1000.0f * v.x));
        const float w2 = wave.sqrMagnitude();  // normalised (none for a direction too short to have one)
        const Vector3 noise = w2 > 1e-10f ? wave * (wrinkle / std::sqrt(w2)) : Vector3();
        const Vector3 step = push * f * c + noise;
        v += turned ? rot * step : step;
        const Vector3 off = v - o;
        const float off2 = off.sqrMagnitude();
        if (off2 > kDentLimit * kDentLimit) v = o + off * (kDentLimit / std::sqrt(off2));
        moved = true;
    }
    return moved;
}

}  // namespace

int DentMesh(Mesh& mesh, const std::vector<Vector3>& original, DentNeighbours& around,
             std::span<const Vector3> points, Vector3 push, float c, float radius, float randomizeVertices,
             sling::Quaternion rot) {
    std::vector<Vector3>& verts = mesh.vertices;
    const size_t n = std::min(verts.size(), original.size());
    const float r2 = radius * radius, wrinkle = randomizeVertices / 500.0f;
    const bool turned = !(rot == sling::Quaternion::identity());
    around.moved_.clear();
    const bool searched = around.Fits(mesh) && original.size() == verts.size();
    auto dent = [&](size_t i) {
        Vector3 v = verts[i];
        if (!DentVertex(v, original[i], points, push, c, radius, r2, wrinkle, turned, rot)) return;
        verts[i] = v;
        const float shift = (v - original[i]).magnitude();
        if (searched) around.shift_[around.place_[i]] = shift;
        around.reach_ = std::max(around.reach_, shift);
        around.moved_.push_back(static_cast<uint32_t>(i));
    };

    // Each vertex's dent depends only on its own position, so taking the contact points in order for
    // one vertex at a time gives what a pass over the vertices per point would.
    if (searched) {
        // A vertex can be reached only if its set-up position lies within the radius and its own
        // push so far of a contact point: the run along the longest axis that the furthest-pushed
        // vertex allows, then each vertex of the run by its own.
        const float reach = radius + around.reach_ + 1e-4f;
        auto within = [&](size_t k) {
            const float r = radius + around.shift_[k] + 1e-4f, rr = r * r;
            for (const Vector3& p : points)
                if ((p - around.setUp_[k]).sqrMagnitude() < rr) return true;
            return false;
        };
        std::vector<std::pair<float, float>>& runs = around.runs_;
        runs.clear();
        for (const Vector3& p : points) runs.emplace_back(p[around.axis_] - reach, p[around.axis_] + reach);
        std::sort(runs.begin(), runs.end());
        float done = -std::numeric_limits<float>::infinity();
        for (auto [lo, hi] : runs) {
            lo = std::max(lo, done);
            if (lo >= hi) continue;
            auto k = std::lower_bound(around.along_.begin(), around.along_.end(), lo) - around.along_.begin();
            for (; k < static_cast<std::ptrdiff_t>(n) && around.along_[k] < hi; ++k)
                if (within(k)) dent(around.order_[k]);
            done = hi;
        }
    } else {
        for (size_t i = 0; i < n; ++i) dent(i);
    }
    if (around.moved_.empty()) return 0;

    auto [first, last] = std::minmax_element(around.moved_.begin(), around.moved_.end());
    size_t lo = *first, hi = *last;
    if (!around.Fits(mesh)) {
        mesh.RecalculateNormals();
    } else {
        // Each vertex keeps the sum of the faces around it (area-weighted, as the whole-mesh recompute
        // takes them): a face with a moved corner hands its change to its three corners, and those
        // corners take their normal again.
        if (++around.pass_ == 0) {
            std::fill(around.stamp_.begin(), around.stamp_.end(), 0u);
            std::fill(around.faceStamp_.begin(), around.faceStamp_.end(), 0u);
            around.pass_ = 1;
        }
        const uint32_t pass = around.pass_;
        around.touched_.clear();
        for (uint32_t v : around.moved_)
            for (uint32_t k = around.first_[v]; k < around.first_[v + 1]; ++k) {
                const uint32_t t = around.faces_[k];
                if (around.faceStamp_[t] == pass) continue;
                around.faceStamp_[t] = pass;
                const uint32_t* tri = &around.corners_[3 * t];
                const Vector3 now =
                    Vector3::Cross(verts[tri[1]] - verts[tri[0]], verts[tri[2]] - verts[tri[0]]);
                const Vector3 change = now - around.faceNormals_[t];
                around.faceNormals_[t] = now;
                for (int j = 0; j < 3; ++j) {
                    around.sums_[tri[j]] += change;
                    if (around.stamp_[tri[j]] == pass) continue;
                    around.stamp_[tri[j]] = pass;
                    around.touched_.push_back(tri[j]);
                }
            }
        if (mesh.normals.size() != verts.size()) {
            mesh.RecalculateNormals();  // a mesh without its normals gets them all
        } else {
            for (uint32_t v : around.touched_) {
                mesh.normals[v] = around.sums_[v].normalized();
                lo = std::min<size_t>(lo, v);
                hi = std::max<size_t>(hi, v);
            }
            mesh.MarkVerticesChanged(lo, hi - lo + 1);
        }
    }
    mesh.RecalculateBounds();
    return static_cast<int>(around.moved_.size());
}
