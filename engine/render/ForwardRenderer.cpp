#include "engine/render/ForwardRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shaders.h"
#include "engine/render/SpriteRenderer.h"

namespace sling {

namespace {

/// CPU seconds this thread has used (not wall time: waiting for the GPU costs nothing here).
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

/// Runs one GL draw call and adds its CPU milliseconds to `total`.
template <class Draw>
void Timed(double& total, Draw&& draw) {
    double start = ThreadCpuSeconds();
    draw();
    total += (ThreadCpuSeconds() - start) * 1000.0;
}

// An instance is the model matrix's three top rows (the last is always 0 0 0 1) and, for the
// main passes, the colour as four bytes: 13 words. Fewer attributes are fewer fetches per vertex,
// which matters where vertex work runs on the CPU (software GL).
constexpr size_t kMainRecordFloats = 13;
constexpr size_t kShadowRecordFloats = 12;

const Material& DefaultMaterial() {
    static const Material m = [] {
        Material d;
        d.name = "Default";
        return d;
    }();
    return m;
}

const Material& DefaultSky() {
    static const Material m = [] {
        Material d;
        d.name = "Default Sky";
        d.shader = ShaderKind::Skybox;
        return d;
    }();
    return m;
}

Vector3 Column(const Matrix4x4& m, int c) {
    return {m.m[c * 4 + 0], m.m[c * 4 + 1], m.m[c * 4 + 2]};
}

Bounds Transformed(const Bounds& local, const Matrix4x4& m) {
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e;
    for (int row = 0; row < 3; ++row)
        e[row] = std::fabs(m(row, 0)) * local.extents.x + std::fabs(m(row, 1)) * local.extents.y +
                 std::fabs(m(row, 2)) * local.extents.z;
    return {c, e};
}

bool InFrustum(const Vector4 planes[6], const Bounds& b) {
    for (int i = 0; i < 6; ++i) {
        const Vector4& p = planes[i];
        float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
        float r = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
        if (d < -r) return false;
    }
    return true;
}

Vector3 Linear(Color c) {
    return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)};
}

void SetBlend(bool on, bool additive) {
    if (!on) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

ForwardRenderer::~ForwardRenderer() {
    for (Program* p : {&lit_, &unlit_, &shadow_, &sky_, &streamProgram_, &canvas_})
        if (p->id) glDeleteProgram(p->id);
    GLuint buffers[] = {instanceVbo_, streamVbo_, canvasVbo_, canvasIbo_};
    glDeleteBuffers(4, buffers);
    GLuint vaos[] = {streamVao_, canvasVao_, emptyVao_};
    glDeleteVertexArrays(3, vaos);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    resources_.reset();
}

bool ForwardRenderer::BuildProgram(Program& p, const char* name, const std::string& vs, const std::string& fs,
                                   std::string& error) {
    p.id = gl::BuildProgram(name, vs, fs, error);
    if (!p.id) return false;
    auto loc = [&](const char* u) { return glGetUniformLocation(p.id, u); };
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
    glUseProgram(p.id);
    if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, 1);
    return true;
}

