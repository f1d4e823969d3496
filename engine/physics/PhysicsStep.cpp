// One physics step, in order: pick up what code changed (bodies, static geometry, joints), apply the
// gathered forces, run the wheels, step Bullet once, clamp tunnelling bodies, apply drag, write the
// poses back, test joint loads, then find and deliver trigger and contact messages.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Project.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelModel.h"

namespace sling {

using physics_detail::BodyState;
using physics_detail::ColliderState;
using physics_detail::JointState;
using physics_detail::SamePose;

namespace {

/// Nearest solid along a ray, skipping the caster's own bodies and layers it does not collide with.
struct ClosestSolidRay : btCollisionWorld::ClosestRayResultCallback {
    const std::vector<const btCollisionObject*>* own = nullptr;
    ClosestSolidRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (own)
            for (const btCollisionObject* o : *own)
                if (o == obj) return false;
        return true;
    }
};

/// Nearest surface a fast body's inner sphere would cross, ignoring surfaces it moves away from.
struct ClampSweep : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    btVector3 motion;
    ClampSweep(const btCollisionObject* me, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(me), motion(to - from) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == self) return false;
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // A body jointed to another without collision (a door on its car) must not be stopped by it.
        return o->hasContactResponse() && self->checkCollideWith(o) && o->checkCollideWith(self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(motion) >= 0.0f) return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

}  // namespace

void PhysicsWorld::OnFixedStep(float h) {
    if (h <= 0.0f) return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    stepLength_ = h;

    // Shapes, trigger flags and layers changed by code since the last step.
    for (auto& cs : colliders_) {
        if (cs->needsAttach) continue;
        Collider& c = *cs->collider;
        const bool trigger = c.isTrigger && !cs->wheel && !cs->controller;
        if (trigger != cs->trigger || c.gameObject()->layer != cs->layer || c.ShapeDesc() != cs->desc ||
            c.transform()->parent() != cs->parent) {
            // Re-parented colliders may have changed body: their old body rebuilds without them.
            if (cs->body) cs->body->dirty = true;
            cs->needsAttach = true;
            structureDirty_ = true;
        }
    }
    for (auto& bs : bodies_)
        if (bs->rb->transform()->parent() != bs->parent) {
            bodiesUnsorted_ = ownObjectsDirty_ = true;
            structureDirty_ = true;
            for (Collider* c : bs->rb->gameObject()->GetComponentsInChildren<Collider>(false))
                if (c->state_) c->state_->needsAttach = true;
        }
    Flush();

    if (!(Physics::gravity == appliedGravity_)) {
        appliedGravity_ = Physics::gravity;
        world_->setGravity(ToBt(appliedGravity_));
        for (auto& bs : bodies_)
            if (bs->body && bs->rb->useGravity && !bs->kinematic) {
                bs->body->setGravity(ToBt(appliedGravity_));
                bs->body->activate();
            }
    }

    SyncBodies(h);
    SyncStatics();
    SyncJoints();
    ApplyForces(h);
    const Clock::time_point synced = Clock::now();
    StepVehicles(h);
    const Clock::time_point vehiclesDone = Clock::now();

    // What each body carries into the contact solve: the relative velocity of a new contact.
    for (auto& bs : bodies_) {
        if (!bs->inWorld) continue;
        btRigidBody* b = bs->body.get();
        if (bs->kinematic) {
            bs->preVelocity =
                bs->teleported ? (bs->lastPose.position - bs->prevPose.position) / h : Vector3::zero();
        } else if (b->isActive()) {
            btVector3 v = b->getLinearVelocity() + b->getTotalForce() * b->getInvMass() * h;
            if (bs->rb->useGravity) v += b->getGravity() * h * b->getLinearFactor();
            bs->preVelocity = ToVec(v);
        } else {
            bs->preVelocity = Vector3::zero();
        }
    }
    for (auto& js : joints_)
        if (js->constraint) js->feedback = btJointFeedback();
    for (auto& bs : bodies_)
        if (bs->carried && bs->inWorld) {
            bs->carriedVelocity = bs->body->getLinearVelocity();
            bs->carriedAngularVelocity = bs->body->getAngularVelocity();
        }

    world_->stepSimulation(h, 0);
    const Clock::time_point stepped = Clock::now();

    HoldCarriedBodies();
    ClampFastBodies();
    ApplyDragAndWriteBack(h);
    TestJointBreaks(h);
    const Clock::time_point written = Clock::now();
    FindTriggerPairs();
    FindContacts();
    ++stepCount_;
    DeliverEvents();
    const Clock::time_point end = Clock::now();

    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    PhysicsPhaseTimes t;
    world_->TakeTimes(t.broadPhase, t.narrowPhase);
    t.sync = seconds(synced - start);
    t.vehicles = seconds(vehiclesDone - synced);
    t.solve = seconds(stepped - vehiclesDone) - t.broadPhase - t.narrowPhase;
    t.writeBack = seconds(written - stepped);
    t.events = seconds(end - written);
    t.total = seconds(end - start);
    profile_.Add(t);
}

