/*
 * Forwards ray casts and transform syncs to the current PhysicsWorld; with no world a ray misses,
 * leaving `hit` untouched, and a sync does nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace sling {

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) {
    return Raycast(origin, direction, hit, maxDistance, AllLayers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // AllLayers (-1) becomes a mask with all 32 bits set.
    return w && w->Raycast(origin, direction, maxDistance, static_cast<uint32_t>(layerMask), hit);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Flush();
}

}  // namespace sling
