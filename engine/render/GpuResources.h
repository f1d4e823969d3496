// GPU copies of meshes and textures, made on first use and refreshed when their CPU side changes.
// A mesh whose vertices are rewritten (a dent) re-uploads only the range it marked as changed.
// Engine-internal; lives as long as the GL context.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Mesh.h"
#include "engine/render/Gl.h"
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

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vertexCount = 0;
    uint64_t version = 0, topologyVersion = 0;
    /// Index ranges of the sub-meshes within the index buffer: first index, count.
    std::vector<std::pair<uint32_t, uint32_t>> subMeshes;
    std::weak_ptr<Mesh> owner;
    uint64_t lastUsedFrame = 0;
    uint32_t serial = 0;  ///< stable id for sorting draws
    /// Box around the vertices as uploaded (the renderer culls with it, so a mesh built in code
    /// culls right even when nobody recalculated its bounds).
    Bounds localBounds;
};

class GpuResources {
public:
    GpuResources();
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    /// The GPU copy of `mesh`, brought up to date (null for an empty mesh).
    GpuMesh* Mesh(const std::shared_ptr<sling::Mesh>& mesh, uint64_t frame);
    /// The GL texture of `texture` (white for null), uploaded again after Texture2D::Apply.
    GLuint Texture(const Texture2D* texture);
    GLuint whiteTexture() const { return white_; }
    /// A soft round dot for particles without a texture.
    const Texture2D* particleDot() const { return dot_.get(); }

    /// Frees the copies of meshes that are gone or unused for a while.
    void Collect(uint64_t frame);

    UploadStats stats;

private:
    void Upload(GpuMesh& g, sling::Mesh& m);
    static void Release(uint32_t handle);

    std::unordered_map<const sling::Mesh*, GpuMesh> meshes_;
    std::unordered_map<uint32_t, const Texture2D*> textures_;
    std::vector<GpuVertex> scratch_;
    uint32_t nextSerial_ = 1;
    GLuint white_ = 0;
    std::shared_ptr<Texture2D> dot_;
};

}  // namespace sling
