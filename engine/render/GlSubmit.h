// The GL submit layer: turns the forward renderer's DrawList into GL calls. It owns every GL object
// the renderer needs (programs, the instance and stream buffers, the shadow map, the GPU copies of
// meshes and textures) and the frame targets (GlFrameTarget). Nothing else in the engine calls GL;
// all of it goes through gl:: (Gl.h), so a frame can be recorded instead of drawn. Engine-internal.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderStats.h"

namespace sling {

class Material;
class Texture2D;

class GlSubmit {
public:
    GlSubmit() = default;
    ~GlSubmit();
    GlSubmit(const GlSubmit&) = delete;
    GlSubmit& operator=(const GlSubmit&) = delete;

    /// Builds the programs and buffers; false with `error` when the GL context cannot run them.
    bool Init(std::string& error);
    /// Draws `list` into framebuffer `fbo`; adds the draw calls, their CPU time and the texture
    /// uploads to `stats`.
    void Submit(const DrawList& list, GLuint fbo, FrameStats& stats);
    /// Frees the GL buffers of meshes the renderer let go.
    void ReleaseMeshes(const std::vector<MeshGpuNames>& names);

private:
    struct Program {
        GLuint id = 0;
        GLint viewProj = -1, uvTransform = -1, mainTex = -1, emission = -1, fog = -1, fogColor = -1,
              cameraPos = -1, sunDir = -1, sunColor = -1, ambientSky = -1, ambientGround = -1, surface = -1,
              shadowMap = -1, shadowMatrix = -1, shadow = -1, receiveShadows = -1, invViewProj = -1,
              zenith = -1, horizon = -1, ground = -1, exponent = -1, sun = -1, screen = -1, additive = -1;
    };

    bool BuildProgram(Program& p, const char* name, const std::string& vs, const std::string& fs,
                      std::string& error);
    void SetFrameUniforms(const Program& p, const FrameView& v);
    void UploadMeshes(const MeshUploads& uploads);
    void UploadInstances(const DrawList& list);
    void DrawShadowPass(const DrawList& list);
    void DrawOpaque(const DrawList& list);
    void DrawSky(const FrameView& v);
    void DrawTransparent(const DrawList& list);
    void DrawCanvas(const DrawList& list);
    void BindInstances(const MeshSlot& mesh, size_t byteOffset, bool full);
    void DrawBatch(const MeshBatch& b);
    void ApplyMaterial(const Program& p, const Material& m, bool receiveShadows);
    /// The GL texture of `texture` (white for null), uploaded again after Texture2D::Apply.
    GLuint Texture(const Texture2D* texture);
    static void ReleaseTexture(uint32_t handle);

    Program lit_, unlit_, shadow_, sky_, streamProgram_, canvas_;
    GLuint instanceVbo_ = 0, streamVbo_ = 0, streamVao_ = 0, canvasVao_ = 0, canvasVbo_ = 0, canvasIbo_ = 0,
           emptyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowTexSize_ = 0;
    GLuint white_ = 0;
    std::unordered_map<uint32_t, const Texture2D*> textures_;
    FrameStats* stats_ = nullptr;  ///< of the frame being submitted
};

/// The frame's targets: a multisampled scene target and the single-sample copy frames are read
/// back from; resolved into the window's back buffer for shown windows.
class GlFrameTarget {
public:
    GlFrameTarget() = default;
    ~GlFrameTarget() { Free(); }
    GlFrameTarget(const GlFrameTarget&) = delete;
    GlFrameTarget& operator=(const GlFrameTarget&) = delete;

    /// Makes (or keeps) targets of width × height with up to `samples` per pixel (the most the
    /// context allows).
    void Ensure(int width, int height, int samples);
    void Free();
    /// The framebuffer to draw the scene into (0 before Ensure).
    GLuint sceneFramebuffer() const { return sceneFbo_; }
    /// Resolves the scene into the window's back buffer (0).
    void ResolveToWindow();
    /// Resolves and reads the frame back (bottom row first), width() × height() pixels of RGBA8.
    void ReadBack(void* pixels);
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace sling
