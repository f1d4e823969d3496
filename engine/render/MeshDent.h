// MeshDent: presses a round dent into the object's own copy of its mesh (crash damage on a body,
// a knock in a barrel). The vertices within `radius` of the point sink along their normals, most at
// the centre and smoothly less towards the rim; normals and bounds are recomputed and the renderer
// re-sends the changed vertices.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace sling {

class MeshDent final : public Behaviour {
    SLING_TYPE(MeshDent, Behaviour)
public:
    Vector3 point;        ///< centre of the dent, in the object's space
    float radius = 0.5f;  ///< metres
    float depth = 0.15f;  ///< metres at the centre
    bool dentOnStart = true;

    /// Presses a dent now; returns how many vertices moved.
    int Dent(Vector3 localPoint, float radius, float depth);

    void Start() override;

    static void Reflect(TypeBuilder<MeshDent>& t) {
        t.Field<&MeshDent::point>()
            .Field<&MeshDent::radius>()
            .Field<&MeshDent::depth>()
            .Field<&MeshDent::dentOnStart>()
            .Method("Dent", &MeshDent::DentAtPoint);
    }

private:
    void DentAtPoint() { Dent(point, radius, depth); }
};

}  // namespace sling