void PhysicsWorld::SyncBodies(float) {
    for (auto& bsp : bodies_) {
        BodyState& bs = *bsp;
        if (!bs.inWorld) continue;
        Rigidbody& rb = *bs.rb;
        btRigidBody* b = bs.body.get();
        bs.teleported = bs.carried = false;
        rb.CheckInputs();

        if (rb.isKinematic() != bs.kinematic) {
            RebuildBody(bs);
            b = bs.body.get();
        } else if (rb.gameObject()->layer != bs.appliedLayer) {
            RemoveBodyFromWorld(bs);
            AddBodyToWorld(bs);
        }
        if (rb.mass != bs.appliedMass || rb.useGravity != bs.appliedGravity ||
            rb.constraints != bs.appliedConstraints)
            ApplyBodyFlags(bs);

        // A pose written by code moves the body there (kinematic and dynamic alike).
        Transform* t = rb.transform();
        const Pose now{t->position(), t->rotation()};
        if (!SamePose(now, bs.lastPose)) {
            const btTransform frame = BodyFrame(bs, now);
            b->setWorldTransform(frame);
            if (!bs.kinematic) {
                b->setInterpolationWorldTransform(frame);
                b->activate(true);
            }
            // A kinematic body keeps its old interpolation pose: Bullet derives its velocity from the move.
            world_->updateSingleAabb(b);
            bs.teleported = true;
            bs.active = true;
            bs.lastPose = now;
            for (ColliderState* cs : bs.triggers) {
                PlaceOwnObject(*cs);
                if (cs->inTriggers) triggerWorld_->updateSingleAabb(cs->object.get());
            }
        }
        bs.prevPose = bs.lastPose;
        if (rb.sleepRequested_) SetSleeping(rb, true);
    }
}

void PhysicsWorld::SyncStatics() {
    for (auto& csp : colliders_) {
        ColliderState& cs = *csp;
        if (!cs.object || cs.body) continue;
        bool moved = cs.active;  // new this step
        Transform* t = cs.collider->transform();
        const Pose now{t->position(), t->rotation()};
        if (!SamePose(now, cs.lastPose)) {
            if (!(AbsScaleOf(t) == cs.scale)) {
                AttachCollider(cs);  // rebuilt with the new scale (and placed)
            } else {
                PlaceOwnObject(cs);
            }
            if (cs.object) {
                if (cs.inTriggers) triggerWorld_->updateSingleAabb(cs.object.get());
                if (cs.inMain) world_->updateSingleAabb(cs.object.get());
            }
            moved = true;
        }
        cs.active = moved;
    }
}

Vector3 PhysicsWorld::AbsScaleOf(const Transform* t) {
    Vector3 s = t->lossyScale();
    auto fix = [](float v) {
        v = std::fabs(v);
        return v < 1e-6f ? 1e-6f : v;
    };
    return {fix(s.x), fix(s.y), fix(s.z)};
}

