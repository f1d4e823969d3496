/*
 * Turns the scene seen by one camera into a DrawList and passes it to the GL layer when one is set
 * up. Render calls Collect, which derives the view and shadow projection, culls meshes, streams
 * lines, sprites and particles, then writes instance records and canvas draws. The order matters:
 * culling needs the matrices from CollectView, the transparent sort in CollectStreams must already
 * see the meshes, and CollectInstances writes records in sorted order. The steps share list_ and
 * scratch arrays refilled for each frame, so a returned list is good only until the next Collect.
 */
#include "engine/render/ForwardRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GlSubmit.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"

namespace sling {

namespace {

// Stands in for a missing material. It is a function-local static, so its address stays the same
// and can be kept in draw lists and look tables.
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

// Elements are stored column by column, so column 3 is the translation and columns 0 to 2 are the
// local axes with their scale.
Vector3 Column(const Matrix4x4& m, int c) {
    return {m.m[c * 4 + 0], m.m[c * 4 + 1], m.m[c * 4 + 2]};
}

// Gives the axis-aligned box around a transformed box. Absolute values keep rotated extents from
// cancelling: extents (1, 1, 0) turned 45° about z become about 1.41 in x and y. The result may be
// larger than the shape but never cuts it, which is what culling needs.
Bounds Transformed(const Bounds& local, const Matrix4x4& m) {
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e;
    for (int row = 0; row < 3; ++row)
        e[row] = std::fabs(m(row, 0)) * local.extents.x + std::fabs(m(row, 1)) * local.extents.y +
                 std::fabs(m(row, 2)) * local.extents.z;
    return {c, e};
}

// Approximates the sRGB to linear conversion with a 2.2 power; 0.5 becomes about 0.22. Alpha is
// dropped.
Vector3 Linear(Color c) {
    return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)};
}

/// The soft round dot of particles without a texture: bright centre, smooth fall-off to nothing
/// at the rim.
std::shared_ptr<Texture2D> MakeParticleDot() {
    const int n = 64;
    auto dot = std::make_shared<Texture2D>(n, n, Color::clear());
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres mapped to -1..1, so the dot is symmetric: x = 0 gives -0.984 and x =
            // 63 gives 0.984.
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            // A smoothstep of the distance from the rim: halfway out alpha is 0.5, at three
            // quarters about 0.16. Its slope is zero at both ends, so neither the centre nor the
            // rim shows an edge.
            dot->SetPixel(x, y, Color(1, 1, 1, a * a * (3 - 2 * a)));
        }
    dot->Apply();
    return dot;
}

}  // namespace

ForwardRenderer::ForwardRenderer() : particleDot_(MakeParticleDot()) {}

// The mesh buffers are released through submit_, so this must happen before it is reset. Without a
// successful Init there is no submit layer and this step is skipped.
ForwardRenderer::~ForwardRenderer() {
    if (submit_) {
        std::vector<MeshGpuNames> all;
        meshes_.ReleaseAll(all);
        submit_->ReleaseMeshes(all);
        submit_.reset();
    }
}

// submit_ is set only after Init succeeds. On failure it keeps its former value, and a renderer
// without one can still Collect.
bool ForwardRenderer::Init(std::string& error) {
    auto submit = std::make_unique<GlSubmit>();
    if (!submit->Init(error)) return false;
    submit_ = std::move(submit);
    return true;
}

// Gives materials that differ only in colour the same small number, so their instances can share a
// batch while the colour travels in each record. The first material with a look represents it in
// looks_; lookOf_ remembers the answer by address. Both tables are emptied in CollectMeshes, since
// a material may change or go away between frames.
uint16_t ForwardRenderer::MaterialLook(const Material& m) {
    if (auto it = lookOf_.find(&m); it != lookOf_.end()) return it->second;
    auto same = [&](const Material& o) {
        return o.shader == m.shader && o.mainTexture == m.mainTexture &&
               o.mainTextureScale == m.mainTextureScale && o.mainTextureOffset == m.mainTextureOffset &&
               o.smoothness == m.smoothness && o.metallic == m.metallic && o.emission == m.emission;
    };
    uint16_t id = 0;
    while (id < looks_.size() && !same(*looks_[id])) ++id;
    if (id == looks_.size()) looks_.push_back(&m);
    lookOf_[&m] = id;
    return id;
}

