// Colliders: the shapes objects collide and trigger with. A collider belongs to the nearest rigid
// body at or above its object; without one it is static geometry. A trigger volume reports what
// enters and leaves it (OnTriggerEnter/Exit) and stops nothing.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Mesh.h"
#include "engine/core/Vector.h"

namespace sling {

namespace physics_detail {
struct ColliderState;
}
class PhysicsWorld;
class Rigidbody;

/// What a collider's shape is built from (engine-internal: the physics world compares it each step
/// and rebuilds the shape when it changes).
struct ColliderShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh, ConvexMesh, None };
    Kind kind = Kind::None;
    Vector3 center;       ///< local offset of the shape
    Vector3 size;         ///< box: full size
    float radius = 0.0f;  ///< sphere, capsule
    float height = 0.0f;  ///< capsule: end to end, caps included
    int direction = 1;    ///< capsule axis: 0 x, 1 y, 2 z
    const Mesh* mesh = nullptr;
    bool operator==(const ColliderShapeDesc&) const = default;
};

class Collider : public Behaviour {
    SLING_TYPE(Collider, Behaviour)
public:
    ~Collider() override;

    bool isTrigger = false;

    /// The body this collider moves with, null for static geometry.
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the collider.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

    /// The shape as it stands now (engine-internal).
    virtual ColliderShapeDesc ShapeDesc() const = 0;
    /// The mesh asset a mesh shape is built from, kept alive with the shape (engine-internal).
    virtual std::shared_ptr<Mesh> ShapeMesh() const { return nullptr; }

    static void Reflect(TypeBuilder<Collider>& t) { t.Field<&Collider::isTrigger>(); }

protected:
    friend class PhysicsWorld;
    physics_detail::ColliderState* state_ = nullptr;
};

class BoxCollider final : public Collider {
    SLING_TYPE(BoxCollider, Collider)
public:
    Vector3 center;                 ///< local
    Vector3 size = Vector3::one();  ///< local, full edge lengths

    ColliderShapeDesc ShapeDesc() const override;
    static void Reflect(TypeBuilder<BoxCollider>& t) {
        t.Field<&BoxCollider::center>().Field<&BoxCollider::size>();
    }
};

class SphereCollider final : public Collider {
    SLING_TYPE(SphereCollider, Collider)
public:
    Vector3 center;
    float radius = 0.5f;  ///< local; scaled by the largest axis of the object's scale

    ColliderShapeDesc ShapeDesc() const override;
    static void Reflect(TypeBuilder<SphereCollider>& t) {
        t.Field<&SphereCollider::center>().Field<&SphereCollider::radius>();
    }
};

class CapsuleCollider final : public Collider {
    SLING_TYPE(CapsuleCollider, Collider)
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;  ///< end to end, caps included
    int direction = 1;    ///< axis: 0 x, 1 y, 2 z

    ColliderShapeDesc ShapeDesc() const override;
    static void Reflect(TypeBuilder<CapsuleCollider>& t) {
        t.Field<&CapsuleCollider::center>()
            .Field<&CapsuleCollider::radius>()
            .Field<&CapsuleCollider::height>()
            .Field<&CapsuleCollider::direction>();
    }
};

/// A triangle mesh, or its convex hull when `convex` is set. Bodies that are not kinematic need a
/// convex mesh; a non-convex mesh on such a body collides as its hull. With no mesh of its own it
/// uses the object's MeshFilter mesh.
class MeshCollider final : public Collider {
    SLING_TYPE(MeshCollider, Collider)
public:
    std::shared_ptr<Mesh> sharedMesh;
    bool convex = false;

    ColliderShapeDesc ShapeDesc() const override;
    std::shared_ptr<Mesh> ShapeMesh() const override;
    static void Reflect(TypeBuilder<MeshCollider>& t) {
        t.Field<&MeshCollider::sharedMesh>("mesh").Field<&MeshCollider::convex>();
    }
};

}  // namespace sling