void PhysicsWorld::ApplyForces(float h) {
    (void)h;
    for (auto& bsp : bodies_) {
        BodyState& bs = *bsp;
        Rigidbody& rb = *bs.rb;
        const bool any =
            !(rb.force_ == Vector3::zero() && rb.acceleration_ == Vector3::zero() &&
              rb.impulse_ == Vector3::zero() && rb.velocityChange_ == Vector3::zero() &&
              rb.torque_ == Vector3::zero() && rb.angularAcceleration_ == Vector3::zero() &&
              rb.angularImpulse_ == Vector3::zero() && rb.angularVelocityChange_ == Vector3::zero());
        if (!any) continue;
        if (bs.inWorld && !bs.kinematic) {
            btRigidBody* b = bs.body.get();
            const float m = std::max(rb.mass, 1e-4f);
            // World inertia (for angular accelerations) and its inverse (for angular impulses).
            const btMatrix3x3& invI = b->getInvInertiaTensorWorld();
            const btMatrix3x3 R = b->getWorldTransform().getBasis();
            const btVector3 localI = bs.inertiaPerKg * m;
            const btMatrix3x3 I = R.scaled(localI) * R.transpose();

            b->applyCentralForce(ToBt(rb.force_ + rb.acceleration_ * m));
            b->applyTorque(ToBt(rb.torque_) + I * ToBt(rb.angularAcceleration_));
            const btVector3 dv = ToBt(rb.impulse_ / m + rb.velocityChange_);
            const btVector3 dw = invI * ToBt(rb.angularImpulse_) + ToBt(rb.angularVelocityChange_);
            b->setLinearVelocity(b->getLinearVelocity() + dv * b->getLinearFactor());
            b->setAngularVelocity(b->getAngularVelocity() + dw * b->getAngularFactor());
            b->activate(true);
        }
        rb.force_ = rb.acceleration_ = rb.impulse_ = rb.velocityChange_ = Vector3::zero();
        rb.torque_ = rb.angularAcceleration_ = rb.angularImpulse_ = rb.angularVelocityChange_ =
            Vector3::zero();
    }
}

// ---- vehicles ----
//
// All wheels on one body form a vehicle. Its step, in stages over plain arrays (the vehicle's wheels
// in wheelScratch_, what their rays hit in wheelGround_):
//
//   GatherWheels       settings (checked) and frames of the wheel components, scaled to world units
//   CastWheels         one suspension ray per wheel
//   wheel::StepVehicle suspension, friction and spin, sub-stepped (WheelModel.h); a body held by
//                      code takes wheel::HoldWheels instead and pushes nothing
//   ApplyWheelForces   each wheel's force over the step to the body, the reaction to a dynamic ground
//   StoreWheelResults  spin, suspension length and the wheel hit back to the components, once

void PhysicsWorld::StepVehicles(float h) {
    for (auto& bsp : bodies_) {
        BodyState& bs = *bsp;
        if (bs.wheels.empty() || !bs.inWorld) continue;
        for (ColliderState* cs : bs.wheels) cs->wheel->CheckSettings();
        if (!WakeVehicle(bs)) continue;  // a parked car sleeps with its wheels

        const size_t count = bs.wheels.size();
        wheelScratch_.resize(count);
        wheelGround_.assign(count, physics_detail::WheelGround{});
        wheel::Wheel* wheels = wheelScratch_.data();
        physics_detail::WheelGround* ground = wheelGround_.data();
        GatherWheels(bs, wheels);
        CastWheels(bs, wheels, ground);
        if (bs.kinematic) {
            // Held by code: the wheels find the ground but push nothing.
            wheel::HoldWheels(wheels, static_cast<int>(count));
            StoreWheelResults(bs, wheels, ground, h, false);
            continue;
        }
        wheel::Body body = VehicleBody(bs);
        const WheelCollider& config = SubstepConfig(bs);
        const float speed = body.velocity.magnitude();
        const int steps = speed < config.substepThreshold_ ? config.stepsBelow_ : config.stepsAbove_;
        wheel::StepVehicle(body, wheels, static_cast<int>(count), h, steps);
        ApplyWheelForces(bs, wheels, ground, h);
        StoreWheelResults(bs, wheels, ground, h, true);
    }
}