void ForwardRenderer::Render(Camera* camera, float alpha, int width, int height, uint32_t fbo,
                             const Canvas2D* canvas) {
    // Measures CPU time of this thread, so time spent waiting is not counted. The result is stored
    // last because Collect resets stats_.
    const double started = ThreadCpuSeconds();
    Collect(camera, alpha, width, height, canvas);
    if (submit_) submit_->Submit(list_, fbo, stats_);
    stats_.renderCpuMs = (ThreadCpuSeconds() - started) * 1000.0;
}

const DrawList& ForwardRenderer::Collect(Camera* camera, float alpha, int width, int height,
                                         const Canvas2D* canvas) {
    ++frame_;
    stats_ = {};
    meshes_.stats = {};
    // Clear leaves list_.view as it was, which is why the view is reset separately below.
    list_.Clear();
    // Copies of meshes that are gone are let go every few seconds (at the turn of the frame).
    if (frame_ > 1 && (frame_ - 1) % 300 == 0) meshes_.Collect(frame_ - 1, list_.releasedMeshes);

    FrameView& v = list_.view;
    v = FrameView{};
    v.width = width;
    v.height = height;
    v.shadowMapSize = shadowMapSize;
    if (camera) CollectView(*camera, alpha);

    // Clear.
    CameraClearFlags flags = camera ? camera->clearFlags : CameraClearFlags::SolidColor;
    Color bg = camera ? camera->backgroundColor : Color::black();
    // With fog on, the background takes the fog colour in place of the camera's own.
    if (flags == CameraClearFlags::Skybox) bg = RenderSettings::fog ? RenderSettings::fogColor : bg;
    v.background = bg;
    v.clearDepth = flags != CameraClearFlags::Nothing;
    v.clearColor = flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor;
    v.drawSky = camera && flags == CameraClearFlags::Skybox;

    // Without a camera no scene is collected, but the canvas still draws, over black.
    if (camera) {
        CollectMeshes(alpha);
        CollectStreams(alpha);
        CollectInstances();
    }
    if (canvas) CollectCanvas(*canvas);
    // Copied after collecting, since the mesh cache updates its counters while CollectMeshes asks
    // it for slots.
    stats_.uploads = meshes_.stats;
    return list_;
}

void ForwardRenderer::CollectView(Camera& camera, float alpha) {
    FrameView& v = list_.view;
    v.hasCamera = true;
    // The camera's pose, blended like everything else, without its scale.
    Matrix4x4 m = camera.transform()->RenderMatrix(alpha);
    // Normalizing removes the object's scale, which would otherwise stretch the view.
    cameraRight_ = Column(m, 0).normalized();
    cameraUp_ = Column(m, 1).normalized();
    cameraForward_ = Column(m, 2).normalized();
    cameraPos_ = Column(m, 3);
    view_ = Matrix4x4::identity();
    const Vector3 axes[3] = {cameraRight_, cameraUp_, cameraForward_};
    // The inverse of a rotation and translation: the axes become rows, and the last column moves
    // the camera to the origin. For a camera at (0, 0, -10) facing +z, row 2 ends in 10, so the
    // world origin lies 10 in front.
    for (int r = 0; r < 3; ++r) {
        view_(r, 0) = axes[r].x;
        view_(r, 1) = axes[r].y;
        view_(r, 2) = axes[r].z;
        view_(r, 3) = -Vector3::Dot(axes[r], cameraPos_);
    }
    proj_ = camera.projectionMatrix();
    v.viewProj = proj_ * view_;
    v.cameraPos = cameraPos_;
    frustum_ = Frustum::FromMatrix(v.viewProj);

    Light* sun = Light::sun();
    // Directions point towards the sun, hence the negated forward. Without a sun a fixed direction
    // keeps the vector valid while the light itself is black.
    v.sunDir = sun ? (-sun->transform()->forward()).normalized() : Vector3(0.3f, 0.8f, -0.5f).normalized();
    // The intensity is multiplied in before the curve here, whereas the ambient intensity below is
    // applied after it.
    v.sunLight = Linear(sun ? sun->color * sun->intensity : Color(0, 0, 0, 1));
    v.ambientSky = Linear(RenderSettings::ambientSkyColor) * RenderSettings::ambientIntensity;
    v.ambientGround = Linear(RenderSettings::ambientGroundColor) * RenderSettings::ambientIntensity;
    // Shifts the mode by one so that 0 can mean no fog.
    v.fog[0] = RenderSettings::fog ? static_cast<float>(RenderSettings::fogMode) + 1.0f : 0.0f;
    v.fog[1] = RenderSettings::fogDensity;
    v.fog[2] = RenderSettings::fogStartDistance;
    v.fog[3] = RenderSettings::fogEndDistance;
    v.fogColor = RenderSettings::fogColor;
    const Material& sky = RenderSettings::skybox ? *RenderSettings::skybox : DefaultSky();
    v.sky = &sky;
    v.reflectZenith = Linear(sky.skyZenith);
    v.reflectHorizon = Linear(sky.skyHorizon);
    v.reflectGround = Linear(sky.skyGround);
    v.shadows = sun && sun->shadows != LightShadows::None && sun->shadowStrength > 0.0f;
    if (v.shadows) CollectShadowView(camera);
}

