// The forward renderer: collects one camera's view of the render world, then the 2D canvas, into a
// DrawList (plain arrays, no GL), and hands it to the GL submit layer. Passes, in order: shadow map
// (the sun's view of the casters around the camera), opaque meshes (instanced: one draw per mesh and
// material look), sky, transparent things back to front (meshes, lines, sprites, particles; first by
// sortingOrder), the canvas. Collect runs without a GL context (tests). Engine-internal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Frustum.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshCache.h"
#include "engine/render/RenderStats.h"

namespace sling {

class Camera;
class GlSubmit;
class Material;
class Texture2D;

class ForwardRenderer {
public:
    ForwardRenderer();
    ~ForwardRenderer();
    ForwardRenderer(const ForwardRenderer&) = delete;
    ForwardRenderer& operator=(const ForwardRenderer&) = delete;

    /// Builds the GL side (programs and buffers); false with `error` when the GL context cannot
    /// run them. Collect needs none of it.
    bool Init(std::string& error);

    /// Collects a frame of width × height pixels: the world through `camera` (a clear to black
    /// without one), `alpha` of the way between physics poses, then `canvas`. No GL.
    const DrawList& Collect(Camera* camera, float alpha, int width, int height, const Canvas2D* canvas);
    /// Collects the frame and submits it to framebuffer `fbo` (needs Init).
    void Render(Camera* camera, float alpha, int width, int height, uint32_t fbo, const Canvas2D* canvas);

    const DrawList& drawList() const { return list_; }
    const FrameStats& stats() const { return stats_; }
    /// Side of the square shadow map in texels.
    int shadowMapSize = 2048;

private:
    /// A drawn sub-mesh while collecting; sorted into batches.
    struct DrawItem {
        uint64_t key;
        MeshSlot* mesh;
        uint32_t subMesh;
        uint32_t instance;  ///< index into instances_
        const Material* material;
        uint16_t look;
        bool receiveShadows;
    };
    struct Instance {
        float rows[12];  ///< the model matrix's top three rows
    };

    void CollectView(Camera& camera, float alpha);
    void CollectShadowView(const Camera& camera);
    void CollectMeshes(float alpha);
    void CollectStreams(float alpha);
    void CollectInstances();
    void CollectCanvas(const Canvas2D& canvas);
    uint16_t MaterialLook(const Material& m);
    void AddQuad(const Vector3 corners[4], const Vector2 uvs[4], Color32 color);
    void WriteRecord(const Instance& inst, const Material* material);

    std::unique_ptr<GlSubmit> submit_;
    MeshCache meshes_;
    std::shared_ptr<Texture2D> particleDot_;
    DrawList list_;
    FrameStats stats_;
    uint64_t frame_ = 0;

    // This frame's view.
    Matrix4x4 view_, proj_;
    Vector3 cameraPos_, cameraRight_, cameraUp_, cameraForward_;
    Frustum frustum_;
    Matrix4x4 lightView_;
    float shadowExtent_ = 0, shadowDepthNear_ = 0, shadowDepthFar_ = 0;

    // Scratch, kept across frames for its capacity.
    std::vector<Instance> instances_;
    std::vector<DrawItem> opaque_;
    std::vector<DrawItem> casters_;
    std::vector<Vector3> points_;
    std::vector<float> along_;
    std::vector<std::pair<float, uint32_t>> particleOrder_;
    std::vector<uint32_t> canvasOrder_;
    /// Distinct material looks of this frame: renderers whose materials look alike share draws
    /// even when each has its own copy (its colour travels with the instance).
    std::vector<const Material*> looks_;
    std::unordered_map<const Material*, uint16_t> lookOf_;
};

}  // namespace sling