bool PhysicsWorld::WakeVehicle(BodyState& bs) {
    btRigidBody* b = bs.body.get();
    if (bs.kinematic || b->isActive()) return true;
    bool driven = false;
    for (ColliderState* cs : bs.wheels)
        if (cs->wheel->motorTorque != 0.0f || cs->wheel->spin_ != 0.0f) driven = true;
    if (!driven) return false;
    b->activate(true);
    return true;
}

const WheelCollider& PhysicsWorld::SubstepConfig(const BodyState& bs) {
    // The latest sub-step setting of any of the wheels.
    const WheelCollider* config = bs.wheels.front()->wheel;
    for (ColliderState* cs : bs.wheels)
        if (cs->wheel->substepStamp_ > config->substepStamp_) config = cs->wheel;
    return *config;
}

void PhysicsWorld::GatherWheels(const BodyState& bs, wheel::Wheel* wheels) {
    for (size_t i = 0; i < bs.wheels.size(); ++i) {
        const WheelCollider& wc = *bs.wheels[i]->wheel;
        wheel::Wheel& w = wheels[i];
        const Transform* wt = wc.transform();
        float s = std::fabs(wt->lossyScale().y);
        if (s < 1e-6f) s = 1.0f;
        w.radius = std::max(wc.radius * s, 1e-3f);
        w.suspensionDistance = std::max(wc.suspensionDistance * s, 0.0f);
        w.spring = wc.suspensionSpring.spring;
        w.damper = wc.suspensionSpring.damper;
        w.targetPosition = Mathf::Clamp01(wc.suspensionSpring.targetPosition);
        w.inertia = 0.5f * std::max(wc.mass, 1e-3f) * w.radius * w.radius;
        w.dampingRate = wc.wheelDampingRate;
        w.forceAppPointDistance = wc.forceAppPointDistance * s;
        w.motorTorque = wc.motorTorque;
        w.brakeTorque = wc.brakeTorque;
        w.forwardFriction = wc.forwardFriction;
        w.sidewaysFriction = wc.sidewaysFriction;
        w.origin = wt->TransformPoint(wc.center);
        w.up = wt->up();
        w.forward = Quaternion::AngleAxis(wc.steerAngle, w.up) * wt->forward();
        w.spin = wc.spin_;
    }
}

void PhysicsWorld::CastWheels(const BodyState& bs, wheel::Wheel* wheels,
                              physics_detail::WheelGround* ground) {
    for (size_t i = 0; i < bs.wheels.size(); ++i) {
        wheel::Wheel& w = wheels[i];
        const int layer = std::clamp(bs.wheels[i]->wheel->gameObject()->layer, 0, 31);
        // The suspension ray: from the top of the travel down to the bottom of the wheel.
        const float length = w.suspensionDistance + w.radius;
        const btVector3 from = ToBt(w.origin), to = ToBt(w.origin - w.up * length);
        ClosestSolidRay ray(from, to);
        ray.own = &bs.ownObjects;
        ray.m_collisionFilterGroup = 1 << layer;
        ray.m_collisionFilterMask =
            static_cast<int>(Project::Current().collisionMask[static_cast<size_t>(layer)]);
        ray.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
                      btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        world_->rayTest(from, to, ray);
        w.grounded = ray.hasHit();
        if (!w.grounded) continue;
        w.point = ToVec(ray.m_hitPointWorld);
        w.normal = ToVec(ray.m_hitNormalWorld.normalized());
        w.hitDistance = ray.m_closestHitFraction * length;
        w.groundVelocity = Vector3::zero();
        const btRigidBody* g = btRigidBody::upcast(ray.m_collisionObject);
        if (g && !g->isStaticObject()) {
            w.groundVelocity =
                ToVec(g->getVelocityInLocalPoint(ray.m_hitPointWorld - g->getCenterOfMassPosition()));
            if (!g->isKinematicObject()) ground[i].body = const_cast<btRigidBody*>(g);
        }
        ground[i].collider = ColliderFromObject(ray.m_collisionObject, -1);
    }
}

