// Trigger and contact messages of a physics step.
//
// Trigger volumes are tested only where something moved: every awake or code-moved body is tested
// against the trigger world (and its own volumes against everything), moved static volumes against
// the bodies. Pairs where neither side moved keep their state. A body that travels more than half
// its size in one step is also swept from its previous pose, so it cannot jump a thin volume.
//
// Contacts come from Bullet's manifolds after the step; a collider pair that touches now and did not
// in the last step sends OnCollisionEnter to both sides, with the velocities taken before the solve.
#include <algorithm>

#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Project.h"
#include "engine/physics/PhysicsWorld.h"

namespace sling {

using physics_detail::BodyState;
using physics_detail::ColliderState;
using physics_detail::CollisionEvent;
using physics_detail::ContactKey;
using physics_detail::TriggerEvent;
using physics_detail::TriggerPair;

namespace {

/// Points closer than this (units) count as touching even when the solve pushed nothing.
constexpr float kContactOffset = 0.01f;

/// Gathers the trigger overlaps of one object found by a contact test.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    PhysicsWorld* world;
    const btCollisionObject* self;
    bool triggersOnly;
    OverlapCallback(PhysicsWorld* w, const btCollisionObject* me, bool onlyTriggers)
        : world(w), self(me), triggersOnly(onlyTriggers) {}
    // Replaces Bullet's group and mask filter: everything but the object itself gets through, and
    // PairAllowed applies the layer rules later.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return proxy->m_clientObject != self; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points of shapes that are near but apart; a positive distance is
        // such a gap, so only touching or overlapping counts.
        if (cp.getDistance() > 0.0f) return 0.0f;
        ColliderState* a = world->ColliderFromWrapper(w0);
        ColliderState* b = world->ColliderFromWrapper(w1);
        if (!a || !b || a == b) return 0.0f;
        if (!(a->trigger || b->trigger)) return 0.0f;
        if (world->PairAllowed(*a, *b)) world->AddTriggerPair(a, b);
        return 0.0f;
    }
};

/// Gathers every trigger volume (or collider) a shape crosses on its way from one pose to another.
struct CrossingCallback : btCollisionWorld::ConvexResultCallback {
    PhysicsWorld* world;
    ColliderState* mover;
    const btCollisionObject* self;
    CrossingCallback(PhysicsWorld* w, ColliderState* m, const btCollisionObject* me)
        : world(w), mover(m), self(me) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return proxy->m_clientObject != self; }
    // m_closestHitFraction stays as it was, since lowering it, as a nearest-hit search does, would
    // make Bullet drop volumes farther along the path.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        // For a compound shape Bullet puts the child's index in m_triangleIndex, which tells the
        // colliders of one body apart; -1 is passed when there is no shape info.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderState* other = world->ColliderFromObject(r.m_hitCollisionObject, child);
        if (other && other != mover && (other->trigger || mover->trigger) &&
            world->PairAllowed(*mover, *other))
            world->AddTriggerPair(mover, other);
        return 1.0f;  // keep looking: every volume crossed counts
    }
};

// A collider on a body moves with it, so the body's flag decides; the collider's own flag counts
// only without one. FindTriggerPairs clears both at its end.
bool IsMoving(const ColliderState& cs) {
    return cs.body ? cs.body->active : cs.active;
}

/// Sends a physics message to every behaviour on one object (disabled ones too), while it stays active.
template <class Fn>
void SendToObject(GameObject* g, std::string_view call, Fn&& fn) {
    if (!g || !g->activeInHierarchy()) return;
    const auto& comps = g->components();
    // A handler may add components and make the list reallocate; an index and a size read afresh
    // on each pass survive that, an iterator would not.
    for (size_t i = 0; i < comps.size(); ++i) {
        auto* sb = dynamic_cast<ScriptBehaviour*>(comps[i].get());
        if (!sb || !sb->awoken() || LifecycleAccess::IsDestroying(*sb)) continue;
        Dispatch(sb, call, [&] { fn(*sb); });
        if (!g->activeInHierarchy()) return;
    }
}

/// The objects that hear about a collider: its own, and its body's when that is another object.
template <class Fn>
void SendToSide(Collider* c, std::string_view call, Fn&& fn) {
    GameObject* own = c->gameObject();
    Rigidbody* rb = c->attachedRigidbody();
    GameObject* bodyObject = rb ? rb->gameObject() : nullptr;
    SendToObject(own, call, fn);
    if (bodyObject && bodyObject != own) SendToObject(bodyObject, call, fn);
}

}  // namespace