bool ForwardRenderer::Init(std::string& error) {
    if (!BuildProgram(lit_, "lit", shaders::MeshVertex(), shaders::MeshFragment(true), error) ||
        !BuildProgram(unlit_, "unlit", shaders::MeshVertex(), shaders::MeshFragment(false), error) ||
        !BuildProgram(shadow_, "shadow", shaders::ShadowVertex(), shaders::ShadowFragment(), error) ||
        !BuildProgram(sky_, "sky", shaders::SkyVertex(), shaders::SkyFragment(), error) ||
        !BuildProgram(streamProgram_, "stream", shaders::StreamVertex(), shaders::StreamFragment(), error) ||
        !BuildProgram(canvas_, "canvas", shaders::CanvasVertex(), shaders::CanvasFragment(), error))
        return false;
    resources_ = std::make_unique<GpuResources>();
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &canvasVbo_);
    glGenBuffers(1, &canvasIbo_);
    glGenVertexArrays(1, &emptyVao_);

    glGenVertexArrays(1, &streamVao_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    const GLsizei ss = sizeof(StreamVertex);
    glEnableVertexAttribArray(shaders::kPosition);
    glVertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, ss,
                          reinterpret_cast<void*>(offsetof(StreamVertex, position)));
    glEnableVertexAttribArray(shaders::kUV);
    glVertexAttribPointer(shaders::kUV, 2, GL_FLOAT, GL_FALSE, ss,
                          reinterpret_cast<void*>(offsetof(StreamVertex, uv)));
    glEnableVertexAttribArray(shaders::kColor);
    glVertexAttribPointer(shaders::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, ss,
                          reinterpret_cast<void*>(offsetof(StreamVertex, color)));

    glGenVertexArrays(1, &canvasVao_);
    glBindVertexArray(canvasVao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, canvasIbo_);
    const GLsizei cs = sizeof(Vertex2D);
    glEnableVertexAttribArray(shaders::kPosition);
    glVertexAttribPointer(shaders::kPosition, 2, GL_FLOAT, GL_FALSE, cs,
                          reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(shaders::kUV);
    glVertexAttribPointer(shaders::kUV, 2, GL_FLOAT, GL_FALSE, cs,
                          reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(shaders::kColor);
    glVertexAttribPointer(shaders::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, cs,
                          reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);

    std::string glError = gl::TakeError();
    if (!glError.empty()) {
        error = "renderer set-up failed: " + glError;
        return false;
    }
    return true;
}

void ForwardRenderer::SetFrameUniforms(const Program& p) {
    glUseProgram(p.id);
    if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj_.m);
    if (p.cameraPos >= 0) glUniform3f(p.cameraPos, cameraPos_.x, cameraPos_.y, cameraPos_.z);
    if (p.fog >= 0) {
        float mode = RenderSettings::fog ? static_cast<float>(RenderSettings::fogMode) + 1.0f : 0.0f;
        glUniform4f(p.fog, mode, RenderSettings::fogDensity, RenderSettings::fogStartDistance,
                    RenderSettings::fogEndDistance);
    }
    if (p.fogColor >= 0)
        glUniform3f(p.fogColor, RenderSettings::fogColor.r, RenderSettings::fogColor.g,
                    RenderSettings::fogColor.b);
    if (p.sunDir >= 0) glUniform3f(p.sunDir, sunDir_.x, sunDir_.y, sunDir_.z);
    if (p.sunColor >= 0) {
        Vector3 c = Linear(sunColor_);
        glUniform3f(p.sunColor, c.x, c.y, c.z);
    }
    if (p.ambientSky >= 0) {
        Vector3 a = Linear(RenderSettings::ambientSkyColor) * RenderSettings::ambientIntensity;
        glUniform3f(p.ambientSky, a.x, a.y, a.z);
    }
    if (p.ambientGround >= 0) {
        Vector3 a = Linear(RenderSettings::ambientGroundColor) * RenderSettings::ambientIntensity;
        glUniform3f(p.ambientGround, a.x, a.y, a.z);
    }
    if (p.zenith >= 0 && p.id != sky_.id) {
        const Material& sky = RenderSettings::skybox ? *RenderSettings::skybox : DefaultSky();
        Vector3 z = Linear(sky.skyZenith), hz = Linear(sky.skyHorizon), g = Linear(sky.skyGround);
        glUniform3f(p.zenith, z.x, z.y, z.z);
        glUniform3f(p.horizon, hz.x, hz.y, hz.z);
        glUniform3f(p.ground, g.x, g.y, g.z);
    }
    if (p.shadowMatrix >= 0) glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, shadowMatrix_.m);
    if (p.shadow >= 0)
        glUniform4f(p.shadow, shadowStrength_, shadowTexel_, shadowNormalOffset_, shadowsOn_ ? 1.0f : 0.0f);
}

uint16_t ForwardRenderer::MaterialLook(const Material& m) {
    if (auto it = lookOf_.find(&m); it != lookOf_.end()) return it->second;
    auto same = [&](const Material& o) {
        return o.shader == m.shader && o.mainTexture == m.mainTexture &&
               o.mainTextureScale == m.mainTextureScale && o.mainTextureOffset == m.mainTextureOffset &&
               o.smoothness == m.smoothness && o.metallic == m.metallic && o.emission == m.emission;
    };
    uint16_t id = 0;
    while (id < looks_.size() && !same(*looks_[id].material)) ++id;
    if (id == looks_.size()) looks_.push_back({&m});
    lookOf_[&m] = id;
    return id;
}

