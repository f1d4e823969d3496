// The physics world (engine-internal; only engine/physics includes this header): the Bullet worlds,
// the records that tie components to Bullet objects, and the fixed step. One world per runtime,
// created by InstallPhysics. Components register in OnEnable and leave in OnDisable; structural
// changes (bodies, shapes, attachments, joints) are applied by Flush, which the step and every
// query run first.
//
// Two Bullet worlds: the dynamics world holds bodies and solid static geometry; trigger volumes live
// in a collision world of their own, so they cost nothing in the solver's broadphase and are only
// tested against bodies that moved (see PhysicsEvents.cpp).
#pragma once

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsProfile.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/WheelModel.h"

namespace sling {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion ToQuat(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(p.rotation), ToBt(p.position));
}

namespace physics_detail {

struct BodyState;
struct MeshShapeData;

/// Flag in btManifoldPoint::m_contactPointFlags: m_index0/1 hold our collider slots.
inline constexpr int kOurContactIds = 1 << 20;

inline bool SamePose(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation == b.rotation;
}

/// The dynamics world, timing its broad phase (bounding boxes and pairs) and narrow phase (contact
/// points) for the profile; Bullet's own work is unchanged.
class ProfiledDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void computeOverlappingPairs() override;
    void performDiscreteCollisionDetection() override;
    /// Seconds in each phase since the last call; starts again from zero.
    void TakeTimes(double& broadPhase, double& narrowPhase);

private:
    std::chrono::steady_clock::time_point pairsFound_;
    std::chrono::steady_clock::duration broadPhase_{}, narrowPhase_{};
};

/// One enabled collider on an active object (wheels and character controllers included).
struct ColliderState {
    Collider* collider = nullptr;
    WheelCollider* wheel = nullptr;             ///< set for wheels: no shape, driven by the vehicle step
    CharacterController* controller = nullptr;  ///< set for character controllers
    uint32_t serial = 0;        ///< registration order; orders pairs and messages deterministically
    size_t index = 0;           ///< place in the world's list
    int slot = 0;               ///< index in the world's slot table, written into contact points
    BodyState* body = nullptr;  ///< the body it moves with; null for static geometry
    bool trigger = false;
    bool needsAttach = true;  ///< attachment and shape to (re)build at the next Flush
    bool active = false;      ///< moved or new this step: its trigger pairs are tested again
    bool counted = false;     ///< counted against its object's collider cap
    int layer = 0;
    const Transform* parent = nullptr;  ///< the object's parent when attached: a change re-attaches

    ColliderShapeDesc desc;  ///< what the shape was built from
    Vector3 scale{1, 1, 1};  ///< lossy scale the shape was built with
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<MeshShapeData> meshData;
    std::unique_ptr<btCollisionShape> shape;               ///< user pointer: this record
    std::unique_ptr<btCollisionShape> hull;                ///< owned helper of `shape` (scaled mesh wrappers)
    btTransform shapeOffset = btTransform::getIdentity();  ///< shape pose relative to the transform
    btTransform localInBody = btTransform::getIdentity();  ///< attached: pose in the body frame

    /// Own Bullet object: static solids, trigger volumes (also those on bodies), controllers.
    std::unique_ptr<btCollisionObject> object;
    bool inMain = false, inTriggers = false;
    Pose lastPose;  ///< static and controller objects: the transform pose last synced
};

/// One enabled rigid body on an active object.
struct BodyState {
    Rigidbody* rb = nullptr;
    uint32_t serial = 0;
    size_t index = 0;  ///< place in the world's list
    int depth = 0;     ///< hierarchy depth: parents are written back before children
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;  ///< shape of a body without colliders
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderState*> solids, triggers, wheels;
    bool dirty = true;  ///< compound, mass and flags to rebuild at the next Flush
    bool inWorld = false;
    bool kinematic = false;

    Vector3 comLocal;   ///< centre of mass in the object's local space
    Vector3 comOffset;  ///< the same, scaled: body origin = object position + rotation × this
    float appliedMass = -1.0f;
    bool appliedGravity = true;
    RigidbodyConstraints appliedConstraints = RigidbodyConstraints::None;
    int appliedLayer = -1;
    const Transform* parent = nullptr;  ///< the object's parent when sorted
    btVector3 inertiaPerKg{1, 1, 1};    ///< local inertia of the solids for a mass of 1 kg
    float minExtent = 1.0f;             ///< smallest edge of the solids' box in the body frame
    btVector3 boxCenter{0, 0, 0};       ///< centre of that box in the body frame (the CCD sweep sphere)