bool PhysicsWorld::PairAllowed(const ColliderState& a, const ColliderState& b) const {
    if (a.body && a.body == b.body) return false;  // a body's own colliders never meet
    if (a.wheel || b.wheel) return false;
    // A controller counts as a mover without having a body, so it can set off static volumes.
    const bool aMoves = a.body || a.controller, bMoves = b.body || b.controller;
    if (!aMoves && !bMoves) return false;  // static geometry sets off nothing
    return Project::LayersCollide(a.layer, b.layer);
}

void PhysicsWorld::AddTriggerPair(ColliderState* a, ColliderState* b) {
    // Fixed order by serial: found as (7, 3) or (3, 7), the pair is stored as (3, 7). Otherwise
    // the duplicate removal and the comparison with the last step would take the two for different
    // pairs.
    if (a->serial > b->serial) std::swap(a, b);
    triggerPairs_cur_.push_back({a->serial, b->serial, a, b});
}

// Builds this step's list of overlapping pairs, compares it with the last step's and leaves the
// differences in triggerEvents_ for DeliverEvents. It needs the active flags and poses of the step
// just done, and clears the flags when finished.
void PhysicsWorld::FindTriggerPairs() {
    triggerPairs_cur_.clear();
    triggerEvents_.clear();
    // Old pairs are asked for too: when the last volume goes, its remaining pairs still need a
    // pass to end as exits.
    if (triggerCount_ > 0 || !triggerPairs_prev_.empty()) {
        // A pair with a moving side is not carried over; the tests below must find it again or it
        // ends. The pointers are followed here, so a collider's state must outlive its pairs in
        // triggerPairs_prev_.
        for (const TriggerPair& p : triggerPairs_prev_)
            if (!IsMoving(*p.a) && !IsMoving(*p.b)) triggerPairs_cur_.push_back(p);

        for (auto& bsp : bodies_) {
            BodyState& bs = *bsp;
            if (!bs.active || !bs.inWorld) continue;
            btRigidBody* b = bs.body.get();
            // With a minExtent of 1 a travel of 0.6 is swept and one of 0.4 is not. Where
            // minExtent is 0 but the body has volumes, the least travel is swept. Turning on the
            // spot does not count.
            const bool sweep = [&] {
                if (bs.minExtent <= 0.0f && bs.triggers.empty()) return false;
                const float travel = (bs.lastPose.position - bs.prevPose.position).magnitude();
                const float size = bs.minExtent > 0.0f ? bs.minExtent : 0.0f;
                return travel > 0.5f * size;
            }();
            const btTransform start = BodyFrame(bs, bs.prevPose);
            const btTransform& end = b->getWorldTransform();
            if (triggerCount_ > 0 && !bs.solids.empty()) {
                OverlapCallback cb(this, b, true);
                triggerWorld_->contactTest(b, cb);
                if (sweep)
                    for (ColliderState* cs : bs.solids) {
                        // The cast below relies on this test, as Bullet sweeps convex shapes only;
                        // other shapes are found just by the overlap at the end pose.
                        if (!cs->shape->isConvex()) continue;
                        CrossingCallback cross(this, cs, b);
                        triggerWorld_->convexSweepTest(static_cast<btConvexShape*>(cs->shape.get()),
                                                       start * cs->localInBody, end * cs->localInBody, cross);
                    }
            }
            // A volume has to meet solids as well as other volumes, so both worlds are asked; the
            // body's solids above needed only the trigger world.
            for (ColliderState* cs : bs.triggers) {
                if (!cs->object) continue;
                OverlapCallback cb(this, cs->object.get(), false);
                world_->contactTest(cs->object.get(), cb);
                triggerWorld_->contactTest(cs->object.get(), cb);
                if (sweep && cs->shape->isConvex()) {
                    auto* shape = static_cast<btConvexShape*>(cs->shape.get());
                    CrossingCallback cross(this, cs, cs->object.get());
                    world_->convexSweepTest(shape, start * cs->localInBody, end * cs->localInBody, cross);
                    triggerWorld_->convexSweepTest(shape, start * cs->localInBody, end * cs->localInBody,
                                                   cross);
                }
            }
        }
        for (auto& csp : colliders_) {
            ColliderState& cs = *csp;
            // What is left is colliders without a body that moved. Static neighbours found by
            // these tests are dropped in PairAllowed.
            if (cs.body || !cs.object || !cs.active) continue;
            OverlapCallback cb(this, cs.object.get(), false);
            if (cs.trigger) {
                world_->contactTest(cs.object.get(), cb);
                triggerWorld_->contactTest(cs.object.get(), cb);
            } else if (triggerCount_ > 0) {
                triggerWorld_->contactTest(cs.object.get(), cb);
            }
        }
        // A pair can be found twice, from both movers or by overlap and by sweep, so repeats are
        // removed. The merge below also relies on both lists being sorted.
        std::sort(triggerPairs_cur_.begin(), triggerPairs_cur_.end());
        triggerPairs_cur_.erase(
            std::unique(triggerPairs_cur_.begin(), triggerPairs_cur_.end(),
                        [](const TriggerPair& x, const TriggerPair& y) { return x.SameKey(y); }),
            triggerPairs_cur_.end());

        // Exits, then enters, each in pair order.
        size_t i = 0, j = 0;
        std::vector<TriggerEvent> enters;
        // Walks the two sorted lists together. With 1-2 and 1-5 before and 1-5 and 3-4 now, 1-2
        // becomes an exit, 1-5 is passed over in silence and 3-4 becomes an enter.
        while (i < triggerPairs_prev_.size() || j < triggerPairs_cur_.size()) {
            if (j == triggerPairs_cur_.size() ||
                (i < triggerPairs_prev_.size() && triggerPairs_prev_[i] < triggerPairs_cur_[j])) {
                const TriggerPair& p = triggerPairs_prev_[i++];
                triggerEvents_.push_back({false, p.a->collider, p.b->collider});
            } else if (i == triggerPairs_prev_.size() || triggerPairs_cur_[j] < triggerPairs_prev_[i]) {
                const TriggerPair& p = triggerPairs_cur_[j++];
                enters.push_back({true, p.a->collider, p.b->collider});
            } else {
                ++i;
                ++j;
            }
        }
        triggerEvents_.insert(triggerEvents_.end(), enters.begin(), enters.end());
        triggerPairs_prev_.swap(triggerPairs_cur_);
        triggerPairs_cur_.clear();
    }
    // Done even when the tests were skipped, or a stale flag would count as movement in the next
    // step.
    for (auto& bs : bodies_) bs->active = false;
    for (auto& cs : colliders_) cs->active = false;
}