void ForwardRenderer::Render(Camera* camera, float alpha, int width, int height, GLuint fbo,
                             const Canvas2D* canvas) {
    ++frame_;
    stats_ = {};
    const double started = ThreadCpuSeconds();
    resources_->stats = {};
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    if (camera) {
        // The camera's pose, blended like everything else, without its scale.
        Matrix4x4 m = camera->transform()->RenderMatrix(alpha);
        cameraRight_ = Column(m, 0).normalized();
        cameraUp_ = Column(m, 1).normalized();
        cameraForward_ = Column(m, 2).normalized();
        cameraPos_ = Column(m, 3);
        view_ = Matrix4x4::identity();
        const Vector3 axes[3] = {cameraRight_, cameraUp_, cameraForward_};
        for (int r = 0; r < 3; ++r) {
            view_(r, 0) = axes[r].x;
            view_(r, 1) = axes[r].y;
            view_(r, 2) = axes[r].z;
            view_(r, 3) = -Vector3::Dot(axes[r], cameraPos_);
        }
        proj_ = camera->projectionMatrix();
        viewProj_ = proj_ * view_;
        // View planes from the combined matrix (each: a·x + b·y + c·z + d >= 0 inside).
        auto row = [&](int r) {
            return Vector4(viewProj_(r, 0), viewProj_(r, 1), viewProj_(r, 2), viewProj_(r, 3));
        };
        Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        auto add = [](Vector4 a, Vector4 b, float s) {
            return Vector4(a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w);
        };
        planes_[0] = add(r3, r0, 1);
        planes_[1] = add(r3, r0, -1);
        planes_[2] = add(r3, r1, 1);
        planes_[3] = add(r3, r1, -1);
        planes_[4] = add(r3, r2, 1);
        planes_[5] = add(r3, r2, -1);

        Light* sun = Light::sun();
        sunDir_ = sun ? (-sun->transform()->forward()).normalized() : Vector3(0.3f, 0.8f, -0.5f).normalized();
        sunColor_ = sun ? sun->color * sun->intensity : Color(0, 0, 0, 1);
        shadowsOn_ = sun && sun->shadows != LightShadows::None && sun->shadowStrength > 0.0f;
        if (shadowsOn_) BuildShadowView(*camera, alpha);
    }

    // Clear.
    CameraClearFlags flags = camera ? camera->clearFlags : CameraClearFlags::SolidColor;
    Color bg = camera ? camera->backgroundColor : Color::black();
    if (flags == CameraClearFlags::Skybox) bg = RenderSettings::fog ? RenderSettings::fogColor : bg;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    GLbitfield clear = GL_DEPTH_BUFFER_BIT;
    if (flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor)
        clear |= GL_COLOR_BUFFER_BIT;
    if (flags == CameraClearFlags::Nothing) clear = 0;
    if (clear) glClear(clear);

    if (camera) {
        CollectMeshes(alpha);
        CollectStreams(alpha);
        UploadInstances();
        if (shadowsOn_) {
            DrawShadowPass();
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glViewport(0, 0, width, height);
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // clockwise front faces, as the left-handed world winds them
        SetBlend(false, false);
        DrawOpaque();
        if (flags == CameraClearFlags::Skybox) DrawSky();
        DrawTransparent();
    }
    if (canvas) DrawCanvas(*canvas, width, height);
    glBindVertexArray(0);
    stats_.uploads = resources_->stats;
    stats_.renderCpuMs = (ThreadCpuSeconds() - started) * 1000.0;
    if (frame_ % 300 == 0) resources_->Collect(frame_);
}

void ForwardRenderer::BuildShadowView(const Camera& camera, float /*alpha*/) {
    Light* sun = Light::sun();
    // A sphere around the part of the view nearest the camera, up to the light's shadow distance.
    float n = Mathf::Max(camera.nearClipPlane, 0.01f);
    float f = Mathf::Clamp(sun->shadowDistance, n + 1.0f, Mathf::Max(camera.farClipPlane, n + 1.0f));
    float tanY = camera.orthographic ? 0.0f : std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f);
    float tanX = tanY * camera.aspect();
    float mid = (n + f) * 0.5f;
    Vector3 centre = cameraPos_ + cameraForward_ * mid;
    float radius = 0.0f;
    for (float d : {n, f})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                Vector3 corner = cameraPos_ + cameraForward_ * d + cameraRight_ * (sx * tanX * d) +
                                 cameraUp_ * (sy * tanY * d);
                radius = Mathf::Max(radius, Vector3::Distance(corner, centre));
            }
    if (camera.orthographic) radius = Mathf::Max(radius, camera.orthographicSize * camera.aspect() * 1.5f);
    radius = std::ceil(radius);

    // Light space: looking along the sunlight. The centre snaps to whole texels so the map does
    // not shimmer as the camera moves.
    Quaternion rot =
        Quaternion::LookRotation(-sunDir_, std::fabs(sunDir_.y) > 0.99f ? Vector3::forward() : Vector3::up());
    Matrix4x4 toLight = Matrix4x4::Rotate(Quaternion::Inverse(rot));
    Vector3 c = toLight.MultiplyPoint3x4(centre);
    float texel = 2.0f * radius / shadowMapSize;
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    lightView_ = Matrix4x4::Translate(-c) * toLight;
    // Casters up to 150 m towards the sun still throw their shadows into the sphere.
    shadowExtent_ = radius;
    shadowDepthNear_ = -radius - 150.0f;
    shadowDepthFar_ = radius;
    Matrix4x4 lightProj =
        Matrix4x4::Ortho(-radius, radius, -radius, radius, shadowDepthNear_, shadowDepthFar_);
    lightViewProj_ = lightProj * lightView_;
    Matrix4x4 bias = Matrix4x4::identity();
    bias(0, 0) = bias(1, 1) = bias(2, 2) = 0.5f;
    bias(0, 3) = bias(1, 3) = bias(2, 3) = 0.5f;
    shadowMatrix_ = bias * lightViewProj_;
    shadowStrength_ = Mathf::Clamp01(sun->shadowStrength);
    shadowTexel_ = 1.0f / shadowMapSize;
    shadowNormalOffset_ = Mathf::Max(sun->shadowBias, texel * 1.5f);
    shadowTexel_ *= sun->shadows == LightShadows::Hard ? 0.5f : 1.0f;
}

