/*
 * Pushes the vertices near a point inwards by a smoothly fading depth, then refreshes the mesh's
 * derived data once for the whole dent.
 */
#include "engine/render/MeshDent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"

namespace sling {

void MeshDent::Start() {
    if (dentOnStart) Dent(point, radius, depth);
}

int MeshDent::Dent(Vector3 localPoint, float r, float d) {
    MeshFilter* f = GetComponent<MeshFilter>();
    Mesh* m = f ? f->mesh() : nullptr;
    if (!m || r <= 0.0f) return 0;
    bool hasNormals = m->normals.size() == m->vertices.size();
    int moved = 0;
    for (size_t i = 0; i < m->vertices.size(); ++i) {
        float dist = Vector3::Distance(m->vertices[i], localPoint);
        if (dist >= r) continue;
        float k = 1.0f - dist / r;
        // Smoothstep eases the falloff at centre and rim: halfway out k stays 0.5, a quarter of
        // the way out 0.75 becomes about 0.84.
        k = k * k * (3.0f - 2.0f * k);
        // Vertices sink along their own normal (or towards the point when the mesh has none).
        Vector3 inward = hasNormals ? -m->normals[i] : (localPoint - m->vertices[i]).normalized();
        m->vertices[i] += inward * (d * k);
        ++moved;
    }
    if (moved == 0) return 0;
    // Rebuilt only after the loop, so vertices sink along their normals from before the dent.
    m->RecalculateNormals();
    m->RecalculateBounds();
    m->MarkVerticesChanged();
    return moved;
}

}  // namespace sling
