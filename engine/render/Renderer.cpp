/*
 * Keeps renderers in the render world's lists while they are enabled, hands out their materials
 * and computes world boxes for meshes. sharedMaterials holds shared assets and private copies side
 * by side, and ownCopy_ marks by index which entries are private. Both material getters go through
 * OwnCopy, which copies on first access, while the setters clear the marks so that a newly set
 * asset is copied again when needed.
 */
#include "engine/render/Renderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/RenderWorld.h"

namespace sling {

Renderer::~Renderer() {
    // The render world holds raw pointers, so the renderer has to leave its lists before its
    // memory goes.
    RenderWorld::Get().Remove(this);
}

void Renderer::OnEnable() {
    RenderWorld::Get().Add(this);
}
void Renderer::OnDisable() {
    RenderWorld::Get().Remove(this);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
    if (!ownCopy_.empty()) ownCopy_[0] = false;
}

Material* Renderer::OwnCopy(size_t i) {
    // Slots added since the last call start out as shared.
    ownCopy_.resize(sharedMaterials.size(), false);
    if (!ownCopy_[i]) {
        sharedMaterials[i] =
            sharedMaterials[i] ? sharedMaterials[i]->Instance() : std::make_shared<Material>();
        // A name that is nothing but the suffix gets a readable stem.
        if (sharedMaterials[i]->name == " (Instance)") sharedMaterials[i]->name = "Default (Instance)";
        ownCopy_[i] = true;
    }
    return sharedMaterials[i].get();
}

Material* Renderer::material() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(nullptr);
    return OwnCopy(0);
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    for (size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(OwnCopy(i));
    return out;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> m) {
    sharedMaterials = std::move(m);
    ownCopy_.assign(sharedMaterials.size(), false);
}

namespace {
/// The world box around a local box under a transform.
Bounds WorldBounds(const Bounds& local, const Matrix4x4& m) {
    // Taking absolute matrix entries makes the box enclose the rotated one: half-sizes of 0.5
    // turned 45 degrees about y become 0.707 in x and z.
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e;
    for (int row = 0; row < 3; ++row)
        e[row] = std::fabs(m(row, 0)) * local.extents.x + std::fabs(m(row, 1)) * local.extents.y +
                 std::fabs(m(row, 2)) * local.extents.z;
    return {c, e};
}
}  // namespace

MeshFilter* MeshRenderer::filter() const {
    return GetComponent<MeshFilter>();
}

Bounds MeshRenderer::bounds() const {
    MeshFilter* f = filter();
    if (!f || !f->currentMesh()) return {transform()->position(), {}};
    return WorldBounds(f->currentMesh()->bounds(), transform()->localToWorldMatrix());
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!sharedMesh) return {transform()->position(), {}};
    return WorldBounds(sharedMesh->bounds(), transform()->localToWorldMatrix());
}

}  // namespace sling
