/*
 * Tracks what the GPU holds of each mesh and queues the difference as plain data. Use finds the
 * slot by mesh address and, on a version change, has Refresh append vertices, indices and one
 * MeshUpload record to the frame's shared arrays. Versions are marked as sent when queued, so
 * every queued upload has to be carried out. Collect and ReleaseAll hand back GL names for the
 * caller to free.
 */
#include "engine/render/MeshCache.h"

#include <algorithm>

namespace sling {

MeshSlot* MeshCache::Use(const std::shared_ptr<Mesh>& mesh, uint64_t frame, MeshUploads& out) {
    if (!mesh || mesh->vertices.empty()) return nullptr;
    auto [it, fresh] = slots_.try_emplace(mesh.get());
    MeshSlot& slot = it->second;
    // The address may belong to a new mesh once the old one is gone: start over then.
    if (!fresh && slot.owner.lock() != mesh) {
        // Forces a whole upload; the slot keeps its serial and GL names, so the buffers are
        // reused.
        slot.version = slot.topologyVersion = 0;
        slot.vertexCount = 0;
    }
    if (fresh) slot.serial = nextSerial_++;
    slot.owner = mesh;
    slot.lastUsedFrame = frame;
    if (slot.version != mesh->version() || slot.topologyVersion != mesh->topologyVersion())
        Refresh(slot, *mesh, out);
    return &slot;
}

void MeshCache::Refresh(MeshSlot& slot, Mesh& m, MeshUploads& out) {
    const size_t n = m.vertices.size();
    size_t first = 0, end = n;
    bool whole = slot.vertexCount != n || slot.version == 0;
    if (!whole) {
        first = std::min(m.dirtyFirst(), n);
        end = std::min(m.dirtyEnd(), n);
        if (first >= end) {
            // Changed without saying where: send everything.
            first = 0;
            end = n;
        }
    }
    MeshUpload up;
    // Points into slots_: later insertions leave it valid, but Collect or ReleaseAll may erase the
    // slot, so carry out the uploads first.
    up.slot = &slot;
    up.whole = whole;
    up.firstVertex = first;
    up.vertexCount = end - first;
    // Stored as an offset because the array can move as it grows. With 100 vertices already
    // queued, a 10-vertex update gets offset 100.
    up.vertexData = out.vertices.size();
    out.vertices.resize(out.vertices.size() + (end - first));
    // Taken after the resize, which may reallocate.
    GpuVertex* dst = out.vertices.data() + up.vertexData;
    if (whole) slot.localBounds = {m.vertices[0], {}};
    const bool hasN = m.normals.size() == n, hasUV = m.uv.size() == n, hasC = m.colors.size() == n;
    for (size_t i = first; i < end; ++i) {
        GpuVertex& v = dst[i - first];
        const Vector3& p = m.vertices[i];
        slot.localBounds.Encapsulate(p);
        v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
        Vector3 nn = hasN ? m.normals[i] : Vector3::up();
        v.normal[0] = nn.x, v.normal[1] = nn.y, v.normal[2] = nn.z;
        Vector2 t = hasUV ? m.uv[i] : Vector2();
        v.uv[0] = t.x, v.uv[1] = t.y;
        Color32 c = hasC ? Color32::From(m.colors[i]) : Color32{};
        v.color[0] = c.r, v.color[1] = c.g, v.color[2] = c.b, v.color[3] = c.a;
    }
    if (whole)
        ++stats.meshUploads;
    else
        ++stats.partialUploads;
    stats.verticesSent += end - first;
    slot.vertexCount = n;

    if (slot.topologyVersion != m.topologyVersion() || whole) {
        up.indices = true;
        up.indexData = out.indices.size();
        slot.subMeshes.clear();
        for (const auto& tris : m.subMeshes) {
            // Counted from this mesh's own first index, not the shared array's: with 300 indices
            // queued before it, its first sub-mesh still starts at 0.
            uint32_t start = static_cast<uint32_t>(out.indices.size() - up.indexData);
            for (size_t i = 0; i + 2 < tris.size(); i += 3)
                // Triangles naming a vertex that does not exist are left out rather than read past the end.
                if (tris[i] < n && tris[i + 1] < n && tris[i + 2] < n)
                    out.indices.insert(out.indices.end(), {tris[i], tris[i + 1], tris[i + 2]});
            slot.subMeshes.push_back(
                {start, static_cast<uint32_t>(out.indices.size() - up.indexData) - start});
        }
        up.indexCount = out.indices.size() - up.indexData;
    }
    out.uploads.push_back(up);
    slot.version = m.version();
    slot.topologyVersion = m.topologyVersion();
    m.ClearDirty();
}

void MeshCache::Collect(uint64_t frame, std::vector<MeshGpuNames>& released) {
    for (auto it = slots_.begin(); it != slots_.end();) {
        MeshSlot& slot = it->second;
        if (slot.owner.expired() || frame > slot.lastUsedFrame + 600) {
            // The names are copied out before the erase, which would otherwise lose the only
            // record of those buffers.
            released.push_back(slot.gpu);
            it = slots_.erase(it);
        } else {
            ++it;
        }
    }
}

void MeshCache::ReleaseAll(std::vector<MeshGpuNames>& released) {
    for (auto& [mesh, slot] : slots_) released.push_back(slot.gpu);
    slots_.clear();
}

}  // namespace sling