wheel::Body PhysicsWorld::VehicleBody(const BodyState& bs) {
    const btRigidBody* b = bs.body.get();
    wheel::Body body;
    body.mass = std::max(bs.rb->mass, 1e-4f);
    const btMatrix3x3& invI = b->getInvInertiaTensorWorld();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) body.invInertia.m[r][c] = invI[r][c];
    body.centerOfMass = ToVec(b->getCenterOfMassPosition());
    body.velocity = ToVec(b->getLinearVelocity());
    body.angularVelocity = ToVec(b->getAngularVelocity());
    body.acceleration = ToVec(b->getTotalForce() * b->getInvMass());
    if (bs.rb->useGravity) body.acceleration += Physics::gravity;
    body.linearFactor = ToVec(b->getLinearFactor());
    body.angularFactor = ToVec(b->getAngularFactor());
    return body;
}

void PhysicsWorld::ApplyWheelForces(BodyState& bs, const wheel::Wheel* wheels,
                                    const physics_detail::WheelGround* ground, float h) {
    btRigidBody* b = bs.body.get();
    const btVector3 com = b->getCenterOfMassPosition();
    for (size_t i = 0; i < bs.wheels.size(); ++i) {
        const wheel::Wheel& w = wheels[i];
        if (!w.grounded) continue;
        const btVector3 force = ToBt(w.impulse / h);
        b->applyForce(force, ToBt(w.applyPoint) - com);
        if (btRigidBody* g = ground[i].body) {
            g->applyForce(-force, ToBt(w.point) - g->getCenterOfMassPosition());
            g->activate();
        }
    }
}

void PhysicsWorld::StoreWheelResults(BodyState& bs, const wheel::Wheel* wheels,
                                     const physics_detail::WheelGround* ground, float h, bool rolled) {
    for (size_t i = 0; i < bs.wheels.size(); ++i) {
        WheelCollider& wc = *bs.wheels[i]->wheel;
        const wheel::Wheel& w = wheels[i];
        if (rolled) {
            wc.spin_ = w.spin;
            wc.turnAngle_ = std::fmod(wc.turnAngle_ + w.spin * h, 2.0f * Mathf::PI);
        }
        wc.extension_ = w.extension;
        wc.grounded_ = w.grounded;
        if (!w.grounded) continue;  // in the air the last hit is kept, and not reported
        WheelHit& hit = wc.hit_;
        hit.point = w.point;
        hit.normal = w.normal;
        hit.forwardDir = w.forwardDir;
        hit.sidewaysDir = w.sidewaysDir;
        hit.force = w.load;
        hit.forwardSlip = w.forwardSlip;
        hit.sidewaysSlip = w.sidewaysSlip;
        hit.collider = ground[i].collider ? ground[i].collider->collider : nullptr;
    }
}

void PhysicsWorld::HoldCarriedBodies() {
    for (auto& bsp : bodies_) {
        BodyState& bs = *bsp;
        if (!bs.carried || !bs.inWorld) continue;
        btRigidBody* b = bs.body.get();
        const btTransform frame = BodyFrame(bs, bs.lastPose);
        b->setWorldTransform(frame);
        b->setInterpolationWorldTransform(frame);
        b->setLinearVelocity(bs.carriedVelocity);
        b->setAngularVelocity(bs.carriedAngularVelocity);
        world_->updateSingleAabb(b);
    }
}

