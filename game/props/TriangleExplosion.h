// A prop that bursts into its own triangles when the car touches it: every triangle of its mesh
// becomes a small two-sided piece with a rigid body, thrown out by a blast at the prop's centre and
// gone within 0.7 s; the prop hides at once and is destroyed a second later.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Mesh.h"

class TriangleExplosion : public sling::ScriptBehaviour {
    SLING_TYPE(TriangleExplosion, sling::ScriptBehaviour)
public:
    /// The car ("Player") entering the prop's trigger volume starts the split.
    void OnTriggerEnter(sling::Collider& other) override;

    /// Splits the prop into one piece per triangle, hides it and, with `destroy`, destroys it 1 s
    /// later. Pieces take the prop's world scale, and a sub-mesh without a material of its own draws
    /// with the first one.
    sling::Coroutine SplitMesh(bool destroy);

    /// The one-triangle mesh of triangle (a, b, c) of `source`: its three vertices, normals and
    /// texture coordinates, indexed 0, 1, 2, 2, 1, 0 so it shows from both sides.
    static std::shared_ptr<sling::Mesh> TriangleMesh(const sling::Mesh& source, uint32_t a, uint32_t b,
                                                     uint32_t c);

    static void Reflect(sling::TypeBuilder<TriangleExplosion>&) {}
};
