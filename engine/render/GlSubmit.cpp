/*
 * Turns a prepared DrawList into GL calls. Submit frees and fills mesh buffers, uploads the
 * frame's instance and stream data, then draws the shadow map, opaque batches, sky, transparent
 * items and canvas in that order, with passes leaning on the state left by earlier ones. Init has
 * to succeed first, since it builds the programs and vertex layouts the passes use. Textures are
 * uploaded lazily by the pass that binds them and tracked by GL name, so that both an asset's
 * release and the layer's teardown can find them. GlFrameTarget separately owns an offscreen
 * framebuffer, multisampled on request, and copies its colour to the window or to memory.
 */
#include "engine/render/GlSubmit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"

namespace sling {

namespace {

// Set by Init and cleared by the destructor. The release hook is a plain static function without
// an object, so it finds the layer through this pointer.
GlSubmit* gLive = nullptr;  ///< the layer whose textures Texture2D releases

/// Runs one GL draw call and adds its CPU milliseconds to `total`.
template <class Draw>
void Timed(double& total, Draw&& draw) {
    // Thread CPU time rather than wall time: time the thread spends asleep in the driver is not
    // counted. The clock is in seconds, so a call costing 0.0002 s adds 0.2 to `total`.
    double start = ThreadCpuSeconds();
    draw();
    total += (ThreadCpuSeconds() - start) * 1000.0;
}

// With a buffer bound, GL reads the pointer argument of its attribute and index calls as a byte
// offset into that buffer; the result is never an address to dereference.
void* ByteOffset(size_t bytes) {
    return reinterpret_cast<void*>(bytes);
}

// `additive` matters only when `on` is true. For a source of 0.8 with alpha 0.25 over 0.4, alpha
// blending gives 0.8 * 0.25 + 0.4 * 0.75 = 0.5 and additive gives 0.2 + 0.4 = 0.6. The alpha
// channel has factors of its own: additive leaves the target's alpha as it was, and alpha blending
// over an opaque target keeps it at 1 (0.25 + 0.75).
void SetBlend(bool on, bool additive) {
    if (!on) {
        gl::Disable(GL_BLEND);
        return;
    }
    gl::Enable(GL_BLEND);
    if (additive)
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Acts on the texture bound to the active unit, so the caller binds `t` first.
void SetTextureParams(const Texture2D& t) {
    GLint wrap = t.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint mag = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // Magnification has no mip levels to choose from, so Trilinear differs from Bilinear only
    // here. The mipmap filter needs a full mip chain, or GL treats the texture as incomplete;
    // Texture generates the chain right after this call.
    GLint min = t.filterMode == FilterMode::Point      ? GL_NEAREST
                : t.filterMode == FilterMode::Bilinear ? GL_LINEAR
                                                       : GL_LINEAR_MIPMAP_LINEAR;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
}

// Takes the names by const reference and does not zero them, so whoever holds them must not use
// them again.
void DeleteMesh(const MeshGpuNames& g) {
    gl::DeleteVertexArrays(1, &g.vao);
    gl::DeleteBuffers(1, &g.vbo);
    gl::DeleteBuffers(1, &g.ibo);
}

}  // namespace

// Needs the GL context to be current still, as it deletes names directly. Names that are 0 are
// ignored by GL's delete calls, which lets the buffers and vertex arrays go in one batch even if
// Init stopped before creating them.
GlSubmit::~GlSubmit() {
    for (Program* p : {&lit_, &unlit_, &shadow_, &sky_, &streamProgram_, &canvas_})
        if (p->id) gl::DeleteProgram(p->id);
    GLuint buffers[] = {instanceVbo_, streamVbo_, canvasVbo_, canvasIbo_};
    gl::DeleteBuffers(4, buffers);
    GLuint vaos[] = {streamVao_, canvasVao_, emptyVao_};
    gl::DeleteVertexArrays(3, vaos);
    if (shadowFbo_) gl::DeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) gl::DeleteTextures(1, &shadowTex_);
    // Textures outlive the context (they are assets): forget their GPU copies.
    for (auto& [handle, tex] : textures_) {
        // With handle and version at 0, a later layer sees a texture that was never uploaded and
        // creates it afresh instead of binding a name from a dead context.
        tex->gpuHandle = 0;
        tex->gpuVersion = 0;
        gl::DeleteTextures(1, &handle);
    }
    if (white_) gl::DeleteTextures(1, &white_);
    // Another layer may have registered itself since; its hook must survive this one's
    // destruction.
    if (gLive == this) {
        gLive = nullptr;
        Texture2D::releaseGpu = nullptr;
    }
}

// Links one program and looks up one shared list of uniforms for it. A uniform the program lacks
// gets location -1, which is why the setters test for >= 0 and can serve several programs. On
// failure `error` comes from the build and p.id stays 0.
bool GlSubmit::BuildProgram(Program& p, const char* name, const std::string& vs, const std::string& fs,
                            std::string& error) {
    p.id = gl::BuildProgram(name, vs, fs, error);
    if (!p.id) return false;
    auto loc = [&](const char* u) { return gl::GetUniformLocation(p.id, u); };
    p.viewProj = loc("uViewProj");
    p.uvTransform = loc("uUVTransform");
    p.mainTex = loc("uMainTex");
    p.emission = loc("uEmission");
    p.fog = loc("uFog");
    p.fogColor = loc("uFogColor");
    p.cameraPos = loc("uCameraPos");
    p.sunDir = loc("uSunDir");
    p.sunColor = loc("uSunColor");
    p.ambientSky = loc("uAmbientSky");
    p.ambientGround = loc("uAmbientGround");
    p.surface = loc("uSurface");
    p.shadowMap = loc("uShadowMap");
    p.shadowMatrix = loc("uShadowMatrix");
    p.shadow = loc("uShadow");
    p.receiveShadows = loc("uReceiveShadows");
    p.invViewProj = loc("uInvViewProj");
    p.zenith = loc("uZenith");
    p.horizon = loc("uHorizon");
    p.ground = loc("uGround");
    p.exponent = loc("uExponent");
    p.sun = loc("uSun");
    p.screen = loc("uScreen");
    p.additive = loc("uAdditive");
    // Sampler units are program state, so setting them once here is enough: the material texture
    // is on unit 0 and the shadow map on unit 1. The passes must bind to those same units.
    gl::UseProgram(p.id);
    if (p.mainTex >= 0) gl::Uniform1i(p.mainTex, 0);
    if (p.shadowMap >= 0) gl::Uniform1i(p.shadowMap, 1);
    return true;
}

// Builds the programs, the fallback texture and the buffers and layouts whose shape does not
// depend on the scene. The || chain stops at the first program that fails, so `error` describes
// that one and nothing after it is created.
bool GlSubmit::Init(std::string& error) {
    if (!BuildProgram(lit_, "lit", shaders::MeshVertex(), shaders::MeshFragment(true), error) ||
        !BuildProgram(unlit_, "unlit", shaders::MeshVertex(), shaders::MeshFragment(false), error) ||
        !BuildProgram(shadow_, "shadow", shaders::ShadowVertex(), shaders::ShadowFragment(), error) ||
        !BuildProgram(sky_, "sky", shaders::SkyVertex(), shaders::SkyFragment(), error) ||
        !BuildProgram(streamProgram_, "stream", shaders::StreamVertex(), shaders::StreamFragment(), error) ||
        !BuildProgram(canvas_, "canvas", shaders::CanvasVertex(), shaders::CanvasFragment(), error))
        return false;

    // Registered only once the programs exist, and before any texture can be uploaded, so a
    // release always finds the layer that holds the texture.
    gLive = this;
    Texture2D::releaseGpu = &GlSubmit::ReleaseTexture;
    gl::GenTextures(1, &white_);
    gl::BindTexture(GL_TEXTURE_2D, white_);
    const uint8_t px[4] = {255, 255, 255, 255};
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // GL's default minification filter uses mipmaps, and this texture has just one level; without
    // a plain filter it would be incomplete.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Only the names are made here. Storage comes with the BufferData calls of each frame, sized
    // to that frame's data.
    gl::GenBuffers(1, &instanceVbo_);
    gl::GenBuffers(1, &streamVbo_);
    gl::GenBuffers(1, &canvasVbo_);
    gl::GenBuffers(1, &canvasIbo_);
    gl::GenVertexArrays(1, &emptyVao_);

    gl::GenVertexArrays(1, &streamVao_);
    gl::BindVertexArray(streamVao_);
    // VertexAttribPointer stores the buffer bound at this moment in the vertex array. Later frames
    // can refill streamVbo_ under the same name without setting the layout again.
    gl::BindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    const GLsizei ss = sizeof(StreamVertex);
    gl::EnableVertexAttribArray(shaders::kPosition);
    gl::VertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, ss,
                            ByteOffset(offsetof(StreamVertex, position)));
    gl::EnableVertexAttribArray(shaders::kUV);
    gl::VertexAttribPointer(shaders::kUV, 2, GL_FLOAT, GL_FALSE, ss, ByteOffset(offsetof(StreamVertex, uv)));
    gl::EnableVertexAttribArray(shaders::kColor);
    // Four bytes normalised to 0..1, so a stored 255 reaches the shader as 1.0.
    gl::VertexAttribPointer(shaders::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, ss,
                            ByteOffset(offsetof(StreamVertex, color)));