void PhysicsWorld::ClampFastBodies() {
    // A body held by a holding joint to a heavier body rides it (a door on its car): the two move as
    // one, so the rider is not swept on its own, and when the body it rides is put back, the rider is
    // put back with it. Swept alone, a panel inside its car's body would meet a deck the car only
    // sinks into for a step on landing; held back there while the car went on, it would be torn
    // off by its own joint.
    for (auto& bsp : bodies_) {
        bsp->carrier = nullptr;
        bsp->clampShift = btVector3(0, 0, 0);
    }
    for (auto& jsp : joints_) {
        JointState& js = *jsp;
        if (!js.constraint || !js.constraint->isEnabled() || !js.a || !js.b || js.joint->enableCollision)
            continue;
        if (!js.a->inWorld || !js.b->inWorld) continue;
        const bool aRides = js.a->rb->mass <= js.b->rb->mass;
        BodyState& rider = aRides ? *js.a : *js.b;
        if (!rider.carrier) rider.carrier = aRides ? js.b : js.a;
    }
    for (auto& bsp : bodies_) {
        BodyState& bs = *bsp;
        if (!bs.inWorld || bs.kinematic || bs.carrier || bs.solids.empty() || bs.minExtent <= 0.0f) continue;
        btRigidBody* b = bs.body.get();
        if (!b->isActive()) continue;
        const btTransform start = BodyFrame(bs, bs.prevPose);
        const btTransform& end = b->getWorldTransform();
        const btVector3 from = start * bs.boxCenter;
        const btVector3 to = end * bs.boxCenter;
        const float limit = 0.5f * bs.minExtent;
        if ((to - from).length2() <= limit * limit) continue;
        // A sphere well inside the body: it touches nothing the body merely rests on.
        btSphereShape probe(0.4f * bs.minExtent);
        ClampSweep sweep(b, from, to);
        sweep.m_collisionFilterGroup = b->getBroadphaseHandle()->m_collisionFilterGroup;
        sweep.m_collisionFilterMask = b->getBroadphaseHandle()->m_collisionFilterMask;
        world_->convexSweepTest(&probe, btTransform(end.getBasis(), from), btTransform(end.getBasis(), to),
                                sweep);
        if (!sweep.hasHit() || sweep.m_closestHitFraction >= 1.0f) continue;
        // Stop where the surface is; the contact and its response come in the next step.
        btTransform clamped = end;
        clamped.setOrigin(start.getOrigin().lerp(end.getOrigin(), sweep.m_closestHitFraction));
        bs.clampShift = clamped.getOrigin() - end.getOrigin();
        b->setWorldTransform(clamped);
        b->setInterpolationWorldTransform(clamped);
        world_->updateSingleAabb(b);
    }
    for (auto& bsp : bodies_) {
        BodyState& bs = *bsp;
        if (!bs.carrier || bs.kinematic || !bs.inWorld) continue;
        // The body at the end of the chain of carriers (a part on a part on the car) decides.
        const BodyState* root = bs.carrier;
        for (int hops = 0; root->carrier && root->carrier != &bs && hops < 8; ++hops) root = root->carrier;
        if (root->clampShift.isZero()) continue;
        btRigidBody* b = bs.body.get();
        btTransform moved = b->getWorldTransform();
        moved.setOrigin(moved.getOrigin() + root->clampShift);
        b->setWorldTransform(moved);
        b->setInterpolationWorldTransform(moved);
        world_->updateSingleAabb(b);
    }
}

void PhysicsWorld::ApplyDragAndWriteBack(float h) {
    for (auto& bsp : bodies_) {
        BodyState& bs = *bsp;
        if (!bs.inWorld) continue;
        Rigidbody& rb = *bs.rb;
        btRigidBody* b = bs.body.get();
        Transform* t = rb.transform();
        bool moved = false;
        if (bs.kinematic) {
            rb.velocity_ = rb.angularVelocity_ = Vector3::zero();
        } else if (b->isActive()) {
            btVector3 v = b->getLinearVelocity();
            btVector3 w = b->getAngularVelocity();
            if (rb.drag > 0.0f) v /= 1.0f + rb.drag * h;
            if (rb.angularDrag > 0.0f) w /= 1.0f + rb.angularDrag * h;
            b->setLinearVelocity(v);
            b->setAngularVelocity(w);
            rb.velocity_ = ToVec(v);
            rb.angularVelocity_ = ToVec(w);
            const Pose cur = ObjectPoseFromBody(bs, b->getWorldTransform());
            if (rb.interpolation == RigidbodyInterpolation::Interpolate)
                t->SetPhysicsPose(bs.prevPose, cur);
            else
                t->SetPositionAndRotation(cur.position, cur.rotation);
            bs.lastPose = {t->position(), t->rotation()};
            bs.wroteStill = false;
            bs.active = true;
            moved = true;
        } else {
            rb.velocity_ = rb.angularVelocity_ = Vector3::zero();
            // A parent's write may have carried this resting body along: put it back on its body.
            const Pose now{t->position(), t->rotation()};
            if (!bs.wroteStill || !SamePose(now, bs.lastPose)) {
                const Pose cur = ObjectPoseFromBody(bs, b->getWorldTransform());
                if (rb.interpolation == RigidbodyInterpolation::Interpolate)
                    t->SetPhysicsPose(cur, cur);
                else
                    t->SetPositionAndRotation(cur.position, cur.rotation);
                bs.lastPose = {t->position(), t->rotation()};
                bs.wroteStill = true;
                moved = true;
            }
        }
        if (moved)
            for (ColliderState* cs : bs.triggers) {
                PlaceOwnObject(*cs);
                if (cs->inTriggers) triggerWorld_->updateSingleAabb(cs->object.get());
            }
    }
}

