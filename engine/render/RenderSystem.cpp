#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"

namespace sling {

namespace {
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
    if (!renderer_->Init(error)) {
        renderer_.reset();
        window_.reset();
        return false;
    }
    width_ = window_->width();
    height_ = window_->height();
    // A software rasteriser pays for every sample: a window there keeps its frame rate with one
    // sample per pixel. Screenshots and tests keep the smooth edges.
    const char* glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string name = glRenderer ? glRenderer : "";
    if (mode == Mode::Window &&
        (name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos))
        msaaSamples = 1;
    gInstalled = this;
    Canvas2D::SetActive(&canvas_);
    ParticleSystem::simulationOn() = true;
    SyncSize();
    return true;
}

RenderSystem::~RenderSystem() {
    if (gInstalled == this) {
        gInstalled = nullptr;
        Canvas2D::SetActive(nullptr);
        ParticleSystem::simulationOn() = false;
        Camera::SetScreenSize(0, 0);
    }
    if (window_) {
        FreeTargets();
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

void RenderSystem::FreeTargets() {
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    GLuint rbs[] = {sceneColor_, sceneDepth_, resolveColor_};
    glDeleteRenderbuffers(3, rbs);
    sceneFbo_ = sceneColor_ = sceneDepth_ = resolveFbo_ = resolveColor_ = 0;
    targetWidth_ = targetHeight_ = targetSamples_ = 0;
}

void RenderSystem::EnsureTargets() {
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    int samples = std::max(1, std::min(msaaSamples, static_cast<int>(maxSamples)));
    if (targetWidth_ == width_ && targetHeight_ == height_ && targetSamples_ == samples && sceneFbo_) return;
    FreeTargets();
    glGenRenderbuffers(1, &sceneColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, width_, height_);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH_COMPONENT24, width_,
                                     height_);
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Renderer: the scene target is incomplete");
    glGenRenderbuffers(1, &resolveColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetWidth_ = width_;
    targetHeight_ = height_;
    targetSamples_ = samples;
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
    RenderNow(alpha);
    canvas_.Clear();
}

void RenderSystem::RenderNow(float alpha) {
    if (!renderer_) return;
    SyncSize();
    if (width_ <= 0 || height_ <= 0) return;
    EnsureTargets();
    renderer_->Render(Camera::current(), alpha, width_, height_, sceneFbo_, &canvas_);
    if (mode_ == Mode::Window) {
        // Resolve straight into the window's back buffer; Present shows it.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

std::shared_ptr<Texture2D> RenderSystem::Capture() {
    if (!renderer_ || !sceneFbo_) return nullptr;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, targetWidth_, targetHeight_, 0, 0, targetWidth_, targetHeight_,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    std::vector<Color32> px(static_cast<size_t>(targetWidth_) * targetHeight_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, targetWidth_, targetHeight_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (Color32& c : px) c.a = 255;
    auto tex = std::make_shared<Texture2D>();
    tex->SetPixels32(targetWidth_, targetHeight_, std::move(px));
    tex->name = "Frame";
    return tex;
}

}  // namespace sling