// Fits the shadow map to a sphere around the near part of the view. A sphere's size does not
// depend on where the camera looks, which keeps the texel size steady as it turns. Needs the
// camera axes, position and sun direction already set by CollectView.
void ForwardRenderer::CollectShadowView(const Camera& camera) {
    FrameView& v = list_.view;
    Light* sun = Light::sun();
    // A sphere around the part of the view nearest the camera, up to the light's shadow distance.
    float n = Mathf::Max(camera.nearClipPlane, 0.01f);
    // Keeps the far end at least one metre beyond the near one, even for a tiny shadow distance or
    // far plane.
    float f = Mathf::Clamp(sun->shadowDistance, n + 1.0f, Mathf::Max(camera.farClipPlane, n + 1.0f));
    // An orthographic view does not widen with distance, so its corners collapse onto the view
    // axis here and its width is added to the radius afterwards.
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
    // Whole metres absorb small rounding differences, which would change the texel size and so the
    // grid the centre snaps to.
    radius = std::ceil(radius);

    // Light space: looking along the sunlight. The centre snaps to whole texels so the map does
    // not shimmer as the camera moves.
    const Vector3 sunDir = v.sunDir;
    // The up vector must not be nearly parallel to the light, or no sideways axis can be derived
    // from it; a sun almost overhead therefore uses forward.
    Quaternion rot =
        Quaternion::LookRotation(-sunDir, std::fabs(sunDir.y) > 0.99f ? Vector3::forward() : Vector3::up());
    // Rotation only, about the world origin, so the texel grid stays fixed to the world while the
    // camera moves.
    Matrix4x4 toLight = Matrix4x4::Rotate(Quaternion::Inverse(rot));
    Vector3 c = toLight.MultiplyPoint3x4(centre);
    // The map spans the sphere's diameter: a radius of 50 m on 2048 texels gives about 0.049 m
    // each. Snapping rounds x and y down to multiples of this.
    float texel = 2.0f * radius / shadowMapSize;
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Puts the snapped centre at the origin of light space, so the projection and the caster test
    // can use plain ±radius limits.
    lightView_ = Matrix4x4::Translate(-c) * toLight;
    // Casters up to 150 m towards the sun still throw their shadows into the sphere.
    shadowExtent_ = radius;
    shadowDepthNear_ = -radius - 150.0f;
    shadowDepthFar_ = radius;
    Matrix4x4 lightProj =
        Matrix4x4::Ortho(-radius, radius, -radius, radius, shadowDepthNear_, shadowDepthFar_);
    v.lightViewProj = lightProj * lightView_;
    // Maps clip coordinates from -1..1 to 0..1 for looking up the shadow map: -1 becomes 0, and 1
    // stays 1.
    Matrix4x4 bias = Matrix4x4::identity();
    bias(0, 0) = bias(1, 1) = bias(2, 2) = 0.5f;
    bias(0, 3) = bias(1, 3) = bias(2, 3) = 0.5f;
    v.shadowMatrix = bias * v.lightViewProj;
    // One texel in map coordinates; hard shadows use half of that.
    float spread = 1.0f / shadowMapSize;
    spread *= sun->shadows == LightShadows::Hard ? 0.5f : 1.0f;
    v.shadow[0] = Mathf::Clamp01(sun->shadowStrength);
    v.shadow[1] = spread;
    // The offset is at least one and a half texels, so it grows with coarser maps: a 0.049 m texel
    // gives at least 0.073 m.
    v.shadow[2] = Mathf::Max(sun->shadowBias, texel * 1.5f);
    v.shadow[3] = 1.0f;
}

