#include "game/vehicle/CrashDamage.h"

#include <algorithm>
#include <cmath>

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
    // Triangles around each vertex, in triangle order, so a vertex's normal sums its faces in the
    // order the whole-mesh recompute does and comes out the same.
    first_.assign(n + 1, 0);
    for (uint32_t v : corners_) ++first_[v + 1];
    for (size_t v = 0; v < n; ++v) first_[v + 1] += first_[v];
    faces_.resize(corners_.size());
    std::vector<uint32_t> fill(first_.begin(), first_.end() - 1);
    for (size_t i = 0; i < corners_.size(); ++i) faces_[fill[corners_[i]]++] = static_cast<uint32_t>(i / 3);
    stamp_.assign(n, 0);
}

int DentMesh(Mesh& mesh, const std::vector<Vector3>& original, DentNeighbours& around,
             std::span<const Vector3> points, Vector3 push, float c, float radius, float randomizeVertices,
             sling::Quaternion rot) {
    std::vector<Vector3>& verts = mesh.vertices;
    const size_t n = std::min(verts.size(), original.size());
    const float r2 = radius * radius, wrinkle = randomizeVertices / 500.0f;
    const bool turned = !(rot == sling::Quaternion::identity());
    around.moved_.clear();

    // Each vertex's dent depends only on its own position, so taking the contact points in order
    // inside one pass over the vertices gives what a pass per point would.
    for (size_t i = 0; i < n; ++i) {
        Vector3 v = verts[i];
        bool moved = false;
        for (const Vector3& p : points) {
            float d2 = (p - v).sqrMagnitude();
            if (d2 >= r2) continue;
            const float f = (radius - std::sqrt(d2)) / radius;  // 1 at the contact point, 0 at the radius
            const Vector3 noise =
                Vector3(std::sin(1000.0f * v.y), std::sin(1000.0f * v.z), std::sin(1000.0f * v.x))
                    .normalized() *
                wrinkle;
            const Vector3 step = push * f * c + noise;
            v += turned ? rot * step : step;
            const Vector3 o = original[i];
            if ((v - o).magnitude() > kDentLimit) v = o + (v - o).normalized() * kDentLimit;
            moved = true;
        }
        if (!moved) continue;
        verts[i] = v;
        around.moved_.push_back(static_cast<uint32_t>(i));
    }
    if (around.moved_.empty()) return 0;

    size_t lo = around.moved_.front(), hi = around.moved_.back();
    if (!around.Fits(mesh) || mesh.normals.size() != verts.size()) {
        mesh.RecalculateNormals();
    } else {
        // Every corner of every triangle around a moved vertex gets its normal again.
        if (++around.pass_ == 0) {
            std::fill(around.stamp_.begin(), around.stamp_.end(), 0u);
            around.pass_ = 1;
        }
        around.touched_.clear();
        for (uint32_t v : around.moved_)
            for (uint32_t k = around.first_[v]; k < around.first_[v + 1]; ++k) {
                const uint32_t* tri = &around.corners_[3 * around.faces_[k]];
                for (int j = 0; j < 3; ++j)
                    if (around.stamp_[tri[j]] != around.pass_) {
                        around.stamp_[tri[j]] = around.pass_;
                        around.touched_.push_back(tri[j]);
                    }
            }
        for (uint32_t v : around.touched_) {
            Vector3 sum;
            for (uint32_t k = around.first_[v]; k < around.first_[v + 1]; ++k) {
                const uint32_t* tri = &around.corners_[3 * around.faces_[k]];
                sum += Vector3::Cross(verts[tri[1]] - verts[tri[0]], verts[tri[2]] - verts[tri[0]]);
            }
            mesh.normals[v] = sum.normalized();
            lo = std::min<size_t>(lo, v);
            hi = std::max<size_t>(hi, v);
        }
        mesh.MarkVerticesChanged(lo, hi - lo + 1);
    }
    mesh.RecalculateBounds();
    return static_cast<int>(around.moved_.size());
}