    gl::GenVertexArrays(1, &canvasVao_);
    gl::BindVertexArray(canvasVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
    // Unlike the array buffer, the element buffer binding belongs to the vertex array. Binding it
    // while canvasVao_ is current lets DrawCanvas upload and draw indices without naming
    // canvasIbo_ again.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, canvasIbo_);
    const GLsizei cs = sizeof(Vertex2D);
    gl::EnableVertexAttribArray(shaders::kPosition);
    gl::VertexAttribPointer(shaders::kPosition, 2, GL_FLOAT, GL_FALSE, cs,
                            ByteOffset(offsetof(Vertex2D, position)));
    gl::EnableVertexAttribArray(shaders::kUV);
    gl::VertexAttribPointer(shaders::kUV, 2, GL_FLOAT, GL_FALSE, cs, ByteOffset(offsetof(Vertex2D, uv)));
    gl::EnableVertexAttribArray(shaders::kColor);
    gl::VertexAttribPointer(shaders::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, cs,
                            ByteOffset(offsetof(Vertex2D, color)));
    gl::BindVertexArray(0);

    // Checked once at the end, so one test covers the whole set-up above. On this path the release
    // hook is already registered, and the destructor is what takes it down.
    std::string setupError = gl::TakeError();
    if (!setupError.empty()) {
        error = "renderer set-up failed: " + setupError;
        return false;
    }
    return true;
}

// Called through Texture2D::releaseGpu. A handle that this layer does not list is left alone, and
// erasing it first keeps the destructor from touching a texture that has gone.
void GlSubmit::ReleaseTexture(uint32_t handle) {
    if (!gLive) return;
    if (gLive->textures_.erase(handle)) gl::DeleteTextures(1, &handle);
}

// Returns the GL name for `t`, uploading when it has no copy yet or when its version has moved on.
// Null or zero-sized textures give the white texel. An upload binds to whichever unit is active,
// so callers select unit 0 first; otherwise it would displace the shadow map on unit 1. Since an
// up-to-date texture returns early without being bound, callers bind the result themselves.
GLuint GlSubmit::Texture(const Texture2D* t) {
    if (!t || t->width() == 0 || t->height() == 0) return white_;
    if (t->gpuHandle != 0 && t->gpuVersion == t->version()) return t->gpuHandle;
    if (t->gpuHandle == 0) {
        GLuint h = 0;
        gl::GenTextures(1, &h);
        t->gpuHandle = h;
        // Recorded once per name. A new version reuses the name and respecifies its image, so the
        // map needs no change then.
        textures_[h] = t;
    }
    gl::BindTexture(GL_TEXTURE_2D, t->gpuHandle);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   t->pixels().data());
    // Wrap and filter modes are sent along with the pixels, so they reach GL at an upload and not
    // between uploads.
    SetTextureParams(*t);
    if (t->filterMode == FilterMode::Trilinear) gl::GenerateMipmap(GL_TEXTURE_2D);
    t->gpuVersion = t->version();
    // stats_ is set only while Submit runs; the test lets this work outside a frame too.
    if (stats_) ++stats_->uploads.textureUploads;
    return t->gpuHandle;
}

