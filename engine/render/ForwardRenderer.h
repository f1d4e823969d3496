// The forward renderer: draws one camera's view of the render world, then the 2D canvas.
// Passes, in order: shadow map (the sun's view of the casters around the camera), opaque meshes
// (instanced: one draw per mesh and material look), sky, transparent things back to front (meshes,
// lines, sprites, particles; sprites first by sortingOrder), the canvas. Engine-internal.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Gl.h"
#include "engine/render/GpuResources.h"
#include "engine/render/RenderStats.h"

namespace sling {

class Camera;
class Material;

class ForwardRenderer {
public:
    ForwardRenderer() = default;
    ~ForwardRenderer();
    ForwardRenderer(const ForwardRenderer&) = delete;
    ForwardRenderer& operator=(const ForwardRenderer&) = delete;

    /// Builds the programs and buffers; false with `error` when the GL context cannot run them.
    bool Init(std::string& error);

    /// Draws into framebuffer `fbo` of width × height pixels: the world through `camera` (a clear
    /// to black without one), `alpha` of the way between physics poses, then `canvas`.
    void Render(Camera* camera, float alpha, int width, int height, GLuint fbo, const Canvas2D* canvas);

    GpuResources& resources() { return *resources_; }
    const FrameStats& stats() const { return stats_; }
    /// Side of the square shadow map in texels.
    int shadowMapSize = 2048;

private:
    struct Program {
        GLuint id = 0;
        GLint viewProj = -1, uvTransform = -1, mainTex = -1, emission = -1, fog = -1, fogColor = -1,
              cameraPos = -1, sunDir = -1, sunColor = -1, ambientSky = -1, ambientGround = -1, surface = -1,
              shadowMap = -1, shadowMatrix = -1, shadow = -1, receiveShadows = -1, invViewProj = -1,
              zenith = -1, horizon = -1, ground = -1, exponent = -1, sun = -1, screen = -1, additive = -1;
    };
    struct DrawItem {
        uint64_t key;
        GpuMesh* mesh;
        uint32_t subMesh;
        uint32_t instance;  ///< index into instances_
        const Material* material;
        float distance;
        int sortingOrder;
    };
    struct Instance {
        float rows[12];  ///< the model matrix's top three rows
    };
    struct StreamVertex {
        float position[3];
        float uv[2];
        uint8_t color[4];
    };
    struct TransparentItem {
        int sortingOrder;
        float distance;
        bool isMesh;
        DrawItem mesh;
        uint32_t first = 0, count = 0;  ///< stream vertices
        const Texture2D* texture = nullptr;
        bool additive = false;
    };

    bool BuildProgram(Program& p, const char* name, const std::string& vs, const std::string& fs,
                      std::string& error);
    void SetFrameUniforms(const Program& p);
    void CollectMeshes(float alpha);
    void BuildShadowView(const Camera& camera, float alpha);
    void CollectStreams(float alpha);
    void UploadInstances();
    void DrawShadowPass();
    void DrawOpaque();
    void DrawSky();
    void DrawTransparent();
    void DrawCanvas(const Canvas2D& canvas, int width, int height);
    void BindInstances(const GpuMesh& mesh, size_t byteOffset, bool full);
    void ApplyMaterial(const Program& p, const Material& m, bool receiveShadows);
    uint16_t MaterialLook(const Material& m);
    void AddQuad(const Vector3 corners[4], const Vector2 uvs[4], Color32 color);

    std::unique_ptr<GpuResources> resources_;
    Program lit_, unlit_, shadow_, sky_, streamProgram_, canvas_;
    GLuint instanceVbo_ = 0, streamVbo_ = 0, streamVao_ = 0, canvasVao_ = 0, canvasVbo_ = 0, canvasIbo_ = 0,
           emptyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowTexSize_ = 0;
    FrameStats stats_;
    uint64_t frame_ = 0;

    // This frame's view.
    Matrix4x4 view_, proj_, viewProj_;
    Vector3 cameraPos_, cameraRight_, cameraUp_, cameraForward_;
    Vector4 planes_[6];
    bool shadowsOn_ = false;
    Matrix4x4 lightViewProj_, shadowMatrix_, lightView_;
    float shadowExtent_ = 0, shadowDepthNear_ = 0, shadowDepthFar_ = 0;
    float shadowStrength_ = 0, shadowTexel_ = 0, shadowNormalOffset_ = 0;
    Vector3 sunDir_;
    Color sunColor_;

    std::vector<Instance> instances_;
    std::vector<DrawItem> opaque_;
    std::vector<DrawItem> casters_;
    std::vector<TransparentItem> transparent_;
    std::vector<StreamVertex> stream_;
    std::vector<float> staging_;
    size_t shadowInstanceOffset_ = 0;    ///< bytes into the instance buffer where caster records start
    std::vector<size_t> opaqueOffsets_;  ///< byte offset of each opaque item's record
    /// Distinct material looks of this frame: renderers whose materials look alike share draws
    /// even when each has its own copy (its colour travels with the instance).
    struct Look {
        const Material* material;
    };
    std::vector<Look> looks_;
    std::unordered_map<const Material*, uint16_t> lookOf_;
};

}  // namespace sling