// Culls each mesh against the view and the shadow volume separately, because an object outside the
// view can still cast a shadow into it. One Instance is stored per renderer, and its sub-meshes
// refer to it by index. Opaque and caster items are sorted so that equal batches lie side by side;
// transparent ones go straight to the list and are sorted in CollectStreams.
void ForwardRenderer::CollectMeshes(float alpha) {
    RenderWorld& world = RenderWorld::Get();
    const bool shadowsOn = list_.view.shadows;
    instances_.clear();
    opaque_.clear();
    casters_.clear();
    looks_.clear();
    lookOf_.clear();

    auto consider = [&](Renderer* r, const std::shared_ptr<Mesh>& mesh) {
        if (!r->enabled() || !mesh) return;
        // Needed before culling, as the local bounds come from the slot.
        MeshSlot* g = meshes_.Use(mesh, frame_, list_.meshUploads);
        if (!g || g->subMeshes.empty()) return;
        Matrix4x4 m = r->transform()->RenderMatrix(alpha);
        Bounds wb = Transformed(g->localBounds, m);
        bool visible = frustum_.Intersects(wb);
        bool caster = false;
        if (shadowsOn && r->castShadows) {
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
        // An index rather than a pointer, since instances_ may move as it grows.
        uint32_t index = static_cast<uint32_t>(instances_.size());
        Instance inst;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) inst.rows[row * 4 + col] = m(row, col);
        instances_.push_back(inst);
        float dist = Vector3::Distance(wb.center, cameraPos_);
        const auto& mats = r->sharedMaterials;
        for (uint32_t s = 0; s < g->subMeshes.size(); ++s) {
            if (g->subMeshes[s].second == 0) continue;
            // The last material serves the remaining sub-meshes: with two materials and three
            // sub-meshes, the picks are 0, 1, 1. An empty list or null entry falls back to the
            // default.
            const Material* mat = mats.empty() ? nullptr : mats[std::min<size_t>(s, mats.size() - 1)].get();
            if (!mat) mat = &DefaultMaterial();
            DrawItem item{0, g, s, index, mat, 0, r->receiveShadows};
            if (visible) {
                if (mat->isTransparent()) {
                    TransparentDraw t;
                    t.kind = TransparentKind::Mesh;
                    t.sortingOrder = r->sortingOrder;
                    t.distance = dist;
                    t.mesh.mesh = g;
                    t.mesh.subMesh = s;
                    t.mesh.material = mat;
                    t.mesh.receiveShadows = r->receiveShadows;
                    t.mesh.instanceCount = 1;
                    // The instance's index until CollectInstances writes its record there.
                    t.mesh.instanceOffset = index;
                    list_.transparent.push_back(t);
                } else {
                    uint16_t look = MaterialLook(*mat);
                    item.look = look;
                    // The look fills the top 16 bits, then come one bit for shadow reception, 31
                    // for the mesh serial and 16 for the sub-mesh. Look 2, receiving, serial 5,
                    // sub-mesh 1 gives 0x0002800000050001. The look sits highest so that sorting
                    // groups material changes first.
                    item.key = (uint64_t(look) << 48) | (uint64_t(r->receiveShadows ? 1 : 0) << 47) |
                               (uint64_t(g->serial & 0x7FFFFFFF) << 16) | (s & 0xFFFF);
                    opaque_.push_back(item);
                }
            }
            if (caster && !mat->isTransparent()) {
                // Material and shadow reception are left out because the shadow pass uses neither,
                // so differently coloured or textured copies of a mesh share one batch.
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

// Expands four corners into two triangles, six vertices without indices. Corners go around the
// quad; CollectStreams relies on this emission order when it recolours line ends.
void ForwardRenderer::AddQuad(const Vector3 c[4], const Vector2 uv[4], Color32 color) {
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) {
        StreamVertex v;
        v.position[0] = c[i].x, v.position[1] = c[i].y, v.position[2] = c[i].z;
        v.uv[0] = uv[i].x, v.uv[1] = uv[i].y;
        v.color[0] = color.r, v.color[1] = color.g, v.color[2] = color.b, v.color[3] = color.a;
        list_.stream.push_back(v);
    }
}

// Appends camera-dependent geometry to the shared vertex stream, one run per visible line, sprite
// or particle system, and then sorts the whole transparent list, meshes included. A run is noted
// by its start and count, so the vertex array is free to reallocate while it grows.
void ForwardRenderer::CollectStreams(float alpha) {
    RenderWorld& world = RenderWorld::Get();
    std::vector<StreamVertex>& stream = list_.stream;
    auto begin = [&](TransparentKind kind, int order, float dist, const Texture2D* tex, bool additive) {
        TransparentDraw t;
        t.kind = kind;
        t.sortingOrder = order;
        t.distance = dist;
        t.first = static_cast<uint32_t>(stream.size());
        t.texture = tex;
        t.additive = additive;
        return t;
    };
    auto finish = [&](TransparentDraw& t) {
        t.count = static_cast<uint32_t>(stream.size()) - t.first;
        // Runs without vertices are dropped, for example when every particle is behind the camera.
        if (t.count) list_.transparent.push_back(t);
    };

    // Lines: a ribbon through the points, turned at each point to face the camera.
    std::vector<Vector3>& pts = points_;
    for (LineRenderer* l : world.lines) {
        if (!l->enabled() || l->positions.size() < 2) continue;
        l->WorldPoints(pts);
        Bounds b{pts[0], {}};
        for (const Vector3& p : pts) b.Encapsulate(p);
        if (!frustum_.Intersects(b)) continue;
        const Material* mat = l->sharedMaterial() ? l->sharedMaterial().get() : nullptr;
        Color tint = mat ? mat->color : Color::white();
        TransparentDraw t =
            begin(TransparentKind::Line, l->sortingOrder, Vector3::Distance(b.center, cameraPos_),
                  mat ? mat->mainTexture.get() : nullptr, mat && mat->shader == ShaderKind::Additive);
        float total = 0;
        // Running length at each point, used for width, colour and texture position. Segments of 3
        // m and 1 m give 0, 3, 4, so the middle point sits at 0.75 whatever the number of points.
        along_.assign(1, 0.0f);
        for (size_t i = 1; i < pts.size(); ++i)
            along_.push_back(total += Vector3::Distance(pts[i], pts[i - 1]));
        auto side = [&](size_t i) {
            // The direction is taken across both neighbours, with the end points using their
            // single one. Adjoining segments get the same offset at a shared point, so the ribbon
            // has no gaps at its bends.
            Vector3 tangent = (pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0]).normalized();
            Vector3 s = Vector3::Cross(tangent, pts[i] - cameraPos_).normalized();
            float k = total > 0 ? along_[i] / total : 0;
            return s * (Mathf::Lerp(l->startWidth, l->endWidth, k) * 0.5f);
        };
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            // If all points coincide the total is zero; fixed values avoid dividing by it.
            float k0 = total > 0 ? along_[i] / total : 0, k1 = total > 0 ? along_[i + 1] / total : 1;
            Vector3 s0 = side(i), s1 = side(i + 1);
            Vector3 c[4] = {pts[i] - s0, pts[i] + s0, pts[i + 1] + s1, pts[i + 1] - s1};
            Vector2 uv[4] = {{k0, 0}, {k0, 1}, {k1, 1}, {k1, 0}};
            Color c0 = Color::Lerp(l->startColor, l->endColor, k0) * tint,
                  c1 = Color::Lerp(l->startColor, l->endColor, k1) * tint;
            // Two halves so the colour runs along the line.
            size_t at = stream.size();
            AddQuad(c, uv, Color32::From(c0));
            Color32 e = Color32::From(c1);
            // AddQuad emits corners 0, 1, 2, 0, 2, 3, so vertices 2, 4 and 5 are those at the
            // segment's far end. They take the end colour and the rest keep the start colour.
            for (size_t v : {at + 2, at + 4, at + 5}) {
                stream[v].color[0] = e.r, stream[v].color[1] = e.g, stream[v].color[2] = e.b,
                stream[v].color[3] = e.a;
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
        if (!frustum_.Intersects(b)) continue;
        Rect uvr = s->sprite->uvRect();
        float u0 = uvr.xMin(), u1 = uvr.xMax(), v0 = uvr.yMin(), v1 = uvr.yMax();
        // Flipping swaps texture coordinates and leaves the corners in place, so the winding is
        // unaffected.
        if (s->flipX) std::swap(u0, u1);
        if (s->flipY) std::swap(v0, v1);
        Vector2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
        const Material* mat = s->sharedMaterial().get();
        Color tint = s->color * (mat ? mat->color : Color::white());
        TransparentDraw t =
            begin(TransparentKind::Sprite, s->sortingOrder, Vector3::Distance(b.center, cameraPos_),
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
        const auto& particles = ps->particles();
        if (particles.empty()) continue;
        const ParticleSettings& look = ps->look();
        bool local = look.simulationSpace == ParticleSpace::Local;
        Matrix4x4 toWorld = local ? ps->transform()->RenderMatrix(alpha) : Matrix4x4::identity();
        // A whole system sorts by one distance. In world space its first particle stands for the
        // centre, which is why empty systems must be skipped first.
        Vector3 centre = local ? Column(toWorld, 3) : particles[0].position;
        const Texture2D* tex = look.texture ? look.texture.get() : particleDot_.get();
        TransparentDraw t =
            begin(TransparentKind::Particles, 0, Vector3::Distance(centre, cameraPos_), tex, look.additive);
        particleOrder_.clear();
        for (uint32_t i = 0; i < particles.size(); ++i) {
            Vector3 w = local ? toWorld.MultiplyPoint3x4(particles[i].position) : particles[i].position;
            // Depth along the view direction, negative behind the camera. The index is kept
            // because sorting must not reorder the system's own particles.
            particleOrder_.push_back({Vector3::Dot(w - cameraPos_, cameraForward_), i});
        }
        // Blended particles draw far to near; glows add up in any order.
        if (!look.additive)
            std::sort(particleOrder_.begin(), particleOrder_.end(),
                      [](const auto& x, const auto& y) { return x.first > y.first; });
        for (const auto& [depth, i] : particleOrder_) {
            const auto& p = particles[i];
            if (depth < 0) continue;
            float k = Mathf::Clamp01(p.age / p.lifetime);
            // Size runs from full to endSize over the lifetime: size 2 with endSize 0.5 is 1.5
            // across at half age, so half is 0.75.
            float half = p.size * Mathf::Lerp(1.0f, look.endSize, k) * 0.5f;
            Color col = p.color * Color::Lerp(Color::white(), look.endColor, k);
            Vector3 w = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
            float ang = p.rotation * Mathf::Deg2Rad;
            // The camera's right and up axes turned by the particle's angle; at 90° the quad's
            // right side points up. Both stay in the view plane, so the quad keeps facing the
            // camera.
            Vector3 r = (cameraRight_ * std::cos(ang) + cameraUp_ * std::sin(ang)) * half;
            Vector3 u = (cameraUp_ * std::cos(ang) - cameraRight_ * std::sin(ang)) * half;
            Vector3 c[4] = {w - r - u, w - r + u, w + r + u, w + r - u};
            Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            AddQuad(c, uv, Color32::From(col));
        }
        finish(t);
    }

    stats_.transparentItems = static_cast<int>(list_.transparent.size());
    // The sorting order wins over distance. Stability keeps ties in collection order, meshes
    // first, then lines, sprites and particles, so equal items do not swap between frames.
    std::stable_sort(list_.transparent.begin(), list_.transparent.end(),
                     [](const TransparentDraw& x, const TransparentDraw& y) {
                         if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
                         return x.distance > y.distance;
                     });
}

// Appends 12 floats for the shadow pass, or 13 with a material. These counts must agree with
// kShadowRecordFloats and kMainRecordFloats.
void ForwardRenderer::WriteRecord(const Instance& inst, const Material* material) {
    std::vector<float>& out = list_.instances;
    out.insert(out.end(), inst.rows, inst.rows + 12);
    if (!material) return;
    Color32 c = Color32::From(material->color);
    float packed;
    static_assert(sizeof(packed) == sizeof(c));
    // Copies the four colour bytes unchanged into a float slot. The value is only a carrier and
    // means nothing as a number.
    std::memcpy(&packed, &c, sizeof(c));
    out.push_back(packed);
}

// Lays out the records in three stretches: opaque, transparent meshes, then casters. Offsets are
// in bytes because the record sizes differ: three main records take 156 bytes, so the next batch
// starts there.
void ForwardRenderer::CollectInstances() {
    std::vector<float>& out = list_.instances;
    out.reserve((opaque_.size() + list_.transparent.size()) * kMainRecordFloats +
                casters_.size() * kShadowRecordFloats);
    auto bytes = [&] { return out.size() * sizeof(float); };
    // One batch per run of equal keys: the same look, shadow reception, mesh and sub-mesh.
    auto batch = [&](const std::vector<DrawItem>& items, std::vector<MeshBatch>& batches, bool main) {
        for (size_t i = 0; i < items.size();) {
            MeshBatch b;
            const DrawItem& d = items[i];
            b.mesh = d.mesh;
            b.subMesh = d.subMesh;
            // Taken from the first item of the run. The others may be different Material objects
            // with the same look, which works because each record carries its own colour.
            b.material = main ? d.material : nullptr;
            b.look = d.look;
            b.receiveShadows = d.receiveShadows;
            b.instanceOffset = bytes();
            size_t j = i;
            for (; j < items.size() && items[j].key == d.key; ++j)
                WriteRecord(instances_[items[j].instance], main ? items[j].material : nullptr);
            b.instanceCount = static_cast<uint32_t>(j - i);
            batches.push_back(b);
            i = j;
        }
    };
    batch(opaque_, list_.opaque, true);
    stats_.instances = static_cast<int>(opaque_.size());
    // Transparent meshes keep one record each instead of merging, so the back-to-front order
    // survives.
    for (TransparentDraw& t : list_.transparent) {
        if (t.kind != TransparentKind::Mesh) continue;
        // The offset still holds an index into instances_ here, so it must be read before the byte
        // offset replaces it.
        const Instance& inst = instances_[t.mesh.instanceOffset];
        t.mesh.instanceOffset = bytes();
        WriteRecord(inst, t.mesh.material);
    }
    batch(casters_, list_.casters, false);
}

// Translates canvas batches, in layer order, into draws with integer scissor boxes. The list keeps
// a pointer to the canvas for its vertices and indices, so the canvas must stay unchanged until
// the list has been submitted.
void ForwardRenderer::CollectCanvas(const Canvas2D& canvas) {
    if (canvas.batches().empty()) return;
    list_.canvas = &canvas;
    canvas.DrawOrder(canvasOrder_);
    for (uint32_t bi : canvasOrder_) {
        const Canvas2D::Batch& b = canvas.batches()[bi];
        if (b.indexCount == 0) continue;
        CanvasDraw d;
        d.firstIndex = b.firstIndex;
        d.indexCount = b.indexCount;
        d.texture = b.texture;
        d.additive = b.blend == Blend2D::Additive;
        // Rounds outwards so partly covered edge pixels are kept: a clip from 10.4 to 20.2 gives x
        // = 10 and width 11. Clips that do not overlap end with a size of at least zero, never a
        // negative one.
        int x0 = static_cast<int>(std::floor(b.clip.xMin())),
            y0 = static_cast<int>(std::floor(b.clip.yMin()));
        int x1 = static_cast<int>(std::ceil(b.clip.xMax())), y1 = static_cast<int>(std::ceil(b.clip.yMax()));
        d.scissor[0] = x0;
        d.scissor[1] = y0;
        d.scissor[2] = std::max(0, x1 - x0);
        d.scissor[3] = std::max(0, y1 - y0);
        list_.canvasDraws.push_back(d);
    }
}

}  // namespace sling
