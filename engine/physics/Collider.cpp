/*
 * Ties colliders to the current physics world: enabling registers them, disabling or destroying
 * them unregisters them, and body and bounds queries are passed to it. Each collider type
 * describes its shape from its present fields.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace sling {

Collider::~Collider() {
    // The derived part is already destroyed here, so Unregister must not call ShapeDesc, which is
    // pure virtual by now.
    if (state_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (PhysicsWorld* w = PhysicsWorld::Current()) return w->AttachedBody(*this);
    return GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
    if (PhysicsWorld* w = PhysicsWorld::Current()) return w->ColliderBounds(*this);
    // Without a world only the object's position is filled in; the shape's size and local center
    // play no part.
    Bounds b;
    b.center = transform()->position();
    return b;
}

ColliderShapeDesc BoxCollider::ShapeDesc() const {
    ColliderShapeDesc d;
    d.kind = ColliderShapeDesc::Kind::Box;
    d.center = center;
    d.size = size;
    return d;
}

ColliderShapeDesc SphereCollider::ShapeDesc() const {
    ColliderShapeDesc d;
    d.kind = ColliderShapeDesc::Kind::Sphere;
    d.center = center;
    d.radius = radius;
    return d;
}

ColliderShapeDesc CapsuleCollider::ShapeDesc() const {
    ColliderShapeDesc d;
    d.kind = ColliderShapeDesc::Kind::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
}

ColliderShapeDesc MeshCollider::ShapeDesc() const {
    ColliderShapeDesc d;
    d.kind = convex ? ColliderShapeDesc::Kind::ConvexMesh : ColliderShapeDesc::Kind::Mesh;
    // The collider's own mesh wins over the MeshFilter's. The description holds a bare pointer and
    // compares by it, so editing the same Mesh in place leaves the description equal.
    if (sharedMesh) {
        d.mesh = sharedMesh.get();
    } else if (const MeshFilter* mf = GetComponent<MeshFilter>()) {
        d.mesh = mf->sharedMesh.get();
    }
    return d;
}

// Must choose in the same order as ShapeDesc, so that the mesh kept alive is the one described.
std::shared_ptr<Mesh> MeshCollider::ShapeMesh() const {
    if (sharedMesh) return sharedMesh;
    if (const MeshFilter* mf = GetComponent<MeshFilter>()) return mf->sharedMesh;
    return nullptr;
}

}  // namespace sling