void GlSubmit::ReleaseMeshes(const std::vector<MeshGpuNames>& names) {
    for (const MeshGpuNames& g : names)
        if (g.vao) DeleteMesh(g);
}

// Creates GL objects for slots that have none, then copies each upload's vertices and, if present,
// indices out of the shared arrays in `uploads`. The names are written back into the slot, where
// the batches find them. A new slot needs a whole upload with indices first, because BufferSubData
// can only overwrite storage that exists.
void GlSubmit::UploadMeshes(const MeshUploads& uploads) {
    for (const MeshUpload& up : uploads.uploads) {
        MeshGpuNames& g = up.slot->gpu;
        if (!g.vao) {
            gl::GenVertexArrays(1, &g.vao);
            gl::GenBuffers(1, &g.vbo);
            gl::GenBuffers(1, &g.ibo);
            gl::BindVertexArray(g.vao);
            gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
            gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            const GLsizei stride = sizeof(GpuVertex);
            gl::EnableVertexAttribArray(shaders::kPosition);
            gl::VertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                                    ByteOffset(offsetof(GpuVertex, position)));
            gl::EnableVertexAttribArray(shaders::kNormal);
            gl::VertexAttribPointer(shaders::kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                                    ByteOffset(offsetof(GpuVertex, normal)));
            gl::EnableVertexAttribArray(shaders::kUV);
            gl::VertexAttribPointer(shaders::kUV, 2, GL_FLOAT, GL_FALSE, stride,
                                    ByteOffset(offsetof(GpuVertex, uv)));
            gl::EnableVertexAttribArray(shaders::kColor);
            gl::VertexAttribPointer(shaders::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                    ByteOffset(offsetof(GpuVertex, color)));
            // Per-instance data (model matrix rows, tint) steps once per instance.
            for (GLuint loc = shaders::kModel0; loc <= shaders::kTint; ++loc) gl::VertexAttribDivisor(loc, 1);
            // Unbound so that a later element buffer binding cannot land in this mesh's vertex
            // array by accident.
            gl::BindVertexArray(0);
        }
        // vertexData counts vertices within the shared array, while firstVertex counts within the
        // mesh. A partial upload with firstVertex 10 and vertexCount 5 replaces the mesh's
        // vertices 10 to 14 with the five that start at `data`.
        const GpuVertex* data = uploads.vertices.data() + up.vertexData;
        gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        if (up.whole)
            gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(up.vertexCount * sizeof(GpuVertex)), data,
                           GL_DYNAMIC_DRAW);
        else
            gl::BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(up.firstVertex * sizeof(GpuVertex)),
                              static_cast<GLsizeiptr>(up.vertexCount * sizeof(GpuVertex)), data);
        if (up.indices) {
            // The element buffer binding is stored in the current vertex array, so the mesh's own
            // has to be bound before its index buffer.
            gl::BindVertexArray(g.vao);
            gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(up.indexCount * sizeof(uint32_t)),
                           uploads.indices.data() + up.indexData, GL_STATIC_DRAW);
            gl::BindVertexArray(0);
        }
    }
}