void ForwardRenderer::CollectMeshes(float alpha) {
    RenderWorld& world = RenderWorld::Get();
    instances_.clear();
    opaque_.clear();
    casters_.clear();
    transparent_.clear();
    looks_.clear();
    lookOf_.clear();

    auto consider = [&](Renderer* r, const std::shared_ptr<Mesh>& mesh) {
        if (!r->enabled() || !mesh) return;
        GpuMesh* g = resources_->Mesh(mesh, frame_);
        if (!g || g->subMeshes.empty()) return;
        Matrix4x4 m = r->transform()->RenderMatrix(alpha);
        Bounds wb = Transformed(g->localBounds, m);
        bool visible = InFrustum(planes_, wb);
        bool caster = false;
        if (shadowsOn_ && r->castShadows) {
            Bounds lb = Transformed(wb, lightView_);
            // Inside the cylinder around the shadow sphere along the light (the map's inscribed
            // circle: receivers outside it get no shadow), and not behind the receivers.
            float dx = Mathf::Max(std::fabs(lb.center.x) - lb.extents.x, 0.0f);
            float dy = Mathf::Max(std::fabs(lb.center.y) - lb.extents.y, 0.0f);
            caster = dx * dx + dy * dy < shadowExtent_ * shadowExtent_ &&
                     lb.center.z + lb.extents.z > shadowDepthNear_ &&
                     lb.center.z - lb.extents.z < shadowDepthFar_;
        }
        if (!visible && !caster) return;
        stats_.visibleMeshes += visible;
        stats_.shadowCasters += caster;
        uint32_t index = static_cast<uint32_t>(instances_.size());
        Instance inst;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) inst.rows[row * 4 + col] = m(row, col);
        instances_.push_back(inst);
        float dist = Vector3::Distance(wb.center, cameraPos_);
        const auto& mats = r->sharedMaterials;
        for (uint32_t s = 0; s < g->subMeshes.size(); ++s) {
            if (g->subMeshes[s].second == 0) continue;
            const Material* mat = mats.empty() ? nullptr : mats[std::min<size_t>(s, mats.size() - 1)].get();
            if (!mat) mat = &DefaultMaterial();
            DrawItem item{0, g, s, index, mat, dist, r->sortingOrder};
            if (visible) {
                if (mat->isTransparent()) {
                    TransparentItem t;
                    t.sortingOrder = r->sortingOrder;
                    t.distance = dist;
                    t.isMesh = true;
                    t.mesh = item;
                    t.mesh.key = r->receiveShadows ? 1 : 0;
                    transparent_.push_back(t);
                } else {
                    uint64_t look = MaterialLook(*mat);
                    item.key = (look << 48) | (uint64_t(r->receiveShadows ? 1 : 0) << 47) |
                               (uint64_t(g->serial & 0x7FFFFFFF) << 16) | (s & 0xFFFF);
                    opaque_.push_back(item);
                }
            }
            if (caster && !mat->isTransparent()) {
                item.key = (uint64_t(g->serial) << 16) | (s & 0xFFFF);
                casters_.push_back(item);
            }
        }
    };
    for (MeshRenderer* r : world.meshes) {
        MeshFilter* f = r->filter();
        if (f) consider(r, f->sharedMesh);
    }
    for (SkinnedMeshRenderer* r : world.skinned) consider(r, r->sharedMesh);

    auto byKey = [](const DrawItem& x, const DrawItem& y) { return x.key < y.key; };
    std::sort(opaque_.begin(), opaque_.end(), byKey);
    std::sort(casters_.begin(), casters_.end(), byKey);
}