    Pose lastPose;            ///< transform pose written or synced last
    Pose prevPose;            ///< pose at the start of this step
    bool teleported = false;  ///< moved by code since the last step
    /// Placed by code together with the body it is jointed to (a door carried by its car through the
    /// hierarchy): the step leaves it where code put it, with the velocities it had going in.
    bool carried = false;
    btVector3 carriedVelocity{0, 0, 0}, carriedAngularVelocity{0, 0, 0};
    bool active = false;      ///< awake, moved or new this step
    bool wroteStill = false;  ///< a sleeping body's resting pose has been written once
    Vector3 preVelocity;      ///< linear velocity going into this step's contact solve
    std::vector<const btCollisionObject*> ownObjects;  ///< this body and bodies nested under it

    // The tunnelling clamp of this step (ClampFastBodies).
    BodyState* carrier = nullptr;   ///< the body it rides on a holding joint, if any
    btVector3 clampShift{0, 0, 0};  ///< how far the clamp put it back
};

struct JointState {
    Joint* joint = nullptr;
    uint32_t serial = 0;
    BodyState* a = nullptr;          ///< the joint's own body
    BodyState* b = nullptr;          ///< connected body, null for the world
    Rigidbody* connected = nullptr;  ///< the connected body the constraint was built for
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    btJointFeedback feedback;
    Joint::Motions applied{};
    bool needsBuild = true;
};

/// What a wheel's suspension ray hit this step.
struct WheelGround {
    ColliderState* collider = nullptr;  ///< the ground collider, when it is ours
    btRigidBody* body = nullptr;        ///< a dynamic ground body, which takes the wheel's reaction
};

/// A trigger overlap between two colliders, serials ordered.
struct TriggerPair {
    uint32_t serialA, serialB;
    ColliderState* a;
    ColliderState* b;
    bool operator<(const TriggerPair& o) const {
        return serialA != o.serialA ? serialA < o.serialA : serialB < o.serialB;
    }
    bool SameKey(const TriggerPair& o) const { return serialA == o.serialA && serialB == o.serialB; }
};

struct ContactKey {
    uint32_t serialA, serialB;
    bool operator<(const ContactKey& o) const {
        return serialA != o.serialA ? serialA < o.serialA : serialB < o.serialB;
    }
    bool operator==(const ContactKey&) const = default;
};

/// A trigger overlap that began or ended this step; `a`'s side is told about `b` and the other way round.
struct TriggerEvent {
    bool enter = true;
    Ref<Collider> a, b;
};

/// A contact that began this step, kept until the messages go out.
struct CollisionEvent {
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    Vector3 velocityA, velocityB;  ///< linear velocities going into the solve
    Vector3 impulseOnA;            ///< along the normals, pushing a away from b
    struct Point {
        Vector3 point, normalOnA;  ///< normal from b towards a
        float separation;
    };
    std::vector<Point> points;
};

}  // namespace physics_detail

class PhysicsWorld final : public Subsystem {
public:
    /// The world of the running runtime, null when physics is not installed.
    static PhysicsWorld* Current();

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnFixedStep(float h) override;

    // Registration by the components.
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Joint& j);
    void Unregister(Joint& j);
    /// Kinematic flag or centre of mass changed: rebuilt at the next Flush.
    void MarkBodyDirty(Rigidbody& rb);
    void SetSleeping(Rigidbody& rb, bool sleeping);
    bool IsSleeping(const Rigidbody& rb) const;

    /// Applies pending structural changes and transform writes of static geometry.
    void Flush();

    // Queries.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit);
    Bounds ColliderBounds(const Collider& c);
    Rigidbody* AttachedBody(const Collider& c) const;
    /// The point of the body's colliders (their boxes) nearest to p; the centre of mass without colliders.
    Vector3 ClosestPointOnBody(Rigidbody& rb, Vector3 p);
    CollisionFlags MoveController(CharacterController& cc, Vector3 motion);

    /// Physics steps taken (tests and benchmarks).
    uint64_t stepCount() const { return stepCount_; }

    /// Time spent in each phase of the step: the last step and the sum since the world was made.
    const PhysicsProfile& profile() const { return profile_; }
    void ResetProfile() { profile_.Reset(); }

    /// Colliders one object may put into the world; more are left out, with one error line.
    static constexpr int kMaxCollidersPerObject = 256;

