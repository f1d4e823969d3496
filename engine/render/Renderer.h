// Renderer: the base of everything that draws in the 3D world (meshes, sprites, lines). It holds
// the materials and the switches shared by all of them.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mesh.h"
#include "engine/render/Material.h"

namespace sling {

class Renderer : public Behaviour {
    SLING_TYPE(Renderer, Behaviour)
public:
    ~Renderer() override;

    /// The shared materials, one per sub-mesh (the assets themselves: a change shows on every
    /// renderer that uses them).
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;
    /// Draw order among transparent things (sprites): higher draws later, over lower.
    int sortingOrder = 0;

    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
    }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    /// This renderer's own copy of its first material, made on first access (later calls return the
    /// same copy): changing it changes this renderer only.
    Material* material();
    /// Own copies of every material, made on first access.
    std::vector<Material*> materials();
    /// Replaces the materials (shared assets; per-renderer copies are dropped).
    void SetMaterials(std::vector<std::shared_ptr<Material>> m);

    /// World-space box around what this renderer draws (empty when there is nothing to draw).
    virtual Bounds bounds() const { return {}; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Renderer>& t) {
        t.Field<&Renderer::sharedMaterials>("materials")
            .Field<&Renderer::castShadows>()
            .Field<&Renderer::receiveShadows>()
            .Field<&Renderer::sortingOrder>();
    }

    /// Slot in the render world's list (-1 when not drawn); kept by RenderWorld.
    int renderSlot = -1;
    int renderList = -1;

private:
    Material* OwnCopy(size_t i);
    std::vector<bool> ownCopy_;  ///< which entries of sharedMaterials are this renderer's own copies
};

/// Draws the mesh of the object's MeshFilter with one material per sub-mesh.
class MeshRenderer final : public Renderer {
    SLING_TYPE(MeshRenderer, Renderer)
public:
    /// The MeshFilter beside it (null when there is none).
    MeshFilter* filter() const;
    Bounds bounds() const override;

    static void Reflect(TypeBuilder<MeshRenderer>&) {}
};

/// A skinned mesh drawn in its bind pose (the game only reads its mesh and materials).
class SkinnedMeshRenderer final : public Renderer {
    SLING_TYPE(SkinnedMeshRenderer, Renderer)
public:
    std::shared_ptr<Mesh> sharedMesh;
    Bounds bounds() const override;

    static void Reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
        t.Field<&SkinnedMeshRenderer::sharedMesh>("mesh");
    }
};

}  // namespace sling