void ForwardRenderer::AddQuad(const Vector3 c[4], const Vector2 uv[4], Color32 color) {
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) {
        StreamVertex v;
        v.position[0] = c[i].x, v.position[1] = c[i].y, v.position[2] = c[i].z;
        v.uv[0] = uv[i].x, v.uv[1] = uv[i].y;
        v.color[0] = color.r, v.color[1] = color.g, v.color[2] = color.b, v.color[3] = color.a;
        stream_.push_back(v);
    }
}

void ForwardRenderer::CollectStreams(float alpha) {
    RenderWorld& world = RenderWorld::Get();
    stream_.clear();
    auto begin = [&](int order, float dist, const Texture2D* tex, bool additive) {
        TransparentItem t;
        t.sortingOrder = order;
        t.distance = dist;
        t.isMesh = false;
        t.first = static_cast<uint32_t>(stream_.size());
        t.texture = tex;
        t.additive = additive;
        return t;
    };
    auto finish = [&](TransparentItem& t) {
        t.count = static_cast<uint32_t>(stream_.size()) - t.first;
        if (t.count) transparent_.push_back(t);
    };

    // Lines: a ribbon through the points, turned at each point to face the camera.
    for (LineRenderer* l : world.lines) {
        if (!l->enabled() || l->positions.size() < 2) continue;
        std::vector<Vector3> pts = l->WorldPoints();
        Bounds b{pts[0], {}};
        for (const Vector3& p : pts) b.Encapsulate(p);
        if (!InFrustum(planes_, b)) continue;
        const Material* mat = l->sharedMaterial() ? l->sharedMaterial().get() : nullptr;
        Color tint = mat ? mat->color : Color::white();
        TransparentItem t =
            begin(l->sortingOrder, Vector3::Distance(b.center, cameraPos_),
                  mat ? mat->mainTexture.get() : nullptr, mat && mat->shader == ShaderKind::Additive);
        float total = 0;
        std::vector<float> along{0};
        for (size_t i = 1; i < pts.size(); ++i)
            along.push_back(total += Vector3::Distance(pts[i], pts[i - 1]));
        auto side = [&](size_t i) {
            Vector3 tangent = (pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0]).normalized();
            Vector3 s = Vector3::Cross(tangent, pts[i] - cameraPos_).normalized();
            float k = total > 0 ? along[i] / total : 0;
            return s * (Mathf::Lerp(l->startWidth, l->endWidth, k) * 0.5f);
        };
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            float k0 = total > 0 ? along[i] / total : 0, k1 = total > 0 ? along[i + 1] / total : 1;
            Vector3 s0 = side(i), s1 = side(i + 1);
            Vector3 c[4] = {pts[i] - s0, pts[i] + s0, pts[i + 1] + s1, pts[i + 1] - s1};
            Vector2 uv[4] = {{k0, 0}, {k0, 1}, {k1, 1}, {k1, 0}};
            Color c0 = Color::Lerp(l->startColor, l->endColor, k0) * tint,
                  c1 = Color::Lerp(l->startColor, l->endColor, k1) * tint;
            // Two halves so the colour runs along the line.
            size_t at = stream_.size();
            AddQuad(c, uv, Color32::From(c0));
            Color32 e = Color32::From(c1);
            for (size_t v : {at + 2, at + 4, at + 5}) {
                stream_[v].color[0] = e.r, stream_[v].color[1] = e.g, stream_[v].color[2] = e.b,
                stream_[v].color[3] = e.a;
            }
        }
        finish(t);
    }

    // Sprites.
    for (SpriteRenderer* s : world.sprites) {
        if (!s->enabled() || !s->sprite) continue;
        Vector3 c[4];
        s->WorldCorners(c, alpha);
        Bounds b{c[0], {}};
        for (const Vector3& p : c) b.Encapsulate(p);
        if (!InFrustum(planes_, b)) continue;
        Rect uvr = s->sprite->uvRect();
        float u0 = uvr.xMin(), u1 = uvr.xMax(), v0 = uvr.yMin(), v1 = uvr.yMax();
        if (s->flipX) std::swap(u0, u1);
        if (s->flipY) std::swap(v0, v1);
        Vector2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
        const Material* mat = s->sharedMaterial().get();
        Color tint = s->color * (mat ? mat->color : Color::white());
        TransparentItem t = begin(s->sortingOrder, Vector3::Distance(b.center, cameraPos_),
                                  s->sprite->texture.get(), mat && mat->shader == ShaderKind::Additive);
        AddQuad(c, uv, Color32::From(tint));
        // Sprites show from both sides: the back face too.
        Vector3 back[4] = {c[3], c[2], c[1], c[0]};
        Vector2 backUV[4] = {uv[3], uv[2], uv[1], uv[0]};
        AddQuad(back, backUV, Color32::From(tint));
        finish(t);
    }

    // Particles: billboards facing the camera.
    for (ParticleSystem* ps : world.particles) {
        if (ps->particles().empty()) continue;
        const ParticleSettings& look = ps->look();
        bool local = look.simulationSpace == ParticleSpace::Local;
        Matrix4x4 toWorld = local ? ps->transform()->RenderMatrix(alpha) : Matrix4x4::identity();
        Vector3 centre = local ? Column(toWorld, 3) : ps->particles()[0].position;
        const Texture2D* tex = look.texture ? look.texture.get() : resources_->particleDot();
        TransparentItem t = begin(0, Vector3::Distance(centre, cameraPos_), tex, look.additive);
        std::vector<std::pair<float, const ParticleSystem::Particle*>> order;
        order.reserve(ps->particles().size());
        for (const auto& p : ps->particles()) {
            Vector3 w = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
            order.push_back({Vector3::Dot(w - cameraPos_, cameraForward_), &p});
        }
        // Blended particles draw far to near; glows add up in any order.
        if (!look.additive)
            std::sort(order.begin(), order.end(),
                      [](const auto& x, const auto& y) { return x.first > y.first; });
        for (const auto& [depth, pp] : order) {
            const auto& p = *pp;
            if (depth < 0) continue;
            float k = Mathf::Clamp01(p.age / p.lifetime);
            float half = p.size * Mathf::Lerp(1.0f, look.endSize, k) * 0.5f;
            Color col = p.color * Color::Lerp(Color::white(), look.endColor, k);
            Vector3 w = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
            float ang = p.rotation * Mathf::Deg2Rad;
            Vector3 r = (cameraRight_ * std::cos(ang) + cameraUp_ * std::sin(ang)) * half;
            Vector3 u = (cameraUp_ * std::cos(ang) - cameraRight_ * std::sin(ang)) * half;
            Vector3 c[4] = {w - r - u, w - r + u, w + r + u, w + r - u};
            Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            AddQuad(c, uv, Color32::From(col));
        }
        finish(t);
    }

    stats_.transparentItems = static_cast<int>(transparent_.size());
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const TransparentItem& x, const TransparentItem& y) {
                         if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
                         return x.distance > y.distance;
                     });
}