private:
    using ColliderState = physics_detail::ColliderState;
    using BodyState = physics_detail::BodyState;
    using JointState = physics_detail::JointState;

    // Structure (PhysicsWorld.cpp).
    void AttachCollider(ColliderState& cs);
    void DetachCollider(ColliderState& cs);
    bool BuildShape(ColliderState& cs);
    void AddOwnObject(ColliderState& cs);
    void RemoveOwnObject(ColliderState& cs);
    void RebuildBody(BodyState& bs);
    void RemoveBodyFromWorld(BodyState& bs);
    void AddBodyToWorld(BodyState& bs);
    void ApplyBodyFlags(BodyState& bs);
    void UpdateOwnObjects();
    void DropPairsOf(const ColliderState& cs);
    BodyState* FindBodyFor(const Collider& c) const;
    ColliderState* FromSlot(int slot) const;
    btTransform BodyFrame(const BodyState& bs, const Pose& objectPose) const;
    Pose ObjectPoseFromBody(const BodyState& bs, const btTransform& frame) const;
    void PlaceOwnObject(ColliderState& cs);
    void SortBodies();
    bool AdmitCollider(const Collider& c, bool& counted);
    void ReleaseCollider(ColliderState& cs);

    // Step (PhysicsStep.cpp).
    void SyncBodies(float h);
    void SyncStatics();
    void SyncJoints();
    void BuildJoint(JointState& js);
    void ApplyMotions(JointState& js, const Joint::Motions& m);
    static Vector3 AbsScaleOf(const Transform* t);
    void DestroyConstraint(JointState& js);
    void ApplyForces(float h);
    void StepVehicles(float h);
    bool WakeVehicle(BodyState& bs);
    static const WheelCollider& SubstepConfig(const BodyState& bs);
    void GatherWheels(const BodyState& bs, wheel::Wheel* wheels);
    void CastWheels(const BodyState& bs, wheel::Wheel* wheels, physics_detail::WheelGround* ground);
    static wheel::Body VehicleBody(const BodyState& bs);
    void ApplyWheelForces(BodyState& bs, const wheel::Wheel* wheels,
                          const physics_detail::WheelGround* ground, float h);
    void StoreWheelResults(BodyState& bs, const wheel::Wheel* wheels,
                           const physics_detail::WheelGround* ground, float h, bool rolled);
    void HoldCarriedBodies();
    void ClampFastBodies();
    void ApplyDragAndWriteBack(float h);
    void TestJointBreaks(float h);

    // Events (PhysicsEvents.cpp).
    void FindTriggerPairs();
    void FindContacts();
    void DeliverEvents();

public:
    // Bullet callbacks reach the world through these (PhysicsEvents.cpp).
    ColliderState* ColliderFromWrapper(const btCollisionObjectWrapper* w) const;
    ColliderState* ColliderFromObject(const btCollisionObject* o, int childIndex) const;
    bool PairAllowed(const ColliderState& a, const ColliderState& b) const;
    void AddTriggerPair(ColliderState* a, ColliderState* b);

private:
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<physics_detail::ProfiledDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btCollisionDispatcher> triggerDispatcher_;
    std::unique_ptr<btOverlappingPairCache> triggerPairs_;
    std::unique_ptr<btBroadphaseInterface> triggerBroadphase_;
    std::unique_ptr<btCollisionWorld> triggerWorld_;

    // Removal swaps the last record into the gap (constant time: whole scenes unload at once), so
    // list order is deterministic but not registration order; pairs and messages go by serial.
    std::vector<std::unique_ptr<ColliderState>> colliders_;
    std::vector<std::unique_ptr<BodyState>> bodies_;  ///< parents before children after SortBodies
    std::vector<std::unique_ptr<JointState>> joints_;
    std::vector<ColliderState*> slots_;  ///< slot -> collider (null when free); slot 0 is never used
    std::vector<int> freeSlots_;
    std::vector<int> releasedSlots_;  ///< freed since the last Flush (contact points may still name them)

    uint32_t nextSerial_ = 1;
    bool structureDirty_ = false;
    bool bodiesUnsorted_ = false;
    bool ownObjectsDirty_ = false;
    Vector3 appliedGravity_{0, 0, 0};
    uint64_t stepCount_ = 0;
    float stepLength_ = 0.02f;
    PhysicsProfile profile_;

    /// Registered colliders of objects that carry many components (more than the cap), by object:
    /// only those can reach the cap. Objects with fewer components are not counted at all.
    struct CrowdedObject {
        int colliders = 0;
        bool reported = false;  ///< the cap's error line has been written
    };
    std::unordered_map<const GameObject*, CrowdedObject> crowded_;

    std::vector<physics_detail::TriggerPair> triggerPairs_prev_, triggerPairs_cur_;
    std::vector<physics_detail::ContactKey> contacts_prev_, contactsCur_;
    struct Touch {
        physics_detail::ContactKey key;
        int manifold;
    };
    std::vector<Touch> touchScratch_;
    std::vector<physics_detail::TriggerEvent> triggerEvents_;
    std::vector<physics_detail::CollisionEvent> collisionEvents_;
    int triggerCount_ = 0;  ///< trigger volumes in the trigger world

    // Scratch of the vehicle step, kept to spare an allocation per step.
    std::vector<wheel::Wheel> wheelScratch_;
    std::vector<physics_detail::WheelGround> wheelGround_;
};

}  // namespace sling
