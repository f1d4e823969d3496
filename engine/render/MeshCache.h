// The renderer's record of every mesh it draws: a stable serial (draws sort by it), the box
// around the vertices as last sent, the index ranges of the sub-meshes, and what must be sent to
// the GPU this frame (interleaved vertices, indices). GL-free: the submit layer keeps the mesh's
// GL buffers in the slot's `gpu` names and makes the uploads the cache asks for. A mesh whose
// vertices are rewritten (a dent) is re-sent only over the range it marked as changed.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Mesh.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Texture2D.h"

namespace sling {

/// Interleaved vertex of a mesh on the GPU.
struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

/// GL names of one mesh's buffers, set and read by the submit layer only (0: none yet).
struct MeshGpuNames {
    uint32_t vao = 0, vbo = 0, ibo = 0;
};

struct MeshSlot {
    uint32_t serial = 0;  ///< stable id for sorting draws, in order of first use
    size_t vertexCount = 0;
    uint64_t version = 0, topologyVersion = 0;
    /// Index ranges of the sub-meshes within the index buffer: first index, count.
    std::vector<std::pair<uint32_t, uint32_t>> subMeshes;
    /// Box around the vertices as sent (the renderer culls with it, so a mesh built in code culls
    /// right even when nobody recalculated its bounds).
    Bounds localBounds;
    std::weak_ptr<Mesh> owner;
    uint64_t lastUsedFrame = 0;
    MeshGpuNames gpu;
};

/// One transfer for the submit layer: vertices [firstVertex, firstVertex + vertexCount) of the
/// slot (whole: the buffer is made anew with that many), and its indices when `indexCount` is set.
struct MeshUpload {
    MeshSlot* slot = nullptr;
    bool whole = false;
    size_t firstVertex = 0, vertexCount = 0;
    size_t vertexData = 0;  ///< first of them in MeshUploads::vertices
    bool indices = false;
    size_t indexData = 0, indexCount = 0;  ///< in MeshUploads::indices
};

/// This frame's transfers, in plain arrays that keep their capacity.
struct MeshUploads {
    std::vector<MeshUpload> uploads;
    std::vector<GpuVertex> vertices;
    std::vector<uint32_t> indices;
    void Clear() {
        uploads.clear();
        vertices.clear();
        indices.clear();
    }
};

class MeshCache {
public:
    /// The slot of `mesh`, brought up to date: a changed mesh adds its transfer to `out` (null for
    /// an empty mesh).
    MeshSlot* Use(const std::shared_ptr<Mesh>& mesh, uint64_t frame, MeshUploads& out);
    /// Forgets the meshes that are gone or unused for a while; their GL names go to `released`.
    void Collect(uint64_t frame, std::vector<MeshGpuNames>& released);
    /// Every slot's GL names (when the GL context goes away).
    void ReleaseAll(std::vector<MeshGpuNames>& released);

    UploadStats stats;  ///< this frame's; the renderer resets it

private:
    void Refresh(MeshSlot& slot, Mesh& mesh, MeshUploads& out);

    std::unordered_map<const Mesh*, MeshSlot> slots_;
    uint32_t nextSerial_ = 1;
};

}  // namespace sling