void ForwardRenderer::UploadInstances() {
    staging_.clear();
    staging_.reserve((opaque_.size() + transparent_.size()) * kMainRecordFloats +
                     casters_.size() * kShadowRecordFloats);
    opaqueOffsets_.clear();
    auto writeMain = [&](const DrawItem& d) {
        size_t at = staging_.size();
        const Instance& inst = instances_[d.instance];
        staging_.insert(staging_.end(), inst.rows, inst.rows + 12);
        Color32 c = Color32::From(d.material->color);
        float packed;
        static_assert(sizeof(packed) == sizeof(c));
        std::memcpy(&packed, &c, sizeof(c));
        staging_.push_back(packed);
        return at * sizeof(float);
    };
    for (const DrawItem& d : opaque_) opaqueOffsets_.push_back(writeMain(d));
    for (TransparentItem& t : transparent_)
        if (t.isMesh) t.first = static_cast<uint32_t>(writeMain(t.mesh));
    shadowInstanceOffset_ = staging_.size() * sizeof(float);
    for (const DrawItem& d : casters_) {
        const Instance& inst = instances_[d.instance];
        staging_.insert(staging_.end(), inst.rows, inst.rows + 12);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(float)), staging_.data(),
                 GL_STREAM_DRAW);
    if (!stream_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream_.size() * sizeof(StreamVertex)),
                     stream_.data(), GL_STREAM_DRAW);
    }
}

