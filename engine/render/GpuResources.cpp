/*
 * Keeps GL copies of meshes and textures and refreshes them when a draw asks for one. Mesh and
 * Texture compare the version stored at the last upload with the CPU object's current one and send
 * data only when they differ; Mesh does so through Upload, which gathers vertices in the reused
 * scratch_. Textures carry their own GL handle, and textures_ maps it back so that the destructor
 * and the static Release hook can find them. The GL context must be current from construction to
 * destruction.
 */
#include "engine/render/GpuResources.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Shaders.h"

namespace sling {

namespace {
// Release is static and reaches textures_ through this pointer. While it is null, releases do
// nothing.
GpuResources* gLive = nullptr;

// Acts on whichever texture is bound to GL_TEXTURE_2D, so bind first. Magnification has no mipmap
// modes in GL, so Trilinear falls back to GL_LINEAR there.
void SetTextureParams(const Texture2D& t) {
    GLint wrap = t.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint mag = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = t.filterMode == FilterMode::Point      ? GL_NEAREST
                : t.filterMode == FilterMode::Bilinear ? GL_LINEAR
                                                       : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
}
}  // namespace

GpuResources::GpuResources() {
    gLive = this;
    Texture2D::releaseGpu = &GpuResources::Release;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // GL's default minification filter expects mipmaps; this texture has one level and would be
    // incomplete without a plain filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The particle dot: bright centre, smooth fall-off to nothing at the rim.
    const int n = 64;
    dot_ = std::make_shared<Texture2D>(n, n, Color::clear());
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Texel centres mapped to -1..1: x = 0 gives 0.5 / 64 * 2 - 1 = -0.984 and x = 63
            // gives +0.984, so the dot is symmetric.
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            // Smoothstep of the distance from the rim: r = 0.5 gives alpha 0.5, r = 0.75 gives
            // about 0.16, and the corners (r > 1) clamp to 0.
            dot_->SetPixel(x, y, Color(1, 1, 1, a * a * (3 - 2 * a)));
        }
    dot_->Apply();
}

