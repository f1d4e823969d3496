// The render module's entry points: type registration (once per process) and its subsystem.
#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderStats.h"

namespace sling {

struct GlCommandLog;
class Runtime;
class Texture2D;
class Window;

/// Registers the render components (Camera, Light, MeshRenderer, SkinnedMeshRenderer,
/// SpriteRenderer, LineRenderer, ParticleSystem, SceneLighting) and the asset kinds `texture:`
/// (assets/<path>.png, or builtin/<name>), `sprite:` (a whole PNG as a sprite), `material:`
/// (assets/<path>.material.json), `particles:` (assets/<path>.particles.json), and the primitive
/// generator behind "mesh:primitive/...".
void RegisterRenderTypes();
/// Opens the game window and installs the render subsystem, unless the runtime is headless. A
/// window that cannot be opened is reported in one line; the runtime then runs without drawing.
void InstallRender(Runtime& rt);
/// Installs a render subsystem drawing offscreen at the runtime's screen size (screenshots,
/// tests, benchmarks), headless runtime or not. False with `error` when no GL context can be made.
bool InstallOffscreenRender(Runtime& rt, std::string& error);
void UninstallRender(Runtime& rt);

/// The game window (null headless and offscreen).
Window* GameWindow();
/// The last frame drawn, read back as a texture (null without a renderer).
std::shared_ptr<Texture2D> CaptureFrame();
/// Draws a frame at once, outside the frame loop, with poses `alpha` of the way between physics
/// steps (tests and tools); nothing without a renderer.
void RenderFrameNow(float alpha = 1.0f);
/// Waits until the GPU has finished everything asked of it so far (what a buffer swap waits for):
/// the benchmark keeps that wait out of the frame's CPU time.
void FinishGpuWork();
/// Writes the GL calls that follow into `log` instead of making them (null: make them again). For
/// measuring the renderer's own CPU cost without the driver's; nothing is drawn meanwhile.
void RecordGlCalls(GlCommandLog* log);
/// What the last frame cost (null without a renderer).
const FrameStats* LastFrameStats();

}  // namespace sling