void ForwardRenderer::BindInstances(const GpuMesh& mesh, size_t offset, bool full) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride =
        static_cast<GLsizei>((full ? kMainRecordFloats : kShadowRecordFloats) * sizeof(float));
    for (GLuint row = 0; row < 3; ++row) {
        glEnableVertexAttribArray(shaders::kModel0 + row);
        glVertexAttribPointer(shaders::kModel0 + row, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset + row * 4 * sizeof(float)));
    }
    if (full) {
        glEnableVertexAttribArray(shaders::kTint);
        glVertexAttribPointer(shaders::kTint, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offset + 12 * sizeof(float)));
    } else {
        glDisableVertexAttribArray(shaders::kTint);
    }
}

void ForwardRenderer::DrawShadowPass() {
    if (shadowTexSize_ != shadowMapSize) {
        if (!shadowTex_) glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        shadowTexSize_ = shadowMapSize;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Only the faces turned away from the sun go into the map: half the triangles, and the lit
    // surfaces cannot shadow themselves. An open shape (the ground plane) casts nothing, as it should.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    SetBlend(false, false);
    glUseProgram(shadow_.id);
    glUniformMatrix4fv(shadow_.viewProj, 1, GL_FALSE, lightViewProj_.m);
    for (size_t i = 0; i < casters_.size();) {
        size_t j = i + 1;
        while (j < casters_.size() && casters_[j].key == casters_[i].key) ++j;
        const DrawItem& d = casters_[i];
        BindInstances(*d.mesh, shadowInstanceOffset_ + i * kShadowRecordFloats * sizeof(float), false);
        const auto& range = d.mesh->subMeshes[d.subMesh];
        Timed(stats_.drawCallCpuMs, [&] {
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.second), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(size_t(range.first) * sizeof(uint32_t)),
                                    static_cast<GLsizei>(j - i));
        });
        ++stats_.shadowDrawCalls;
        ++stats_.drawCalls;
        i = j;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
}

void ForwardRenderer::ApplyMaterial(const Program& p, const Material& m, bool receiveShadows) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resources_->Texture(m.mainTexture.get()));
    if (p.uvTransform >= 0)
        glUniform4f(p.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                    m.mainTextureOffset.y);
    if (p.emission >= 0) glUniform3f(p.emission, m.emission.r, m.emission.g, m.emission.b);
    if (p.surface >= 0) glUniform2f(p.surface, Mathf::Clamp01(m.smoothness), Mathf::Clamp01(m.metallic));
    if (p.receiveShadows >= 0) glUniform1f(p.receiveShadows, receiveShadows ? 1.0f : 0.0f);
}

void ForwardRenderer::DrawOpaque() {
    SetFrameUniforms(lit_);
    if (shadowsOn_) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
    }
    SetFrameUniforms(unlit_);
    const Program* current = nullptr;
    uint64_t lastLook = ~0ull;
    for (size_t i = 0; i < opaque_.size();) {
        size_t j = i + 1;
        while (j < opaque_.size() && opaque_[j].key == opaque_[i].key) ++j;
        const DrawItem& d = opaque_[i];
        const Material& m = *d.material;
        const Program* p = m.shader == ShaderKind::Lit ? &lit_ : &unlit_;
        if (p != current) {
            glUseProgram(p->id);
            current = p;
            lastLook = ~0ull;
        }
        uint64_t look = d.key >> 47;
        if (look != lastLook) {
            ApplyMaterial(*p, m, (d.key >> 47) & 1);
            lastLook = look;
        }
        BindInstances(*d.mesh, opaqueOffsets_[i], true);
        const auto& range = d.mesh->subMeshes[d.subMesh];
        Timed(stats_.drawCallCpuMs, [&] {
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.second), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(size_t(range.first) * sizeof(uint32_t)),
                                    static_cast<GLsizei>(j - i));
        });
        ++stats_.drawCalls;
        stats_.instances += static_cast<int>(j - i);
        i = j;
    }
}