GpuResources::~GpuResources() {
    for (auto& [m, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    // Textures outlive the context (they are assets): forget their GPU copies.
    for (auto& [handle, tex] : textures_) {
        // With a handle and version left in place, a later GpuResources would take the texture for
        // uploaded and return a dead name.
        tex->gpuHandle = 0;
        tex->gpuVersion = 0;
        glDeleteTextures(1, &handle);
    }
    // Must follow the loop above, which writes through the raw pointers in textures_; the dot is
    // among them once it has been drawn.
    dot_.reset();
    glDeleteTextures(1, &white_);
    // A newer instance may have taken over the hook; then it stays in place.
    if (gLive == this) {
        gLive = nullptr;
        Texture2D::releaseGpu = nullptr;
    }
}

void GpuResources::Release(uint32_t handle) {
    if (!gLive) return;
    // Only handles still listed are deleted, so one already freed is not deleted a second time.
    if (gLive->textures_.erase(handle)) glDeleteTextures(1, &handle);
}

GLuint GpuResources::Texture(const Texture2D* t) {
    if (!t || t->width() == 0 || t->height() == 0) return white_;
    if (t->gpuHandle != 0 && t->gpuVersion == t->version()) return t->gpuHandle;
    if (t->gpuHandle == 0) {
        GLuint h = 0;
        glGenTextures(1, &h);
        t->gpuHandle = h;
        // A raw pointer: the entry has to be erased through Release before the texture dies,
        // because the destructor writes through it.
        textures_[h] = t;
    }
    glBindTexture(GL_TEXTURE_2D, t->gpuHandle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels().data());
    SetTextureParams(*t);
    // The trilinear minification filter reads mip levels, which must be rebuilt from the new
    // pixels after each upload.
    if (t->filterMode == FilterMode::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
    t->gpuVersion = t->version();
    ++stats.textureUploads;
    return t->gpuHandle;
}

// Looks the mesh up by address and uploads only on a version change. The returned pointer survives
// later insertions into the map but not the Collect that erases its entry.
GpuMesh* GpuResources::Mesh(const std::shared_ptr<sling::Mesh>& mesh, uint64_t frame) {
    if (!mesh || mesh->vertices.empty()) return nullptr;
    auto [it, fresh] = meshes_.try_emplace(mesh.get());
    GpuMesh& g = it->second;
    // The address may belong to a new mesh once the old one is gone: start over then.
    if (!fresh && g.owner.lock() != mesh) {
        // Zeroing these makes Upload send everything; the GL names and the serial are kept and
        // reused for the new mesh.
        g.version = g.topologyVersion = 0;
        g.vertexCount = 0;
    }
    if (fresh) {
        g.serial = nextSerial_++;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        // The vertex array records the index buffer binding and, with each attribute pointer, the
        // vertex buffer bound at that moment, so both are bound before the pointers are set.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        const GLsizei stride = sizeof(GpuVertex);
        glEnableVertexAttribArray(shaders::kPosition);
        glVertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, position)));
        glEnableVertexAttribArray(shaders::kNormal);
        glVertexAttribPointer(shaders::kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(shaders::kUV);
        glVertexAttribPointer(shaders::kUV, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
        glEnableVertexAttribArray(shaders::kColor);
        // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(shaders::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, color)));
        // Per-instance data (model matrix rows, tint) steps once per instance.
        for (GLuint loc = shaders::kModel0; loc <= shaders::kTint; ++loc) glVertexAttribDivisor(loc, 1);
        glBindVertexArray(0);
    }
    // Held weakly, so the cache does not keep a mesh alive.
    g.owner = mesh;
    g.lastUsedFrame = frame;
    if (g.version != mesh->version() || g.topologyVersion != mesh->topologyVersion()) Upload(g, *mesh);
    return &g;
}

// Needs at least one vertex, which Mesh checks. A partial update sends just the dirty range: with
// 100 vertices and 20..30 dirty, 10 vertices go to byte offset 20 * sizeof(GpuVertex).
void GpuResources::Upload(GpuMesh& g, sling::Mesh& m) {
    const size_t n = m.vertices.size();
    size_t first = 0, end = n;
    // A changed vertex count needs a buffer of another size, which glBufferSubData cannot give.
    bool whole = g.vertexCount != n || g.version == 0;
    if (!whole) {
        first = std::min(m.dirtyFirst(), n);
        end = std::min(m.dirtyEnd(), n);
        if (first >= end) {
            // Changed without saying where: send everything.
            first = 0;
            end = n;
        }
    }
    scratch_.resize(end - first);
    // Starts at a real vertex so the origin is not drawn into the box. Partial updates only grow
    // the box: it may become loose but still holds every vertex.
    if (whole) g.localBounds = {m.vertices[0], {}};
    // An attribute array whose length differs from the vertex count is ignored as a whole and
    // defaults are used.
    const bool hasN = m.normals.size() == n, hasUV = m.uv.size() == n, hasC = m.colors.size() == n;
    for (size_t i = first; i < end; ++i) {
        GpuVertex& v = scratch_[i - first];
        const Vector3& p = m.vertices[i];
        g.localBounds.Encapsulate(p);
        v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
        Vector3 nn = hasN ? m.normals[i] : Vector3::up();
        v.normal[0] = nn.x, v.normal[1] = nn.y, v.normal[2] = nn.z;
        Vector2 t = hasUV ? m.uv[i] : Vector2();
        v.uv[0] = t.x, v.uv[1] = t.y;
        Color32 c = hasC ? Color32::From(m.colors[i]) : Color32{};
        v.color[0] = c.r, v.color[1] = c.g, v.color[2] = c.b, v.color[3] = c.a;
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    if (whole) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(GpuVertex)), scratch_.data(),
                     GL_DYNAMIC_DRAW);
        ++stats.meshUploads;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(GpuVertex)),
                        static_cast<GLsizeiptr>((end - first) * sizeof(GpuVertex)), scratch_.data());
        ++stats.partialUploads;
    }
    stats.verticesSent += end - first;
    g.vertexCount = n;

    // A whole upload rebuilds the indices too, since the vertex count decides which triangles are
    // kept.
    if (g.topologyVersion != m.topologyVersion() || whole) {
        std::vector<uint32_t> all;
        g.subMeshes.clear();
        for (const auto& tris : m.subMeshes) {
            uint32_t start = static_cast<uint32_t>(all.size());
            for (size_t i = 0; i + 2 < tris.size(); i += 3)
                // Triangles naming a vertex that does not exist are left out rather than read past the end.
                if (tris[i] < n && tris[i + 1] < n && tris[i + 2] < n)
                    all.insert(all.end(), {tris[i], tris[i + 1], tris[i + 2]});
            // Sub-meshes of 6 and 3 kept indices give {0, 6} and {6, 3}. An empty one still gets
            // an entry, so positions match m.subMeshes.
            g.subMeshes.push_back({start, static_cast<uint32_t>(all.size()) - start});
        }
        // The element buffer binding belongs to the bound vertex array; binding this mesh's own
        // first keeps another's from being changed.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(uint32_t)),
                     all.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
    }
    g.version = m.version();
    g.topologyVersion = m.topologyVersion();
    m.ClearDirty();
}

void GpuResources::Collect(uint64_t frame) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        GpuMesh& g = it->second;
        // A mesh last used in frame 100 is kept through frame 700 and freed at 701. If it is still
        // alive and drawn again, Mesh builds a new copy with a new serial.
        if (g.owner.expired() || frame > g.lastUsedFrame + 600) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sling