// Draws one frame into `fbo`. `stats` is borrowed for the length of the call and the draw helpers
// dereference it, so they can run only from here. Without a camera the uploads and scene passes
// are skipped, but the clear and the canvas still happen.
void GlSubmit::Submit(const DrawList& list, GLuint fbo, FrameStats& stats) {
    stats_ = &stats;
    const FrameView& v = list.view;
    ReleaseMeshes(list.releasedMeshes);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl::Viewport(0, 0, v.width, v.height);
    // Clear obeys the scissor box and the depth and colour masks. Whatever was left set would keep
    // part of the target, or a whole channel, from being cleared.
    gl::Disable(GL_SCISSOR_TEST);
    gl::DepthMask(GL_TRUE);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    gl::ClearColor(v.background.r, v.background.g, v.background.b, 1.0f);
    GLbitfield clear = 0;
    if (v.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
    if (v.clearColor) clear |= GL_COLOR_BUFFER_BIT;
    if (clear) gl::Clear(clear);

    if (v.hasCamera) {
        // Uploads precede the first draw, the shadow pass included, because the casters read the
        // same mesh and instance buffers.
        UploadMeshes(list.meshUploads);
        UploadInstances(list);
        if (v.shadows) {
            DrawShadowPass(list);
            // The shadow pass leaves its own framebuffer and viewport set; without these two calls
            // the scene would be drawn into the shadow map.
            gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
            gl::Viewport(0, 0, v.width, v.height);
        }
        gl::Enable(GL_DEPTH_TEST);
        // Also replaces the LESS test of the shadow pass. LEQUAL lets a fragment pass at exactly
        // the cleared depth, or at a depth already drawn, which LESS would reject.
        gl::DepthFunc(GL_LEQUAL);
        gl::Enable(GL_CULL_FACE);
        gl::CullFace(GL_BACK);
        gl::FrontFace(GL_CW);  // clockwise front faces, as the left-handed world winds them
        SetBlend(false, false);
        DrawOpaque(list);
        // Sky after opaque, so that pixels already covered can fail the depth test, and before
        // transparent, which has to blend over it.
        if (v.drawSky) DrawSky(v);
        DrawTransparent(list);
    }
    if (list.canvas) DrawCanvas(list);
    gl::BindVertexArray(0);
    stats_ = nullptr;
}

// Sets the values that stay the same for the whole view and leaves `p` in use. Uniforms are kept
// per program, so each program needs its own call before it draws.
void GlSubmit::SetFrameUniforms(const Program& p, const FrameView& v) {
    gl::UseProgram(p.id);
    if (p.viewProj >= 0) gl::UniformMatrix4fv(p.viewProj, 1, GL_FALSE, v.viewProj.m);
    if (p.cameraPos >= 0) gl::Uniform3f(p.cameraPos, v.cameraPos.x, v.cameraPos.y, v.cameraPos.z);
    if (p.fog >= 0) gl::Uniform4f(p.fog, v.fog[0], v.fog[1], v.fog[2], v.fog[3]);
    if (p.fogColor >= 0) gl::Uniform3f(p.fogColor, v.fogColor.r, v.fogColor.g, v.fogColor.b);
    if (p.sunDir >= 0) gl::Uniform3f(p.sunDir, v.sunDir.x, v.sunDir.y, v.sunDir.z);
    if (p.sunColor >= 0) gl::Uniform3f(p.sunColor, v.sunLight.x, v.sunLight.y, v.sunLight.z);
    if (p.ambientSky >= 0) gl::Uniform3f(p.ambientSky, v.ambientSky.x, v.ambientSky.y, v.ambientSky.z);
    if (p.ambientGround >= 0)
        gl::Uniform3f(p.ambientGround, v.ambientGround.x, v.ambientGround.y, v.ambientGround.z);
    // The lit programs take these three as reflection colours. The sky program has uniforms of the
    // same names but gets them from its material in DrawSky, so it is kept out.
    if (p.zenith >= 0 && p.id != sky_.id) {
        gl::Uniform3f(p.zenith, v.reflectZenith.x, v.reflectZenith.y, v.reflectZenith.z);
        gl::Uniform3f(p.horizon, v.reflectHorizon.x, v.reflectHorizon.y, v.reflectHorizon.z);
        gl::Uniform3f(p.ground, v.reflectGround.x, v.reflectGround.y, v.reflectGround.z);
    }
    if (p.shadowMatrix >= 0) gl::UniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, v.shadowMatrix.m);
    if (p.shadow >= 0) gl::Uniform4f(p.shadow, v.shadow[0], v.shadow[1], v.shadow[2], v.shadow[3]);
}