// ---- joints ----

void PhysicsWorld::SyncJoints() {
    for (auto& jsp : joints_) {
        JointState& js = *jsp;
        Joint& j = *js.joint;
        if (j.broken_) continue;
        j.CheckInputs();
        if (js.constraint && js.connected != j.connectedBody.Get()) {
            DestroyConstraint(js);
            js.needsBuild = true;
        }
        if (js.needsBuild) BuildJoint(js);
        if (!js.constraint) continue;
        // Code that moved both bodies in this step placed them (a car held on the sling carries its
        // doors along through the hierarchy): the joint sits the step out, so the velocity Bullet
        // derives from a kinematic move never reaches the other body as a load.
        // Nor may gravity pull the other body out of place while the joint is off: a dynamic side is
        // carried, held for the step where code put it.
        // Only a kinematic side holds the other this way: code turning a flying car (a stunt's roll)
        // moves its panels along too, but both bodies are free and must fly on, joint and all.
        const bool placed =
            js.a && js.b && js.a->teleported && js.b->teleported && (js.a->kinematic || js.b->kinematic);
        if (js.constraint->isEnabled() == placed) js.constraint->setEnabled(!placed);
        if (placed)
            for (BodyState* side : {js.a, js.b})
                if (!side->kinematic) side->carried = true;
        const Joint::Motions m = j.CurrentMotions();
        if (!(m == js.applied)) {
            ApplyMotions(js, m);
            if (js.a) js.a->body->activate(true);
            if (js.b) js.b->body->activate(true);
        }
    }
}

void PhysicsWorld::ApplyMotions(JointState& js, const Joint::Motions& m) {
    js.applied = m;
    btGeneric6DofSpring2Constraint& c = *js.constraint;
    for (int axis = 0; axis < 3; ++axis) {
        switch (m.m[axis]) {
            case ConfigurableJointMotion::Locked: c.setLimit(axis, 0.0f, 0.0f); break;
            case ConfigurableJointMotion::Limited: {
                const float l = std::fabs(m.linearLimit);
                c.setLimit(axis, -l, l);
                break;
            }
            case ConfigurableJointMotion::Free: c.setLimit(axis, 1.0f, -1.0f); break;
        }
    }
    const float d2r = Mathf::Deg2Rad;
    const float lo[3] = {std::min(m.lowX, m.highX) * d2r, -std::fabs(m.limitY) * d2r,
                         -std::fabs(m.limitZ) * d2r};
    const float hi[3] = {std::max(m.lowX, m.highX) * d2r, std::fabs(m.limitY) * d2r,
                         std::fabs(m.limitZ) * d2r};
    for (int i = 0; i < 3; ++i) {
        float l = lo[i], u = hi[i];
        if (i == 1) {  // the middle angle of the x-y-z order must stay short of a right angle
            l = std::max(l, -1.5533f);
            u = std::min(u, 1.5533f);
        }
        switch (m.m[3 + i]) {
            case ConfigurableJointMotion::Locked: c.setLimit(3 + i, 0.0f, 0.0f); break;
            case ConfigurableJointMotion::Limited: c.setLimit(3 + i, l, u); break;
            case ConfigurableJointMotion::Free: c.setLimit(3 + i, 1.0f, -1.0f); break;
        }
    }
}

