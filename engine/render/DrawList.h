// What the forward renderer collected for one frame, in plain arrays the GL submit layer turns into
// calls: the view and its lights, the mesh transfers, the instance records, the batches of each
// pass, the transparent things back to front with their streamed vertices, and the canvas's
// batches. GL-free. The arrays are cleared and refilled every frame and keep their capacity, so a
// steady scene allocates nothing per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/MeshCache.h"

namespace sling {

class Material;
class Texture2D;

// An instance record is the model matrix's three top rows (the last is always 0 0 0 1) and, for the
// main passes, the colour as four bytes: 13 words. Fewer attributes are fewer fetches per vertex,
// which matters where vertex work runs on the CPU (software GL).
constexpr size_t kMainRecordFloats = 13;
constexpr size_t kShadowRecordFloats = 12;

/// One instanced draw: `instanceCount` records from `instanceOffset` of one sub-mesh.
struct MeshBatch {
    MeshSlot* mesh = nullptr;
    uint32_t subMesh = 0;
    const Material* material = nullptr;  ///< null in the shadow pass
    uint16_t look = 0;                   ///< the material look (all but the colour), per frame
    bool receiveShadows = false;
    size_t instanceOffset = 0;  ///< bytes into DrawList::instances
    uint32_t instanceCount = 0;
};

/// A vertex of the streamed geometry (lines, sprites, particles): world position, uv, colour.
struct StreamVertex {
    float position[3];
    float uv[2];
    uint8_t color[4];
};

enum class TransparentKind : uint8_t { Mesh, Line, Sprite, Particles };

/// One blended draw: a mesh instance, or a run of stream vertices (two triangles a quad).
struct TransparentDraw {
    TransparentKind kind = TransparentKind::Mesh;
    int sortingOrder = 0;
    float distance = 0;             ///< metres from the camera; far ones draw first
    MeshBatch mesh;                 ///< kind Mesh (one instance)
    uint32_t first = 0, count = 0;  ///< stream vertices (not Mesh)
    const Texture2D* texture = nullptr;
    bool additive = false;
};

/// One canvas draw: a run of the canvas's indices with its texture, blend and scissor box.
struct CanvasDraw {
    uint32_t firstIndex = 0, indexCount = 0;
    const Texture2D* texture = nullptr;
    bool additive = false;
    int scissor[4] = {0, 0, 0, 0};  ///< x, y, width, height in pixels
};

/// The frame's fixed inputs: target, view, lighting, fog, sky and shadow map.
struct FrameView {
    int width = 0, height = 0;
    bool hasCamera = false;
    bool clearColor = true, clearDepth = true;
    Color background = Color::black();
    Matrix4x4 viewProj;
    Vector3 cameraPos;
    Vector3 sunDir;                     ///< towards the sun
    Vector3 sunLight;                   ///< linear colour × intensity
    Vector3 ambientSky, ambientGround;  ///< linear, × ambient intensity
    float fog[4] = {0, 0, 0, 0};        ///< mode (0 off, 1 + FogMode), density, start, end
    Color fogColor;
    Vector3 reflectZenith, reflectHorizon, reflectGround;  ///< the sky's colours, linear (reflections)
    const Material* sky = nullptr;                         ///< the skybox of the sky pass (when drawSky)
    bool drawSky = false;
    bool shadows = false;
    int shadowMapSize = 2048;
    Matrix4x4 lightViewProj, shadowMatrix;
    float shadow[4] = {0, 0, 0, 0};  ///< strength, texel spread, normal offset, on
};

struct DrawList {
    FrameView view;
    MeshUploads meshUploads;
    std::vector<MeshGpuNames> releasedMeshes;  ///< GL buffers to free
    std::vector<float> instances;              ///< the records of every pass
    std::vector<MeshBatch> casters;            ///< the shadow pass, by mesh
    std::vector<MeshBatch> opaque;             ///< by (look, receive shadows, mesh, sub-mesh)
    std::vector<TransparentDraw> transparent;  ///< by sortingOrder, then far to near
    std::vector<StreamVertex> stream;
    const Canvas2D* canvas = nullptr;  ///< its vertices and indices, drawn as `canvasDraws`
    std::vector<CanvasDraw> canvasDraws;

    void Clear() {
        meshUploads.Clear();
        releasedMeshes.clear();
        instances.clear();
        casters.clear();
        opaque.clear();
        transparent.clear();
        stream.clear();
        canvas = nullptr;
        canvasDraws.clear();
    }
};

}  // namespace sling