// Puts the whole frame's records into one buffer, and batches then pick theirs by byte offset.
// Respecifying the storage each frame lets the driver keep the old one for draws still in flight
// instead of waiting for them.
void GlSubmit::UploadInstances(const DrawList& list) {
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.instances.size() * sizeof(float)),
                   list.instances.data(), GL_STREAM_DRAW);
    if (!list.stream.empty()) {
        gl::BindBuffer(GL_ARRAY_BUFFER, streamVbo_);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.stream.size() * sizeof(StreamVertex)),
                       list.stream.data(), GL_STREAM_DRAW);
    }
}

// Points the mesh's vertex array at the batch's first record. The draw call takes no base
// instance, so the start is expressed by moving the pointers for each batch. `offset` is in bytes;
// `full` selects the main record with tint over the shadow record, and must match how the records
// at that offset were written.
void GlSubmit::BindInstances(const MeshSlot& mesh, size_t offset, bool full) {
    gl::BindVertexArray(mesh.gpu.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride =
        static_cast<GLsizei>((full ? kMainRecordFloats : kShadowRecordFloats) * sizeof(float));
    // Three rows of four floats, at bytes 0, 16 and 32 of the record; the tint follows at byte 48
    // (12 floats) as four normalised bytes.
    for (GLuint row = 0; row < 3; ++row) {
        gl::EnableVertexAttribArray(shaders::kModel0 + row);
        gl::VertexAttribPointer(shaders::kModel0 + row, 4, GL_FLOAT, GL_FALSE, stride,
                                ByteOffset(offset + row * 4 * sizeof(float)));
    }
    if (full) {
        gl::EnableVertexAttribArray(shaders::kTint);
        gl::VertexAttribPointer(shaders::kTint, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                ByteOffset(offset + 12 * sizeof(float)));
    } else {
        // The enable flag lives in the mesh's vertex array and may be left on by an earlier full
        // bind. Turned off, the shadow pass does not fetch a tint through an old pointer.
        gl::DisableVertexAttribArray(shaders::kTint);
    }
}

// Expects BindInstances to have run for this batch, as the draw reads the bound vertex array.
void GlSubmit::DrawBatch(const MeshBatch& b) {
    // The pair is first index and index count. Indices are 32-bit, so a first index of 36 becomes
    // byte offset 144.
    const auto& range = b.mesh->subMeshes[b.subMesh];
    Timed(stats_->drawCallCpuMs, [&] {
        gl::DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.second), GL_UNSIGNED_INT,
                                  ByteOffset(size_t(range.first) * sizeof(uint32_t)),
                                  static_cast<GLsizei>(b.instanceCount));
    });
    ++stats_->drawCalls;
}

