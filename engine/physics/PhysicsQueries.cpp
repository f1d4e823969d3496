// Queries against the world: ray casts, collider bounds, the nearest point of a body, and the
// character controller's sliding move.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Project.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

namespace sling {

using physics_detail::BodyState;
using physics_detail::ColliderState;

namespace {

/// Rays without an end are cast this far (units): well past any course, short enough for floats.
constexpr float kLongestRay = 100000.0f;

// A collider with its own collision object takes its pose from there; one without takes the body's
// transform times its place in that body. With neither, the result is identity.
btTransform ShapeWorld(const ColliderState& cs) {
    if (cs.object) return cs.object->getWorldTransform();
    if (cs.body && cs.body->body) return cs.body->body->getWorldTransform() * cs.localInBody;
    return btTransform::getIdentity();
}

/// Whether a point lies inside a collider's solid shape (triangle meshes have no inside).
bool ContainsPoint(const ColliderState& cs, const btVector3& p) {
    const btCollisionShape* s = cs.shape.get();
    if (!s || !s->isConvex()) return false;
    const btTransform t = ShapeWorld(cs);
    const btVector3 local = t.invXform(p);
    switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            // The point is already in the box's own frame, so comparing each axis with the half
            // extents also covers rotated boxes.
            const btVector3 e = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
            return std::fabs(local.x()) <= e.x() && std::fabs(local.y()) <= e.y() &&
                   std::fabs(local.z()) <= e.z();
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return local.length() <= static_cast<const btSphereShape*>(s)->getRadius();
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* c = static_cast<const btCapsuleShape*>(s);
            const int up = c->getUpAxis();
            btVector3 q = local;
            // Shortens the point along the axis by the half height, which leaves a sphere test.
            // With half height 1 and radius 0.5, a point on the axis at 1.3 becomes 0.3 (inside),
            // one at 1.6 becomes 0.6 (outside).
            q[up] = std::max(std::fabs(q[up]) - c->getHalfHeight(), 0.0f);
            return q.length() <= c->getRadius();
        }
        default: {
            btGjkEpaSolver2::sResults r;
            // Other convex shapes are measured against a sphere of radius zero at the point; a
            // negative distance means penetration. This call takes the world point and the
            // transform, not `local`.
            return btGjkEpaSolver2::SignedDistance(p, 0.0f, static_cast<const btConvexShape*>(s), t, r) <
                   0.0f;
        }
    }
}

// Keeps the nearest accepted hit of a ray. A rejected hit returns the closest fraction unchanged,
// so the ray goes on to whatever lies behind it.
struct QueryRay : btCollisionWorld::RayResultCallback {
    PhysicsWorld* world;
    btVector3 from;
    uint32_t mask;
    ColliderState* best = nullptr;
    btVector3 normal;
    QueryRay(PhysicsWorld* w, const btVector3& f, uint32_t m) : world(w), from(f), mask(m) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
                  btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    // Lets every object through, because layers are tested per collider in addSingleResult: the
    // colliders of one body can differ in layer.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderState* cs = world->ColliderFromObject(r.m_collisionObject, child);
        if (!cs || cs->wheel) return m_closestHitFraction;
        // The range test comes first because shifting by a negative count or by 32 and more is
        // undefined. Layer 3 with mask 8 passes: 8 >> 3 leaves bit 0 set.
        if (cs->layer < 0 || cs->layer > 31 || !((mask >> cs->layer) & 1u)) return m_closestHitFraction;
        if (ContainsPoint(*cs, from)) return m_closestHitFraction;  // a ray never hits what it starts in
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = cs;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

/// The nearest solid a swept capsule meets, skipping itself and surfaces it moves away from.
struct ControllerSweep : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    btVector3 motion;
    ControllerSweep(const btCollisionObject* me, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(me), motion(to - from) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == self) return false;
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        // Objects without contact response, such as triggers, do not block the controller.
        return static_cast<const btCollisionObject*>(proxy->m_clientObject)->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A normal at a right angle to the motion or pointing along it cannot block, so a capsule
        // touching a floor or wall can still slide along it or leave it.
        if (n.dot(motion) >= 0.0f) return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit) {
    // Brings pending collider and body changes into the Bullet worlds, so the ray sees what code
    // has just set up.
    Flush();
    const Vector3 dir = direction.normalized();
    // Written as a negated comparison so that a NaN distance is refused as well as zero and
    // negative ones.
    if (layerMask == 0 || dir == Vector3::zero() || !(maxDistance > 0.0f)) return false;
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    QueryRay ray(this, from, layerMask);
    world_->rayTest(from, to, ray);
    // The same callback goes through both worlds, so a trigger wins only when it is strictly
    // nearer than the solid already found.
    if (triggerCount_ > 0) triggerWorld_->rayTest(from, to, ray);
    if (!ray.best) return false;
    ColliderState& cs = *ray.best;
    // The fraction is relative to the ray's cut length: 0.25 on a ray of 40 units gives 10.
    hit.distance = ray.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = ToVec(ray.normal).normalized();
    hit.collider = cs.collider;
    hit.rigidbody = cs.body ? cs.body->rb : nullptr;
    hit.transform = cs.collider->transform();
    return true;
}

