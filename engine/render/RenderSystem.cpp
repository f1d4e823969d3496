/*
 * Ties a window, a renderer and a 2D canvas into one frame path. Open builds them and publishes
 * the instance; then each frame simulates particles in OnLateFrame and reaches Draw through
 * OnRender, which renders into the scene target and, for a window, resolves it to the back buffer.
 * In on-demand mode OnRender only sets the frame aside, and Capture draws it later.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlSubmit.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"

namespace sling {

namespace {
// Not an owner: set once Open has succeeded, cleared by the destructor.
RenderSystem* gInstalled = nullptr;
}

RenderSystem* RenderSystem::Get() {
    return gInstalled;
}

bool RenderSystem::Open(Mode mode, int width, int height, std::string& error) {
    mode_ = mode;
    WindowOptions o;
    o.width = width > 0 ? width : 1280;
    o.height = height > 0 ? height : 720;
    o.visible = mode == Mode::Window;
    window_ = Window::Open(o, error);
    if (!window_) return false;
    renderer_ = std::make_unique<ForwardRenderer>();
    // On failure the renderer goes before the window, the same order as in the destructor.
    if (!renderer_->Init(error)) {
        renderer_.reset();
        window_.reset();
        return false;
    }
    target_ = std::make_unique<GlFrameTarget>();
    width_ = window_->width();
    height_ = window_->height();
    // A software rasteriser pays for every sample: a window there keeps its frame rate with one
    // sample per pixel. Screenshots and tests keep the smooth edges.
    const std::string name = gl::RendererName();
    if (mode == Mode::Window &&
        (name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos))
        msaaSamples = 1;
    // Published last, so a failed Open leaves no global state pointing at this object.
    gInstalled = this;
    Canvas2D::SetActive(&canvas_);
    ParticleSystem::simulationOn() = true;
    SyncSize();
    return true;
}

RenderSystem::RenderSystem() = default;

RenderSystem::~RenderSystem() {
    // An instance that never finished opening must not unhook the one that is installed.
    if (gInstalled == this) {
        gInstalled = nullptr;
        Canvas2D::SetActive(nullptr);
        ParticleSystem::simulationOn() = false;
        Camera::SetScreenSize(0, 0);
    }
    if (window_) {
        target_.reset();
        renderer_.reset();
    }
    window_.reset();
}

void RenderSystem::SetOffscreenSize(int width, int height) {
    if (mode_ != Mode::Offscreen || width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    SyncSize();
}

void RenderSystem::SyncSize() {
    if (mode_ == Mode::Window && window_) {
        width_ = window_->width();
        height_ = window_->height();
    }
    Camera::SetScreenSize(width_, height_);
    canvas_.SetSize(width_, height_);
}

void RenderSystem::OnInput(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events)
        if (e.type == InputEventType::Resize) SyncSize();
}

void RenderSystem::OnLateFrame(float dt) {
    SyncSize();
    // Copy first: a system may be switched off by what it touches (never today, but cheap).
    std::vector<ParticleSystem*> systems = RenderWorld::Get().particles;
    for (ParticleSystem* p : systems) p->Simulate(dt);
}

void RenderSystem::OnRender(float alpha) {
    // The swap exchanges contents, not objects, so the active canvas pointer given out in Open
    // stays valid. canvas_ then holds the older frame's drawing, hence the Clear.
    if (onDemand_) {
        // Keep this frame's 2D layer for a Capture before the next frame; record the next afresh.
        std::swap(canvas_, pendingCanvas_);
        canvas_.Clear();
        canvas_.SetSize(width_, height_);
        pendingAlpha_ = alpha;
        framePending_ = true;
        return;
    }
    RenderNow(alpha);
    canvas_.Clear();
}

void RenderSystem::SetDrawOnDemand(bool on) {
    if (mode_ != Mode::Offscreen) return;
    onDemand_ = on;
    framePending_ = false;
    pendingCanvas_.Clear();
}

// Leaves the canvas uncleared, so 2D drawing recorded so far also appears in the next frame of the
// loop; OnRender does the clearing.
void RenderSystem::RenderNow(float alpha) {
    Draw(alpha, canvas_);
}

void RenderSystem::Draw(float alpha, Canvas2D& canvas) {
    if (!renderer_) return;
    SyncSize();
    if (width_ <= 0 || height_ <= 0) return;
    target_->Ensure(width_, height_, msaaSamples);
    renderer_->Render(Camera::current(), alpha, width_, height_, target_->sceneFramebuffer(), &canvas);
    // Resolve straight into the window's back buffer; Present shows it.
    if (mode_ == Mode::Window) target_->ResolveToWindow();
}

std::shared_ptr<Texture2D> RenderSystem::Capture() {
    // The flag drops before drawing, so a second Capture in the same frame reads the target again
    // without redrawing.
    if (framePending_) {
        framePending_ = false;
        Draw(pendingAlpha_, pendingCanvas_);
    }
    if (!renderer_ || !target_ || !target_->sceneFramebuffer()) return nullptr;
    std::vector<Color32> px(static_cast<size_t>(target_->width()) * target_->height());
    target_->ReadBack(px.data());
    // Whatever alpha the passes left in the target is overwritten, which makes the picture opaque.
    for (Color32& c : px) c.a = 255;
    auto tex = std::make_shared<Texture2D>();
    tex->SetPixels32(target_->width(), target_->height(), std::move(px));
    tex->name = "Frame";
    return tex;
}

}  // namespace sling