void PhysicsWorld::BuildJoint(JointState& js) {
    Joint& j = *js.joint;
    if (j.broken_) {
        js.needsBuild = false;
        return;
    }
    j.CheckInputs();
    Rigidbody* own = j.GetComponent<Rigidbody>();
    if (!own || !own->state_ || !own->state_->inWorld) return;  // waits for its body
    Rigidbody* other = j.connectedBody.Get();
    BodyState* bsB = other ? other->state_ : nullptr;
    if (other && (!bsB || !bsB->inWorld)) return;
    if (bsB == own->state_) return;
    DestroyConstraint(js);

    BodyState* bsA = own->state_;
    Transform* ta = own->transform();
    const Vector3 anchorWorld = ta->TransformPoint(j.anchor);
    Vector3 x = ta->TransformDirection(j.axis).normalized();
    if (x.sqrMagnitude() == 0.0f) x = ta->right();
    Vector3 ySeed = ta->up();
    if (auto* cj = dynamic_cast<ConfigurableJoint*>(&j)) ySeed = ta->TransformDirection(cj->secondaryAxis);
    Vector3 y = (ySeed - x * Vector3::Dot(ySeed, x)).normalized();
    if (y.sqrMagnitude() == 0.0f) {
        y = Vector3::Cross(x, std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
    }
    const Vector3 z = Vector3::Cross(x, y);
    const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    const btTransform jointWorld(basis, ToBt(anchorWorld));

    btRigidBody& bodyA = *bsA->body;
    btRigidBody& bodyB = bsB ? *bsB->body : btTypedConstraint::getFixedBody();
    const btTransform frameA = bodyA.getWorldTransform().inverse() * jointWorld;
    const btTransform frameB = bsB ? bodyB.getWorldTransform().inverse() * jointWorld : jointWorld;
    js.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, bodyB, frameA, frameB, RO_XYZ);
    js.constraint->setJointFeedback(&js.feedback);
    // Locked and limited motions hold firmly: a crash-loaded door must not sag out of its frame.
    for (int axis = 0; axis < 6; ++axis) {
        js.constraint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
        js.constraint->setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
    }
    js.constraint->setOverrideNumSolverIterations(30);
    ApplyMotions(js, j.CurrentMotions());
    world_->addConstraint(js.constraint.get(), !j.enableCollision);
    js.a = bsA;
    js.b = bsB;
    js.connected = other;
    js.needsBuild = false;
    bodyA.activate(true);
    if (bsB) bodyB.activate(true);
}

void PhysicsWorld::DestroyConstraint(JointState& js) {
    if (!js.constraint) return;
    world_->removeConstraint(js.constraint.get());
    js.constraint.reset();
}

void PhysicsWorld::TestJointBreaks(float) {
    for (auto& jsp : joints_) {
        JointState& js = *jsp;
        if (!js.constraint) continue;
        Joint& j = *js.joint;
        const Vector3 force = ToVec(js.feedback.m_appliedForceBodyA);
        // The feedback torque is about the body's centre of mass; the joint's own torque is what
        // remains once the lever of the joint force is taken out.
        const btRigidBody& a = *js.a->body;
        const btVector3 anchor = a.getWorldTransform() * js.constraint->getFrameOffsetA().getOrigin();
        const btVector3 lever = anchor - a.getCenterOfMassPosition();
        const Vector3 torque =
            ToVec(js.feedback.m_appliedTorqueBodyA - lever.cross(js.feedback.m_appliedForceBodyA));
        j.currentForce_ = force;
        j.currentTorque_ = torque;
        if (force.magnitude() > j.breakForce || torque.magnitude() > j.breakTorque) {
            DestroyConstraint(js);
            js.needsBuild = false;
            j.broken_ = true;
            Destroy(&j);
        }
    }
}

}  // namespace sling