// The box is aligned to the world axes, so it grows when a collider such as a box is rotated. A
// collider without a shape gets its object's position as the centre.
Bounds PhysicsWorld::ColliderBounds(const Collider& c) {
    Flush();
    Bounds b;
    b.center = c.transform()->position();
    const ColliderState* cs = c.state_;
    if (!cs || !cs->shape) return b;
    btVector3 mn, mx;
    cs->shape->getAabb(ShapeWorld(*cs), mn, mx);
    b.center = ToVec((mn + mx) * 0.5f);
    b.extents = ToVec((mx - mn) * 0.5f);
    return b;
}

Vector3 PhysicsWorld::ClosestPointOnBody(Rigidbody& rb, Vector3 p) {
    Flush();
    BodyState* bs = rb.state_;
    if (!bs || !bs->body || bs->solids.empty()) return rb.worldCenterOfMass();
    btVector3 mn, mx;
    bs->compound->getAabb(bs->body->getWorldTransform(), mn, mx);
    // Clamps to the world-aligned box around the body's solids, not to their surface: with x from
    // -1 to 1, a p.x of 3 becomes 1, and a point inside the box comes back unchanged.
    return {std::clamp(p.x, mn.x(), mx.x()), std::clamp(p.y, mn.y(), mx.y()),
            std::clamp(p.z, mn.z(), mx.z())};
}

