/*
 * Does the geometry work of a mesh: triangle lists, normals, bounds and the bookkeeping of
 * changes. The vertex arrays are public, so code that writes them directly must call
 * MarkVerticesChanged for the version and dirty range to follow, and RecalculateBounds for the
 * box. A MeshFilter swaps the shared mesh for its own clone before handing it out for editing.
 */
#include "engine/core/Mesh.h"

#include <algorithm>
#include <cmath>

namespace sling {

void Bounds::Encapsulate(Vector3 p) {
    Vector3 lo = Vector3::Min(min(), p), hi = Vector3::Max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

const std::vector<uint32_t>& Mesh::GetTriangles(int s) const {
    static const std::vector<uint32_t> none;
    return s >= 0 && s < subMeshCount() ? subMeshes[s] : none;
}

void Mesh::SetTriangles(std::vector<uint32_t> triangles, int s) {
    if (s < 0) return;
    if (s >= subMeshCount()) subMeshes.resize(s + 1);
    subMeshes[s] = std::move(triangles);
    ++topologyVersion_;
    MarkVerticesChanged();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3());
    for (const auto& tris : subMeshes)
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
            // Clockwise front faces in a left-handed world: (b-a)x(c-a) points out of the face.
            Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            // The cross product is not normalized, so larger triangles weigh more in the average.
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    for (auto& n : normals) n = n.normalized();
    MarkVerticesChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const auto& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Mesh::MarkVerticesChanged(size_t first, size_t count) {
    size_t end = count == SIZE_MAX ? vertices.size() : std::min(vertices.size(), first + count);
    // Marks merge into one range: after ClearDirty, [10,15) and then [2,5) give [2,15), the gap
    // included.
    dirtyFirst_ = std::min(dirtyFirst_, first);
    dirtyEnd_ = dirtyEnd_ == SIZE_MAX ? end : std::max(dirtyEnd_, end);
    ++version_;
}

std::shared_ptr<Mesh> Mesh::Clone() const {
    auto m = std::make_shared<Mesh>(*this);
    // The copied counters describe the source; the clone starts as a new mesh with its whole range
    // dirty.
    m->version_ = 1;
    m->topologyVersion_ = 1;
    m->dirtyFirst_ = 0;
    m->dirtyEnd_ = SIZE_MAX;
    return m;
}

Mesh* MeshFilter::mesh() {
    // With no mesh set this returns null and leaves the flag off, so one assigned later is still
    // copied.
    if (!ownsCopy_ && sharedMesh) {
        sharedMesh = sharedMesh->Clone();
        ownsCopy_ = true;
    }
    return sharedMesh.get();
}

}  // namespace sling
