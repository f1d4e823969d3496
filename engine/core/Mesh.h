// The CPU side of a mesh, shared by physics (mesh colliders) and rendering. Vertices stay readable
// and writable so crashes can dent a car; the renderer re-uploads only what changed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace sling {

/// Axis-aligned box.
struct Bounds {
    Vector3 center;
    Vector3 extents;  ///< half the size
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void Encapsulate(Vector3 p);
    bool Contains(Vector3 p) const;
};

class Mesh : public Asset {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;                     ///< optional per-vertex tint
    std::vector<std::vector<uint32_t>> subMeshes;  ///< triangle index lists, one per material

    int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
    const std::vector<uint32_t>& GetTriangles(int subMesh) const;
    void SetTriangles(std::vector<uint32_t> triangles, int subMesh);
    const Bounds& bounds() const { return bounds_; }

    /// Smooth normals from the triangles (shared vertices average their faces).
    void RecalculateNormals();
    void RecalculateBounds();
    /// Tells the renderer that vertices [first, first+count) were rewritten.
    void MarkVerticesChanged(size_t first = 0, size_t count = SIZE_MAX);
    /// Changes since creation; the renderer compares it with what it uploaded.
    uint64_t version() const { return version_; }
    size_t dirtyFirst() const { return dirtyFirst_; }
    size_t dirtyEnd() const { return dirtyEnd_; }
    void ClearDirty() {
        dirtyFirst_ = SIZE_MAX;
        dirtyEnd_ = 0;
    }
    /// Index data changed (the renderer rebuilds the index buffer).
    uint64_t topologyVersion() const { return topologyVersion_; }

    std::shared_ptr<Mesh> Clone() const;

private:
    Bounds bounds_;
    uint64_t version_ = 1;
    uint64_t topologyVersion_ = 1;
    size_t dirtyFirst_ = 0, dirtyEnd_ = SIZE_MAX;
};

/// Holds the mesh an object draws and collides with. `mesh()` makes a per-object copy on first
/// access so one car's dents never show on another; `sharedMesh` is the asset itself.
class MeshFilter final : public Component {
    SLING_TYPE(MeshFilter, Component)
public:
    std::shared_ptr<Mesh> sharedMesh;
    /// The object's own copy of the mesh, made on first access.
    Mesh* mesh();
    bool hasOwnMesh() const { return ownsCopy_; }
    /// The mesh to draw: the own copy if there is one, else the shared one.
    Mesh* currentMesh() const { return sharedMesh.get(); }

    static void Reflect(TypeBuilder<MeshFilter>& t) { t.Field<&MeshFilter::sharedMesh>("mesh"); }

private:
    bool ownsCopy_ = false;
};

}  // namespace sling