// Renders the casters' depth from the light into a square texture that DrawOpaque later binds. It
// changes framebuffer, viewport and depth function without restoring them; Submit does that.
void GlSubmit::DrawShadowPass(const DrawList& list) {
    const FrameView& v = list.view;
    const int size = v.shadowMapSize;
    // Storage is made on first use and again only when the size changes; the texture and
    // framebuffer names are kept and reused.
    if (shadowTexSize_ != size) {
        if (!shadowTex_) gl::GenTextures(1, &shadowTex_);
        gl::BindTexture(GL_TEXTURE_2D, shadowTex_);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                       GL_UNSIGNED_INT, nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With compare mode on, a shadow sampler returns the result of testing its reference depth
        // against the stored one, not the depth itself. Linear filtering then typically blends
        // neighbouring results, which softens the edge.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFbo_) gl::GenFramebuffers(1, &shadowFbo_);
        gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        // The framebuffer has depth and no colour attachment, so colour drawing and reading are
        // switched off for it. Both settings are stored in the framebuffer and need setting only
        // once.
        GLenum none = GL_NONE;
        gl::DrawBuffers(1, &none);
        gl::ReadBuffer(GL_NONE);
        shadowTexSize_ = size;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl::Viewport(0, 0, size, size);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    // Only the faces turned away from the sun go into the map: half the triangles, and the lit
    // surfaces cannot shadow themselves. An open shape (the ground plane) casts nothing, as it should.
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_FRONT);
    gl::FrontFace(GL_CW);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light by 1.5 times the face's depth slope plus 2 of the
    // smallest resolvable steps. A face whose depth changes by 0.002 per texel moves by 0.003 plus
    // those steps.
    gl::PolygonOffset(1.5f, 2.0f);
    SetBlend(false, false);
    gl::UseProgram(shadow_.id);
    gl::UniformMatrix4fv(shadow_.viewProj, 1, GL_FALSE, v.lightViewProj.m);
    for (const MeshBatch& b : list.casters) {
        BindInstances(*b.mesh, b.instanceOffset, false);
        DrawBatch(b);
        // Counted on top of DrawBatch's own count, so shadow draws are part of drawCalls as well.
        ++stats_->shadowDrawCalls;
    }
    // Left on, the offset would shift the scene's depths too.
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::CullFace(GL_BACK);
}

// Sets what differs from material to material. `p` must already be in use, since uniform calls act
// on the current program.
void GlSubmit::ApplyMaterial(const Program& p, const Material& m, bool receiveShadows) {
    // Has to come before Texture, which may upload and so bind on the active unit; DrawOpaque
    // leaves unit 1 active.
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, Texture(m.mainTexture.get()));
    if (p.uvTransform >= 0)
        gl::Uniform4f(p.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                      m.mainTextureOffset.y);
    if (p.emission >= 0) gl::Uniform3f(p.emission, m.emission.r, m.emission.g, m.emission.b);
    if (p.surface >= 0) gl::Uniform2f(p.surface, Mathf::Clamp01(m.smoothness), Mathf::Clamp01(m.metallic));
    if (p.receiveShadows >= 0) gl::Uniform1f(p.receiveShadows, receiveShadows ? 1.0f : 0.0f);
}

// Draws the batches in list order, changing program and material only where they differ from the
// batch before. It also binds the shadow map to unit 1, where the binding stays for the lit meshes
// of DrawTransparent.
void GlSubmit::DrawOpaque(const DrawList& list) {
    SetFrameUniforms(lit_, list.view);
    if (list.view.shadows) {
        gl::ActiveTexture(GL_TEXTURE1);
        gl::BindTexture(GL_TEXTURE_2D, shadowTex_);
    }
    SetFrameUniforms(unlit_, list.view);
    const Program* current = nullptr;
    uint32_t lastLook = ~0u;
    for (const MeshBatch& b : list.opaque) {
        const Material& m = *b.material;
        const Program* p = m.shader == ShaderKind::Lit ? &lit_ : &unlit_;
        if (p != current) {
            gl::UseProgram(p->id);
            current = p;
            // ~0u stands for no look set. Material uniforms belong to a program, so after a switch
            // they are sent again even if the look is unchanged.
            lastLook = ~0u;
        }
        // A look is set once for its run of batches (they come sorted by look, then reception).
        uint32_t look = (uint32_t(b.look) << 1) | (b.receiveShadows ? 1u : 0u);
        if (look != lastLook) {
            ApplyMaterial(*p, m, b.receiveShadows);
            lastLook = look;
        }
        BindInstances(*b.mesh, b.instanceOffset, true);
        DrawBatch(b);
    }
}

