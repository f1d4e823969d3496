// Canvas2D: the 2D layer drawn over the 3D scene, in screen pixels. The UI (and anything else that
// draws flat on the screen) records coloured or textured quads and triangle batches here each frame;
// the renderer draws them after every 3D pass (opaque, transparent, particles), then clears the list.
//
// Contract
// - Coordinates are screen pixels of the surface being drawn: origin at the bottom-left, y up,
//   (width(), height()) at the top-right. The surface is the window's drawable or the offscreen
//   target of a screenshot; `width()/height()` are its size this frame.
// - Recording: call `Canvas2D::Active()` from a Subsystem's OnRender with an order() below
//   `kRenderOrder` (the render subsystem's own order). It returns null when nothing draws (headless
//   runs, no render subsystem): skip drawing then. Tests may build their own Canvas2D and inspect
//   what was recorded; it needs no GPU.
// - Draw order: commands draw in layers, lower `layer` first (set with SetLayer; canvases use their
//   sorting order); within a layer, in the order they were recorded. No depth test; later covers
//   earlier.
// - Blending: straight (non-premultiplied) alpha, src·a + dst·(1−a), or additive.
// - Colour: each vertex colour multiplies the texture sample; a null texture samples opaque white.
// - Textures: `Texture2D` (RGBA8, bottom row first; uv (0, 0) = bottom-left pixel). For glyph masks
//   use rgb = 255 and the coverage in a. A texture is uploaded (or re-uploaded after Apply()) on
//   first use; it must stay alive until the end of the frame it is drawn in (hold the shared_ptr).
// - Clipping: PushClip(r) restricts later commands to r (pixels) intersected with the current clip;
//   PopClip restores the previous one. A scissor rectangle: axis-aligned, no rotation.
// - Cost: consecutive commands with the same texture, clip, layer and blend merge into one draw call,
//   so batch by texture (one atlas for glyphs and UI art) where you can.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"

namespace sling {

/// One corner of a 2D triangle: position in pixels, texture coordinate, tint.
struct Vertex2D {
    Vector2 position;
    Vector2 uv;
    Color32 color;
};

enum class Blend2D : uint8_t { Alpha, Additive };

class Canvas2D {
public:
    /// The render subsystem's order; record from OnRender of subsystems ordered below it.
    static constexpr int kRenderOrder = 1000;

    explicit Canvas2D(int width = 1280, int height = 720);

    /// The canvas drawn this frame, or null when nothing draws (headless).
    static Canvas2D* Active();
    /// Set by the renderer (null when it goes away).
    static void SetActive(Canvas2D* canvas);

    int width() const { return width_; }
    int height() const { return height_; }
    void SetSize(int width, int height);

    /// Later commands draw in this layer (default 0).
    void SetLayer(int layer) { layer_ = layer; }
    int layer() const { return layer_; }
    void SetBlend(Blend2D blend) { blend_ = blend; }
    Blend2D blend() const { return blend_; }

    /// Clips later commands to `r` ∩ the current clip, until the matching PopClip.
    void PushClip(Rect r);
    void PopClip();
    /// The current clip (the whole surface when nothing is pushed).
    Rect currentClip() const;

    /// A solid axis-aligned rectangle.
    void FillRect(Rect r, Color color);
    /// A textured rectangle; `uv` is the region of the texture (0..1) mapped onto it.
    void DrawImage(Rect r, const Texture2D* texture, Rect uv = {0, 0, 1, 1}, Color tint = Color::white());
    /// A textured quad of any shape (rotated images): corners bottom-left, top-left, top-right,
    /// bottom-right with their uvs.
    void DrawQuad(const Vector2 corners[4], const Vector2 uvs[4], Color tint, const Texture2D* texture);
    /// Triangles with their own vertices; `indices` count from the first of `vertices`.
    void DrawTriangles(const Texture2D* texture, const Vertex2D* vertices, size_t vertexCount,
                       const uint32_t* indices, size_t indexCount);
    /// Appends a run of vertices to fill in place (text layout without a copy): returns the
    /// first vertex; then AddIndices with indices counted from it.
    Vertex2D* BeginTriangles(const Texture2D* texture, size_t vertexCount);
    void AddIndices(const uint32_t* indices, size_t indexCount);

    /// Forgets everything recorded (the renderer calls it after drawing).
    void Clear();

    /// A run of triangles drawn in one call.
    struct Batch {
        const Texture2D* texture = nullptr;
        Rect clip;
        int layer = 0;
        Blend2D blend = Blend2D::Alpha;
        uint32_t firstIndex = 0, indexCount = 0;
    };
    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    /// Batches in recording order; `DrawOrder()` gives them as they are drawn.
    const std::vector<Batch>& batches() const { return batches_; }
    /// Indices into batches() sorted by layer, recording order kept within a layer.
    std::vector<uint32_t> DrawOrder() const;
    /// The same into `out`, which keeps its capacity.
    void DrawOrder(std::vector<uint32_t>& out) const;

private:
    Batch& BatchFor(const Texture2D* texture);

    int width_, height_;
    int layer_ = 0;
    Blend2D blend_ = Blend2D::Alpha;
    std::vector<Rect> clips_;
    std::vector<Vertex2D> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
    uint32_t runBase_ = 0;  ///< first vertex of the run begun by BeginTriangles
};

}  // namespace sling