void ForwardRenderer::DrawSky() {
    const Material& m = RenderSettings::skybox ? *RenderSettings::skybox : DefaultSky();
    glUseProgram(sky_.id);
    Matrix4x4 inv = viewProj_.inverse();
    glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, inv.m);
    glUniform3f(sky_.cameraPos, cameraPos_.x, cameraPos_.y, cameraPos_.z);
    glUniform3f(sky_.zenith, m.skyZenith.r, m.skyZenith.g, m.skyZenith.b);
    glUniform3f(sky_.horizon, m.skyHorizon.r, m.skyHorizon.g, m.skyHorizon.b);
    glUniform3f(sky_.ground, m.skyGround.r, m.skyGround.g, m.skyGround.b);
    glUniform1f(sky_.exponent, Mathf::Max(0.05f, m.skyExponent));
    glUniform3f(sky_.sunDir, sunDir_.x, sunDir_.y, sunDir_.z);
    glUniform3f(sky_.sunColor, m.sunColor.r, m.sunColor.g, m.sunColor.b);
    glUniform2f(sky_.sun, m.sunSize, m.sunGlow);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    Timed(stats_.drawCallCpuMs, [&] { glDrawArrays(GL_TRIANGLES, 0, 3); });
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void ForwardRenderer::DrawTransparent() {
    if (transparent_.empty()) return;
    glDepthMask(GL_FALSE);
    SetFrameUniforms(streamProgram_);
    SetFrameUniforms(lit_);
    SetFrameUniforms(unlit_);
    for (const TransparentItem& t : transparent_) {
        if (t.isMesh) {
            const Material& m = *t.mesh.material;
            const Program& p = m.shader == ShaderKind::Transparent ? lit_ : unlit_;
            glUseProgram(p.id);
            SetBlend(true, m.shader == ShaderKind::Additive);
            glEnable(GL_CULL_FACE);
            ApplyMaterial(p, m, t.mesh.key & 1);
            BindInstances(*t.mesh.mesh, t.first, true);
            const auto& range = t.mesh.mesh->subMeshes[t.mesh.subMesh];
            Timed(stats_.drawCallCpuMs, [&] {
                glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.second), GL_UNSIGNED_INT,
                                        reinterpret_cast<void*>(size_t(range.first) * sizeof(uint32_t)), 1);
            });
        } else {
            glUseProgram(streamProgram_.id);
            SetBlend(true, t.additive);
            glDisable(GL_CULL_FACE);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, resources_->Texture(t.texture));
            glUniform1f(streamProgram_.additive, t.additive ? 1.0f : 0.0f);
            glBindVertexArray(streamVao_);
            Timed(stats_.drawCallCpuMs, [&] {
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(t.first), static_cast<GLsizei>(t.count));
            });
        }
        ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    SetBlend(false, false);
}

void ForwardRenderer::DrawCanvas(const Canvas2D& canvas, int width, int height) {
    if (canvas.batches().empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(canvas_.id);
    glUniform2f(canvas_.screen, static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(canvasVao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvas.vertices().size() * sizeof(Vertex2D)),
                 canvas.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvas.indices().size() * sizeof(uint32_t)),
                 canvas.indices().data(), GL_STREAM_DRAW);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    for (uint32_t bi : canvas.DrawOrder()) {
        const Canvas2D::Batch& b = canvas.batches()[bi];
        if (b.indexCount == 0) continue;
        SetBlend(true, b.blend == Blend2D::Additive);
        int x0 = static_cast<int>(std::floor(b.clip.xMin())),
            y0 = static_cast<int>(std::floor(b.clip.yMin()));
        int x1 = static_cast<int>(std::ceil(b.clip.xMax())), y1 = static_cast<int>(std::ceil(b.clip.yMax()));
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        glBindTexture(GL_TEXTURE_2D, resources_->Texture(b.texture));
        Timed(stats_.drawCallCpuMs, [&] {
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t(b.firstIndex) * sizeof(uint32_t)));
        });
        ++stats_.drawCalls;
        ++stats_.canvasBatches;
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    SetBlend(false, false);
}

}  // namespace sling