// v.sky must be set whenever drawSky is, as it is dereferenced at once. The inverse
// view-projection lets the shader get from screen positions back to world directions.
void GlSubmit::DrawSky(const FrameView& v) {
    const Material& m = *v.sky;
    gl::UseProgram(sky_.id);
    Matrix4x4 inv = v.viewProj.inverse();
    gl::UniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, inv.m);
    gl::Uniform3f(sky_.cameraPos, v.cameraPos.x, v.cameraPos.y, v.cameraPos.z);
    gl::Uniform3f(sky_.zenith, m.skyZenith.r, m.skyZenith.g, m.skyZenith.b);
    gl::Uniform3f(sky_.horizon, m.skyHorizon.r, m.skyHorizon.g, m.skyHorizon.b);
    gl::Uniform3f(sky_.ground, m.skyGround.r, m.skyGround.g, m.skyGround.b);
    // The floor keeps a zero or negative exponent away from the shader.
    gl::Uniform1f(sky_.exponent, Mathf::Max(0.05f, m.skyExponent));
    gl::Uniform3f(sky_.sunDir, v.sunDir.x, v.sunDir.y, v.sunDir.z);
    gl::Uniform3f(sky_.sunColor, m.sunColor.r, m.sunColor.g, m.sunColor.b);
    gl::Uniform2f(sky_.sun, m.sunSize, m.sunGlow);
    // Depth writes are off so that the sky leaves the opaque depths as they are for the
    // transparent pass. Culling is off so the triangle's winding does not matter.
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    // No attributes are enabled in this vertex array, so the shader has to produce the three
    // vertices itself. It is bound because a core profile context refuses to draw without one.
    gl::BindVertexArray(emptyVao_);
    Timed(stats_->drawCallCpuMs, [&] { gl::DrawArrays(GL_TRIANGLES, 0, 3); });
    ++stats_->drawCalls;
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
}

// Draws meshes and stream ranges in exactly the order of the list, since blending depends on
// order; nothing is sorted here. Opaque depths still hide what lies behind them, but with depth
// writes off the transparent items do not hide each other.
void GlSubmit::DrawTransparent(const DrawList& list) {
    if (list.transparent.empty()) return;
    gl::DepthMask(GL_FALSE);
    SetFrameUniforms(streamProgram_, list.view);
    SetFrameUniforms(lit_, list.view);
    SetFrameUniforms(unlit_, list.view);
    for (const TransparentDraw& t : list.transparent) {
        if (t.kind == TransparentKind::Mesh) {
            const Material& m = *t.mesh.material;
            // Transparent materials are lit and alpha blended; other kinds go through the unlit
            // program, with Additive also switching the blend.
            const Program& p = m.shader == ShaderKind::Transparent ? lit_ : unlit_;
            gl::UseProgram(p.id);
            SetBlend(true, m.shader == ShaderKind::Additive);
            gl::Enable(GL_CULL_FACE);
            ApplyMaterial(p, m, t.mesh.receiveShadows);
            BindInstances(*t.mesh.mesh, t.mesh.instanceOffset, true);
            DrawBatch(t.mesh);
        } else {
            gl::UseProgram(streamProgram_.id);
            SetBlend(true, t.additive);
            // Stream triangles show both sides. Meshes turn culling back on for themselves,
            // because the two kinds can alternate in the list.
            gl::Disable(GL_CULL_FACE);
            gl::ActiveTexture(GL_TEXTURE0);
            gl::BindTexture(GL_TEXTURE_2D, Texture(t.texture));
            gl::Uniform1f(streamProgram_.additive, t.additive ? 1.0f : 0.0f);
            gl::BindVertexArray(streamVao_);
            Timed(stats_->drawCallCpuMs, [&] {
                gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(t.first), static_cast<GLsizei>(t.count));
            });
            ++stats_->drawCalls;
        }
    }
    // The next Clear and the canvas pass that follows expect the opaque defaults, so depth writes,
    // culling and blending go back to them here.
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
    SetBlend(false, false);
}

