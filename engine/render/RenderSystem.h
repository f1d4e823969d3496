// The render subsystem: owns the window (or the hidden window of an offscreen run), the GL
// renderer and the frame's 2D canvas. Each frame it simulates particles after LateUpdate and, in
// the render phase, draws the showing camera's view and the canvas into a multisampled target,
// then shows it in the window. Offscreen runs keep the frame for Capture (screenshots, tests).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/ForwardRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"

namespace sling {

class GlFrameTarget;

class RenderSystem final : public Subsystem {
public:
    enum class Mode { Window, Offscreen };

    /// The installed render subsystem (null headless).
    static RenderSystem* Get();

    /// Opens the window or the offscreen target of width × height pixels; false with `error`.
    bool Open(Mode mode, int width, int height, std::string& error);
    RenderSystem();
    ~RenderSystem() override;

    Mode mode() const { return mode_; }
    Window* window() { return window_.get(); }
    ForwardRenderer& renderer() { return *renderer_; }
    Canvas2D& canvas() { return canvas_; }
    /// The surface size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    /// Changes the offscreen target's size (windows follow their own size).
    void SetOffscreenSize(int width, int height);
    /// Samples per pixel of the scene target (1 = no multisampling); applies from the next frame.
    int msaaSamples = 4;

    /// The last frame drawn, as a texture (bottom row first, opaque). Drawing on demand, the last
    /// frame is drawn now, from its own recorded canvas, as the frame loop would have drawn it.
    std::shared_ptr<Texture2D> Capture();
    /// Offscreen only: stop drawing every frame and draw just the frames Capture reads (a headless
    /// tool that writes a few screenshots of a long run). The canvas is still recorded each frame.
    void SetDrawOnDemand(bool on);
    /// Draws a frame now, outside the frame loop (tests and tools).
    void RenderNow(float alpha = 1.0f);

    void OnInput(const std::vector<InputEvent>& events) override;
    void OnLateFrame(float dt) override;
    void OnRender(float alpha) override;
    int order() const override { return Canvas2D::kRenderOrder; }

private:
    void SyncSize();
    /// Draws the showing camera's view and `canvas` into the scene target (and the window).
    void Draw(float alpha, Canvas2D& canvas);

    Mode mode_ = Mode::Offscreen;
    std::unique_ptr<Window> window_;
    std::unique_ptr<ForwardRenderer> renderer_;
    Canvas2D canvas_;
    /// Drawing on demand: the last frame's canvas and alpha, kept until Capture draws them.
    bool onDemand_ = false, framePending_ = false;
    Canvas2D pendingCanvas_;
    float pendingAlpha_ = 1.0f;
    int width_ = 0, height_ = 0;
    /// The scene target (multisampled) and the single-sample copy frames are read back from.
    std::unique_ptr<GlFrameTarget> target_;
};

}  // namespace sling