// Works in two passes: the first notes the collider pair of each touching manifold, the second
// groups these by pair and builds an event for pairs absent from contacts_prev_. It must run after
// the solve, for the impulses, and before the manifolds change, as it keeps their indices.
void PhysicsWorld::FindContacts() {
    collisionEvents_.clear();
    touchScratch_.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        for (int p = 0; p < np; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // m_index0 and m_index1 are read as collider slots only on points carrying this flag;
            // on others FromSlot would be given unrelated numbers.
            if (!(pt.m_contactPointFlags & physics_detail::kOurContactIds)) continue;
            // A gap of 0.02 with no impulse is skipped; the same gap with an impulse counts, and
            // so does a gap of 0.005 with none.
            if (pt.getDistance() > kContactOffset && pt.getAppliedImpulse() <= 0.0f) continue;
            ColliderState* a = FromSlot(pt.m_index0);
            ColliderState* b = FromSlot(pt.m_index1);
            if (!a || !b || a == b) continue;
            ContactKey key{std::min(a->serial, b->serial), std::max(a->serial, b->serial)};
            touchScratch_.push_back({key, i});
            break;  // one collider pair per manifold
        }
    }
    // Brings a pair's manifolds together and leaves contactsCur_ sorted, which binary_search needs
    // once that list has become contacts_prev_. The manifold index settles ties, so points are
    // gathered in manifold order.
    std::sort(touchScratch_.begin(), touchScratch_.end(), [](const auto& x, const auto& y) {
        return x.key < y.key || (x.key == y.key && x.manifold < y.manifold);
    });

    contactsCur_.clear();
    for (size_t i = 0; i < touchScratch_.size();) {
        const ContactKey key = touchScratch_[i].key;
        size_t end = i;
        while (end < touchScratch_.size() && touchScratch_[end].key == key) ++end;
        contactsCur_.push_back(key);
        if (!std::binary_search(contacts_prev_.begin(), contacts_prev_.end(), key)) {
            // A new contact: gather its points from every manifold of the pair.
            CollisionEvent ev;
            ColliderState* ca = nullptr;
            ColliderState* cb = nullptr;
            for (size_t k = i; k < end; ++k) {
                const btPersistentManifold* m =
                    dispatcher_->getManifoldByIndexInternal(touchScratch_[k].manifold);
                // The distance test is not repeated: once the pair touches, its points that are
                // still apart are passed on too, with a positive separation.
                for (int p = 0; p < m->getNumContacts(); ++p) {
                    const btManifoldPoint& pt = m->getContactPoint(p);
                    if (!(pt.m_contactPointFlags & physics_detail::kOurContactIds)) continue;
                    ColliderState* x = FromSlot(pt.m_index0);
                    ColliderState* y = FromSlot(pt.m_index1);
                    if (!x || !y) continue;
                    // Orient so that a is the lower serial; the manifold normal points from 1 to 0.
                    Vector3 normalOnX = ToVec(pt.m_normalWorldOnB);
                    // With serials 9 and 4 the sides swap, so a is 4 and a normal of (0, 1, 0)
                    // becomes (0, -1, 0). All points of the pair then share one orientation and
                    // their impulses can be summed.
                    if (x->serial > y->serial) {
                        std::swap(x, y);
                        normalOnX = -normalOnX;
                    }
                    ca = x;
                    cb = y;
                    const Vector3 point = ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                    ev.points.push_back({point, normalOnX, pt.getDistance()});
                    ev.impulseOnA += normalOnX * pt.getAppliedImpulse();
                }
            }
            if (ca && cb) {
                ev.a = ca->collider;
                ev.b = cb->collider;
                ev.bodyA = ca->body ? ca->body->rb : nullptr;
                ev.bodyB = cb->body ? cb->body->rb : nullptr;
                ev.velocityA = ca->body ? ca->body->preVelocity : Vector3::zero();
                ev.velocityB = cb->body ? cb->body->preVelocity : Vector3::zero();
                collisionEvents_.push_back(std::move(ev));
            }
        }
        i = end;
    }
    contacts_prev_.swap(contactsCur_);
}