// Uploads the canvas geometry in one piece and draws it in ranges. With the depth test off, later
// draws cover earlier ones, so the list order is the stacking order.
void GlSubmit::DrawCanvas(const DrawList& list) {
    const Canvas2D& canvas = *list.canvas;
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::DepthMask(GL_FALSE);
    gl::UseProgram(canvas_.id);
    gl::Uniform2f(canvas_.screen, static_cast<float>(list.view.width), static_cast<float>(list.view.height));
    gl::BindVertexArray(canvasVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvas.vertices().size() * sizeof(Vertex2D)),
                   canvas.vertices().data(), GL_STREAM_DRAW);
    // Goes to canvasIbo_ through the vertex array bound above, which recorded it in Init.
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(canvas.indices().size() * sizeof(uint32_t)),
                   canvas.indices().data(), GL_STREAM_DRAW);
    gl::Enable(GL_SCISSOR_TEST);
    gl::ActiveTexture(GL_TEXTURE0);
    for (const CanvasDraw& d : list.canvasDraws) {
        SetBlend(true, d.additive);
        // Passed on unchanged, so the box is x, y, width, height in pixels of the target with GL's
        // bottom-left origin.
        gl::Scissor(d.scissor[0], d.scissor[1], d.scissor[2], d.scissor[3]);
        gl::BindTexture(GL_TEXTURE_2D, Texture(d.texture));
        Timed(stats_->drawCallCpuMs, [&] {
            gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                             ByteOffset(size_t(d.firstIndex) * sizeof(uint32_t)));
        });
        ++stats_->drawCalls;
        ++stats_->canvasBatches;
    }
    // A scissor box left on would clip later clears and scene draws.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthMask(GL_TRUE);
    SetBlend(false, false);
}

// Deletes what exists and zeroes the names and sizes, so a second call has nothing to delete and
// the next Ensure rebuilds.
void GlFrameTarget::Free() {
    if (sceneFbo_) gl::DeleteFramebuffers(1, &sceneFbo_);
    if (resolveFbo_) gl::DeleteFramebuffers(1, &resolveFbo_);
    if (sceneColor_ || sceneDepth_ || resolveColor_) {
        GLuint rbs[] = {sceneColor_, sceneDepth_, resolveColor_};
        gl::DeleteRenderbuffers(3, rbs);
    }
    sceneFbo_ = sceneColor_ = sceneDepth_ = resolveFbo_ = resolveColor_ = 0;
    width_ = height_ = samples_ = 0;
}

// Makes the target match the requested size and sample count, and returns early if it already
// does. A rebuild ends with framebuffer 0 bound and the early return changes no binding, so
// callers bind the one they want themselves.
void GlFrameTarget::Ensure(int width, int height, int samples) {
    GLint maxSamples = 1;
    gl::GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Clamped before the comparison below: a request for 16 on a driver that allows 8 is stored as
    // 8 and matches next time. Comparing the raw request would rebuild the target on each call.
    samples = std::max(1, std::min(samples, static_cast<int>(maxSamples)));
    if (width_ == width && height_ == height && samples_ == samples && sceneFbo_) return;
    Free();
    gl::GenRenderbuffers(1, &sceneColor_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    // A sample count of 0 asks GL for ordinary single-sample storage. Colour and depth must use
    // the same count, or the framebuffer is incomplete.
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, width, height);
    gl::GenRenderbuffers(1, &sceneDepth_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH_COMPONENT24,
                                       width, height);
    gl::GenFramebuffers(1, &sceneFbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Renderer: the scene target is incomplete");
    // A single-sample twin of the colour buffer: ReadPixels cannot read from a multisampled
    // framebuffer, so ReadBack resolves into this first.
    gl::GenRenderbuffers(1, &resolveColor_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl::GenFramebuffers(1, &resolveFbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    width_ = width;
    height_ = height;
    samples_ = samples;
}

// Copies the scene colour to framebuffer 0, averaging samples on the way. Source and destination
// rectangles are equal because a multisampled blit may not scale.
void GlFrameTarget::ResolveToWindow() {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// `pixels` must have room for width * height * 4 bytes: a 640 by 360 target fills 921600. Rows
// arrive bottom first, as GL orders them.
void GlFrameTarget::ReadBack(void* pixels) {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    gl::BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The blit read from the scene framebuffer; reading has to move to the resolved copy before
    // ReadPixels.
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace sling