// Sweeps the capsule along the motion, and at each obstacle either steps onto it or slides along
// it with the rest of the move. The final pose goes to both the transform and the collision
// object, even when nothing moved.
CollisionFlags PhysicsWorld::MoveController(CharacterController& cc, Vector3 motion) {
    Flush();
    ColliderState* cs = cc.state_;
    Transform* t = cc.transform();
    // With no collision object or shape there is nothing to sweep, so the move is made in full and
    // reports no contact.
    if (!cs || !cs->object || !cs->shape) {
        t->SetPosition(t->position() + motion);
        return CollisionFlags::None;
    }
    auto* capsule = static_cast<btConvexShape*>(cs->shape.get());
    const btCollisionObject* self = cs->object.get();
    const int layer = std::clamp(cc.gameObject()->layer, 0, 31);
    const int mask = static_cast<int>(Project::Current().collisionMask[static_cast<size_t>(layer)]);
    const float skin = std::max(cc.skinWidth, 0.001f);
    // A surface counts as ground when its normal's y reaches this cosine: a limit of 45 degrees
    // needs about 0.707, and a limit of 0 only accepts level floors.
    const float cosSlope = std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);

    // The capsule stands upright whatever the object's rotation.
    const Vector3 offset = Vector3::Scale(cc.center, t->lossyScale());
    // `pos` is the capsule's centre from here on; the offset is taken off again before the
    // transform is written.
    Vector3 pos = t->position() + offset;
    CollisionFlags flags = CollisionFlags::None;

    // Moves as far as it can along `delta`; returns the normal of what stopped it (zero when free).
    auto sweep = [&](Vector3& p, Vector3 delta, btVector3& normal) -> bool {
        const float len = delta.magnitude();
        // Also keeps the division by `len` below away from zero.
        if (len < 1e-7f) return false;
        const btVector3 from = ToBt(p), to = ToBt(p + delta);
        ControllerSweep cb(self, from, to);
        cb.m_collisionFilterGroup = 1 << layer;
        cb.m_collisionFilterMask = mask;
        world_->convexSweepTest(capsule, btTransform(btQuaternion::getIdentity(), from),
                                btTransform(btQuaternion::getIdentity(), to), cb);
        if (!cb.hasHit()) {
            p += delta;
            return false;
        }
        // Stops one skin short of the surface, so the next sweep does not start in contact. A hit
        // at half of a 2 unit move with skin 0.08 travels 0.92; a hit nearer than the skin travels
        // nothing.
        const float travel = std::max(cb.m_closestHitFraction * len - skin, 0.0f);
        p += delta * (travel / len);
        normal = cb.m_hitNormalWorld.normalized();
        return true;
    };
    auto classify = [&](const btVector3& n) {
        if (n.y() >= cosSlope) return CollisionFlags::Below;
        if (n.y() <= -0.7f) return CollisionFlags::Above;
        return CollisionFlags::Sides;
    };

    Vector3 remaining = motion;
    // Shorter moves skip the sweeps, but the pose, velocity and flags below are still written.
    if (remaining.magnitude() >= cc.minMoveDistance) {
        // Each pass handles one surface, and the cap ends the loop in corners where slides keep
        // meeting new ones. What is left after four passes is dropped.
        for (int iteration = 0; iteration < 4 && remaining.sqrMagnitude() > 1e-12f; ++iteration) {
            Vector3 start = pos;
            btVector3 n;
            if (!sweep(pos, remaining, n)) break;
            const CollisionFlags kind = classify(n);
            const Vector3 moved = pos - start;
            Vector3 left = remaining - moved;
            if (kind == CollisionFlags::Sides && cc.stepOffset > 0.0f) {
                // An edge no higher than stepOffset: go up, across, and back down onto it.
                Vector3 horizontal{left.x, 0.0f, left.z};
                Vector3 trial = pos;
                btVector3 tn;
                const bool blockedUp = sweep(trial, Vector3(0, cc.stepOffset, 0), tn);
                const bool blockedAcross = sweep(trial, horizontal, tn);
                btVector3 ground;
                // Goes down by the height climbed plus one skin, because the ground sweep stops a
                // skin above the surface: after a climb of 0.3 with skin 0.08 it reaches 0.38
                // down.
                const bool landed = sweep(trial, Vector3(0, -(trial.y - pos.y) - skin, 0), ground);
                const float progress = Vector3(trial.x - pos.x, 0.0f, trial.z - pos.z).magnitude();
                // The step counts only with free headroom, walkable ground under it and real
                // headway; if something blocked the way across, more than half of it must have
                // been covered. Otherwise the trial is discarded and the capsule slides.
                if (!blockedUp && landed && ground.y() >= cosSlope && progress > 1e-4f &&
                    (!blockedAcross || progress > 0.5f * horizontal.magnitude())) {
                    pos = trial;
                    flags = flags | CollisionFlags::Below;
                    break;
                }
            }
            flags = flags | kind;
            // Slide: the part of the rest of the move that runs along the surface.
            const Vector3 nn = ToVec(n);
            // Takes out the part that runs into the surface: a rest of (2, 0, 1) against a wall
            // with normal (-1, 0, 0) becomes (0, 0, 1).
            left = left - nn * Vector3::Dot(left, nn);
            // On ground, a move that has no upward part must not gain height from the projection.
            if (kind == CollisionFlags::Below && motion.y <= 0.0f) left.y = std::min(left.y, 0.0f);
            remaining = left;
        }
    }
    const Vector3 before = t->position();
    t->SetPosition(pos - offset);
    cs->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
    // SyncStatics compares the transform with this pose, so storing it keeps the step from placing
    // the object again. `active` then carries the news that it moved.
    cs->lastPose = {t->position(), t->rotation()};
    cs->active = true;
    // Refreshes the broad phase at once, so queries before the next step find the controller at
    // its new place.
    world_->updateSingleAabb(cs->object.get());
    const float dt = Time::deltaTime();
    // Measures the distance really covered, not the one asked for: 0.1 units in 0.02 s is 5 units
    // per second, and a blocked move gives zero.
    cc.velocity_ = dt > 0.0f ? (t->position() - before) / dt : Vector3::zero();
    cc.flags_ = flags;
    return flags;
}

}  // namespace sling