void PhysicsWorld::DeliverEvents() {
    if (triggerEvents_.empty() && collisionEvents_.empty()) return;
    // Callbacks may change the world (switch colliders off, cast rays): work on our own copies.
    std::vector<TriggerEvent> triggers;
    triggers.swap(triggerEvents_);
    std::vector<CollisionEvent> collisions;
    collisions.swap(collisionEvents_);

    for (const TriggerEvent& ev : triggers) {
        const char* call = ev.enter ? "OnTriggerEnter" : "OnTriggerExit";
        // The other collider stays a Ref and is looked up again before each handler, since an
        // earlier one may have destroyed it. If either collider is already gone, neither side is
        // told.
        auto tell = [&](Collider* self, const Ref<Collider>& otherRef) {
            Collider* other = otherRef.Get();
            if (!self || !other) return;
            SendToSide(self, call, [&](ScriptBehaviour& sb) {
                if (Collider* o = otherRef.Get()) {
                    if (ev.enter)
                        sb.OnTriggerEnter(*o);
                    else
                        sb.OnTriggerExit(*o);
                }
            });
        };
        tell(ev.a.Get(), ev.b);
        tell(ev.b.Get(), ev.a);
    }

    for (const CollisionEvent& ev : collisions) {
        auto tell = [&](bool sideA) {
            Collider* self = sideA ? ev.a.Get() : ev.b.Get();
            Collider* other = sideA ? ev.b.Get() : ev.a.Get();
            if (!self || !other) return;
            Collision c;
            c.collider = other;
            c.rigidbody = (sideA ? ev.bodyB : ev.bodyA).Get();
            // Should the body be gone by now, the object falls back to the collider's own, as for
            // static geometry.
            c.gameObject = c.rigidbody ? c.rigidbody->gameObject() : other->gameObject();
            c.transform = c.gameObject->transform();
            // For a car (a) at 12 units/s along x and a wall (b), the car sees 0 - 12 = -12 and
            // the wall sees 12. Impulse and normals are likewise stored for a and negated for b.
            c.relativeVelocity = sideA ? ev.velocityB - ev.velocityA : ev.velocityA - ev.velocityB;
            c.impulse = sideA ? ev.impulseOnA : -ev.impulseOnA;
            c.contacts.reserve(ev.points.size());
            for (const auto& p : ev.points)
                c.contacts.push_back(
                    {p.point, sideA ? p.normalOnA : -p.normalOnA, self, other, p.separation});
            SendToSide(self, "OnCollisionEnter", [&](ScriptBehaviour& sb) { sb.OnCollisionEnter(c); });
        };
        tell(true);
        tell(false);
    }
}

}  // namespace sling
