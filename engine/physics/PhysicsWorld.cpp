// The physics world's structure: registration of components, shapes, bodies and their attachment.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Project.h"

namespace sling {

namespace physics_detail {

/// Triangles of one mesh asset in Bullet's form, shared by every collider that uses the mesh.
struct MeshShapeData {
    // The address and the version together form the cache key: MeshDataFor rebuilds the data when
    // either differs.
    const Mesh* mesh = nullptr;
    uint64_t version = 0;
    std::vector<float> vertices;  ///< x, y, z per vertex
    std::vector<int> indices;
    // Holds raw pointers into vertices and indices, and bvh in turn points at this array. The
    // vectors must therefore not grow or change once it is built, and the declaration order makes
    // bvh die first and the vectors last.
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

}  // namespace physics_detail

using physics_detail::BodyState;
using physics_detail::ColliderState;
using physics_detail::JointState;
using physics_detail::MeshShapeData;

namespace {

// Set by the constructor and cleared by the destructor. OnContactAdded is a plain function without
// a context argument, so this is how it reaches the slots.
PhysicsWorld* g_world = nullptr;

/// Marks our shapes so that a user pointer is only ever read back from them.
constexpr int kShapeMagic = 0x51A6;

// Unity-like default material: friction 0.6 between two surfaces (Bullet multiplies the two).
constexpr float kSurfaceFriction = 0.7745967f;

// Weak references: the colliders own the triangle data through their shared pointers, and the
// cache does not keep a mesh alive after its last collider has dropped it.
std::vector<std::weak_ptr<MeshShapeData>>& MeshCache() {
    static std::vector<std::weak_ptr<MeshShapeData>> cache;
    return cache;
}

// Returns the shared triangles for this mesh at its current version, building them on a miss. The
// result is null when no usable triangle remains; such a result is not cached, and BuildShape then
// fails.
std::shared_ptr<MeshShapeData> MeshDataFor(const Mesh& mesh) {
    auto& cache = MeshCache();
    cache.erase(std::remove_if(cache.begin(), cache.end(), [](auto& w) { return w.expired(); }), cache.end());
    // A changed mesh misses here because its version differs. Colliders still holding the older
    // data keep it until they are rebuilt.
    for (auto& w : cache)
        if (auto d = w.lock())
            if (d->mesh == &mesh && d->version == mesh.version()) return d;

    auto d = std::make_shared<MeshShapeData>();
    d->mesh = &mesh;
    d->version = mesh.version();
    d->vertices.reserve(mesh.vertices.size() * 3);
    for (const Vector3& v : mesh.vertices) {
        d->vertices.push_back(v.x);
        d->vertices.push_back(v.y);
        d->vertices.push_back(v.z);
    }
    const int vertexCount = static_cast<int>(mesh.vertices.size());
    // Submeshes are merged into one index list. Leftover indices that do not fill a triangle are
    // ignored: with 7 indices the loop takes those at 0 and 3, then stops because 6 + 2 is not
    // below 7.
    for (const auto& sub : mesh.subMeshes)
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            const int a = static_cast<int>(sub[i]), b = static_cast<int>(sub[i + 1]),
                      c = static_cast<int>(sub[i + 2]);
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
                continue;  // a bad index loses one triangle
            d->indices.push_back(a);
            d->indices.push_back(b);
            d->indices.push_back(c);
        }
    if (d->indices.empty()) return nullptr;
    // Both strides are in bytes. Bullet copies neither buffer, which is why vertices and indices
    // had to be complete before this point.
    d->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(d->indices.size() / 3), d->indices.data(), static_cast<int>(3 * sizeof(int)),
        vertexCount, d->vertices.data(), static_cast<int>(3 * sizeof(float)));
    d->bvh = std::make_unique<btBvhTriangleMeshShape>(d->array.get(), true);
    d->bvh->setMargin(0.01f);
    cache.push_back(d);
    return d;
}

// Gives a scale fit for sizes: a mirrored axis of -2 becomes 2, and a flattened axis of 0 becomes
// 1e-6, so no extent collapses to exactly zero.
Vector3 AbsScale(Vector3 s) {
    auto fix = [](float v) {
        v = std::fabs(v);
        return v < 1e-6f ? 1e-6f : v;
    };
    return {fix(s.x), fix(s.y), fix(s.z)};
}

// Bullet calls this for new contact points on objects flagged CF_CUSTOM_MATERIAL_CALLBACK. It
// replaces the point's index fields with collider slots and marks the point, so a later reader can
// resolve both colliders through FromSlot without holding pointers that may have been freed. Slot
// 0 stands for no collider.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                    const btCollisionObjectWrapper* w1, int, int) {
    // The callback stays installed in Bullet after the world is destroyed, so the null case has to
    // be handled.
    if (!g_world) return false;
    ColliderState* a = g_world->ColliderFromWrapper(w0);
    ColliderState* b = g_world->ColliderFromWrapper(w1);
    cp.m_index0 = a ? a->slot : 0;
    cp.m_index1 = b ? b->slot : 0;
    cp.m_contactPointFlags |= physics_detail::kOurContactIds;
    return false;
}

/// Pairs only what can produce a contact the solver or the game cares about: the layers collide and
/// at least one of the two is a dynamic body.
struct LayerFilter : btOverlapFilterCallback {
    // An installed filter callback replaces Bullet's own group and mask test, so that test is
    // repeated here. Both directions must agree: an object in group 8 meets one in group 1 only if
    // the masks contain 1 and 8 respectively. A group of 0 never pairs.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // Character controllers count as kinematic here, so the main world makes no pairs between
        // them and static colliders or kinematic bodies.
        return !(o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject());
    }
};

// Layer 5 gives 32. The shift is unsigned because layer 31 needs the top bit. A layer outside 0 to
// 31 gives 0, which the filter matches with nothing.
int LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? static_cast<int>(1u << layer) : 0;
}
// Reads the project's collision row for the layer. The value is passed to Bullet when an object is
// added to the main world, not looked up again for each pair.
int LayerMaskOf(int layer) {
    if (layer < 0 || layer >= 32) return 0;
    return static_cast<int>(Project::Current().collisionMask[static_cast<size_t>(layer)]);
}

}  // namespace

// Null before a world is built and after the current one is destroyed, so callers must check.
PhysicsWorld* PhysicsWorld::Current() {
    return g_world;
}

// ---- the profiled dynamics world ----

void physics_detail::ProfiledDynamicsWorld::computeOverlappingPairs() {
    // The base detection calls this virtual step between updating the boxes and dispatching the
    // pairs, so the moment it returns is the border between the two phases.
    btDiscreteDynamicsWorld::computeOverlappingPairs();
    pairsFound_ = std::chrono::steady_clock::now();
}

void physics_detail::ProfiledDynamicsWorld::performDiscreteCollisionDetection() {
    // Bullet updates the boxes and finds the pairs (broad phase), then the contact points (narrow).
    const auto start = std::chrono::steady_clock::now();
    // Preset so that a pass which never reaches the pair search counts wholly as narrow phase.
    pairsFound_ = start;
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    const auto end = std::chrono::steady_clock::now();
    // Times add up over several detection passes until TakeTimes. With a start at 0 ms, pairs
    // found at 2 ms and an end at 5 ms, broad phase gains 2 and narrow phase 3.
    broadPhase_ += pairsFound_ - start;
    narrowPhase_ += end - pairsFound_;
}

// Returns seconds gathered since the previous call and resets both sums, so a second reader would
// see only what came after the first.
void physics_detail::ProfiledDynamicsWorld::TakeTimes(double& broadPhase, double& narrowPhase) {
    broadPhase = std::chrono::duration<double>(broadPhase_).count();
    narrowPhase = std::chrono::duration<double>(narrowPhase_).count();
    broadPhase_ = narrowPhase_ = {};
}

PhysicsWorld::PhysicsWorld() {
    // Bullet keeps raw pointers to the parts it is given, so each part is made before the one that
    // uses it and must outlive it.
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<physics_detail::ProfiledDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                                     solver_.get(), config_.get());
    filter_ = std::make_unique<LayerFilter>();
    // The pair cache does not own the filter; filter_ does. It is installed before any object is
    // added, so no pair is formed without it.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->getDispatchInfo().m_useContinuous = false;  // our own motion clamp (compound bodies)
    appliedGravity_ = Physics::gravity;
    world_->setGravity(ToBt(appliedGravity_));

    // Trigger volumes: a collision world that never runs a narrowphase of its own (no pair cache).
    triggerDispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    // This cache stores no pairs, while the broad phase tree still tracks the boxes of the trigger
    // objects. The collision configuration is shared with the main world.
    triggerPairs_ = std::make_unique<btNullPairCache>();
    triggerBroadphase_ = std::make_unique<btDbvtBroadphase>(triggerPairs_.get());
    triggerWorld_ =
        std::make_unique<btCollisionWorld>(triggerDispatcher_.get(), triggerBroadphase_.get(), config_.get());
    slots_.push_back(nullptr);  // slot 0 means "not ours"
    // This hook is a single global in Bullet. It is set together with g_world, so a world
    // constructed later takes over both.
    gContactAddedCallback = &OnContactAdded;
    g_world = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Only clears the pointer if it is still ours; a world built later may already have replaced
    // it.
    if (g_world == this) g_world = nullptr;
    // Components outlive the world in some shutdowns: they must not call back.
    for (auto& js : joints_) {
        DestroyConstraint(*js);
        js->joint->state_ = nullptr;
    }
    // Collider objects leave their Bullet worlds here, while those worlds still exist. Clearing
    // state_ makes a later Unregister or MarkBodyDirty from the component return at once.
    for (auto& cs : colliders_) {
        RemoveOwnObject(*cs);
        cs->collider->state_ = nullptr;
    }
    for (auto& bs : bodies_) {
        RemoveBodyFromWorld(*bs);
        bs->rb->state_ = nullptr;
    }
    // Joints go first because they refer to bodies, and bodies go before colliders because their
    // compounds hold raw pointers to the colliders' shapes.
    joints_.clear();
    bodies_.clear();
    colliders_.clear();
}

// ---- registration ----

void PhysicsWorld::Register(Rigidbody& rb) {
    // state_ doubles as the mark of registration, so registering twice does nothing.
    if (rb.state_) return;
    auto bs = std::make_unique<BodyState>();
    bs->rb = &rb;
    bs->serial = nextSerial_++;
    bs->index = bodies_.size();
    // The state lives on the heap, so this pointer stays valid when bodies_ grows, is sorted or
    // swaps entries.
    rb.state_ = bs.get();
    bodies_.push_back(std::move(bs));
    // No Bullet body is made here. Flush does that, which lets several components be registered in
    // any order before the structure is worked out.
    structureDirty_ = bodiesUnsorted_ = ownObjectsDirty_ = true;
}

// Undoes Register at once instead of waiting for Flush, because the state is freed before
// returning. Colliders and joints that used the body are marked so that the next Flush finds them
// a new one.
void PhysicsWorld::Unregister(Rigidbody& rb) {
    BodyState* bs = rb.state_;
    if (!bs) return;
    RemoveBodyFromWorld(*bs);
    // Breaks the link from both sides. With needsAttach set, the collider will join the next
    // registered body above it or, if there is none, become a static object or free trigger.
    auto release = [&](std::vector<ColliderState*>& list) {
        for (ColliderState* cs : list) {
            cs->body = nullptr;
            cs->needsAttach = true;
            RemoveOwnObject(*cs);
        }
        list.clear();
    };
    release(bs->solids);
    release(bs->triggers);
    release(bs->wheels);
    // A constraint refers to its Bullet bodies, so it must be destroyed before this one is freed.
    // Both ends are cleared, including the one that survives, and are looked up again when the
    // joint is built.
    for (auto& js : joints_)
        if (js->a == bs || js->b == bs) {
            DestroyConstraint(*js);
            js->a = js->b = nullptr;
            js->needsBuild = true;
        }
    rb.state_ = nullptr;
    rb.velocity_ = rb.angularVelocity_ = Vector3::zero();
    // Removal swaps in the last body instead of shifting the rest: taking index 1 out of 4 moves
    // body 3 to place 1 and updates its index. That breaks the depth order, hence the resort;
    // removing the last entry leaves the order intact. The state is freed here, so bs must not be
    // used afterwards.
    const size_t at = bs->index;
    if (at + 1 != bodies_.size()) {
        bodies_[at] = std::move(bodies_.back());
        bodies_[at]->index = at;
        bodiesUnsorted_ = true;
    }
    bodies_.pop_back();
    structureDirty_ = ownObjectsDirty_ = true;
}

void PhysicsWorld::Register(Collider& c) {
    if (c.state_) return;
    bool counted = false;
    // A refused collider gets no state_, so a later Unregister of it does nothing and does not
    // disturb the count.
    if (!AdmitCollider(c, counted)) return;
    auto cs = std::make_unique<ColliderState>();
    cs->collider = &c;
    cs->counted = counted;
    cs->wheel = dynamic_cast<WheelCollider*>(&c);
    cs->controller = dynamic_cast<CharacterController*>(&c);
    cs->serial = nextSerial_++;
    // A recycled slot is preferred over growing the table. New slots start at 1 because the
    // constructor filled slot 0.
    if (!freeSlots_.empty()) {
        cs->slot = freeSlots_.back();
        freeSlots_.pop_back();
        slots_[static_cast<size_t>(cs->slot)] = cs.get();
    } else {
        cs->slot = static_cast<int>(slots_.size());
        slots_.push_back(cs.get());
    }
    c.state_ = cs.get();
    cs->index = colliders_.size();
    colliders_.push_back(std::move(cs));
    structureDirty_ = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    ColliderState* cs = c.state_;
    if (!cs) return;
    // The order matters: the count is given back, then the trigger pairs and the body's lists and
    // compound forget the state, and only then is it freed at the end.
    ReleaseCollider(*cs);
    DropPairsOf(*cs);
    DetachCollider(*cs);
    slots_[static_cast<size_t>(cs->slot)] = nullptr;
    releasedSlots_.push_back(cs->slot);  // reusable once no contact point can name it
    c.state_ = nullptr;
    // Swap removal as for bodies, but colliders_ has no order to restore.
    const size_t at = cs->index;
    if (at + 1 != colliders_.size()) {
        colliders_[at] = std::move(colliders_.back());
        colliders_[at]->index = at;
    }
    colliders_.pop_back();
    structureDirty_ = true;
}

// Decides whether the collider may enter the world and sets counted if it was added to a tally.
// Objects small enough to stay under the cap are never tallied, so the usual case costs one
// comparison.
bool PhysicsWorld::AdmitCollider(const Collider& c, bool& counted) {
    const GameObject* g = c.gameObject();
    constexpr size_t cap = kMaxCollidersPerObject;
    // An object with no more components than the cap cannot reach it: nothing to count.
    if (crowded_.empty() && g->components().size() <= cap) return true;
    // Some object is being tallied, or this one has many components. An object already in the map
    // stays tallied even if its component count has dropped since.
    auto it = crowded_.find(g);
    if (it == crowded_.end()) {
        if (g->components().size() <= cap) return true;
        // From now on the object's colliders are counted, starting with those already in the world.
        it = crowded_.emplace(g, CrowdedObject{}).first;
        // The collider being admitted has no state_ yet, so it is not included. With a cap of 4,
        // an object with 5 components and 4 registered colliders starts at 4, and the new one is
        // refused just below.
        for (const auto& component : g->components())
            if (auto* other = dynamic_cast<const Collider*>(component.get()); other && other->state_) {
                other->state_->counted = true;
                ++it->second.colliders;
            }
    }
    CrowdedObject& crowd = it->second;
    if (crowd.colliders >= static_cast<int>(cap)) {
        // Reported once per tally rather than for every refused collider.
        if (!crowd.reported)
            Log::Errorf("\"{}\" has more than {} colliders; the others are left out of physics",
                        g->DebugName(), cap);
        crowd.reported = true;
        return false;
    }
    ++crowd.colliders;
    counted = true;
    return true;
}

// Gives back a place taken in AdmitCollider. Clearing counted first prevents a second subtraction,
// and erasing the entry at zero lets crowded_ become empty, which restores the short path.
void PhysicsWorld::ReleaseCollider(ColliderState& cs) {
    if (!cs.counted) return;
    cs.counted = false;
    auto it = crowded_.find(cs.collider->gameObject());
    if (it == crowded_.end()) return;
    if (--it->second.colliders <= 0) crowded_.erase(it);
}

void PhysicsWorld::Register(Joint& j) {
    // A joint that has broken is not registered again while broken_ stays set.
    if (j.state_ || j.broken_) return;
    auto js = std::make_unique<JointState>();
    js->joint = &j;
    js->serial = nextSerial_++;
    j.state_ = js.get();
    joints_.push_back(std::move(js));
    structureDirty_ = true;
}

void PhysicsWorld::Unregister(Joint& j) {
    JointState* js = j.state_;
    if (!js) return;
    DestroyConstraint(*js);
    j.state_ = nullptr;
    // Erases in place rather than swapping, so the remaining joints keep their registration order.
    auto it = std::find_if(joints_.begin(), joints_.end(), [&](auto& p) { return p.get() == js; });
    if (it != joints_.end()) joints_.erase(it);
}

// Only flags the work: several changes before the next Flush lead to a single rebuild.
void PhysicsWorld::MarkBodyDirty(Rigidbody& rb) {
    if (!rb.state_) return;
    rb.state_->dirty = true;
    structureDirty_ = true;
}

void PhysicsWorld::SetSleeping(Rigidbody& rb, bool sleeping) {
    BodyState* bs = rb.state_;
    // Without a Bullet body in the world there is nothing to put to sleep; sleepRequested_ is left
    // alone, and RebuildBody honours it later. Kinematic bodies never sleep.
    if (!bs || !bs->body || !bs->inWorld || bs->kinematic) return;
    rb.sleepRequested_ = false;
    if (sleeping) {
        // Velocity is cleared in Bullet and in the component alike, so the body does not resume
        // its old motion when it wakes.
        bs->body->setLinearVelocity(btVector3(0, 0, 0));
        bs->body->setAngularVelocity(btVector3(0, 0, 0));
        bs->body->setActivationState(ISLAND_SLEEPING);
        rb.velocity_ = rb.angularVelocity_ = Vector3::zero();
    } else {
        bs->body->activate(true);
    }
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) const {
    const BodyState* bs = rb.state_;
    // Before the body exists, the pending request is the answer.
    if (!bs || !bs->body || !bs->inWorld) return rb.sleepRequested_;
    return !bs->kinematic && !bs->body->isActive();
}

// ---- structure ----

void PhysicsWorld::Flush() {
    if (!structureDirty_) return;
    // Cleared before the work because a step may set it again: DetachCollider does so when a
    // collider leaves a body. The next Flush then makes one more, mostly empty, pass.
    structureDirty_ = false;

    // A new body takes over the colliders below it that belonged to an ancestor or to nothing.
    for (auto& bs : bodies_)
        if (!bs->body)
            for (Collider* c : bs->rb->gameObject()->GetComponentsInChildren<Collider>(false))
                if (c->state_) c->state_->needsAttach = true;

    // Attaching comes first, since it fills the bodies' lists and marks as dirty the bodies that
    // the rebuild below must handle.
    for (auto& cs : colliders_)
        if (cs->needsAttach) AttachCollider(*cs);
    if (bodiesUnsorted_) SortBodies();
    // Joints follow the bodies because RebuildBody destroys their constraints and marks them for
    // building.
    for (auto& bs : bodies_)
        if (bs->dirty) RebuildBody(*bs);
    for (auto& js : joints_)
        if (js->needsBuild) BuildJoint(*js);
    // Runs after the rebuilds, since the lists it makes hold pointers to Bullet bodies that may
    // have just been created.
    if (ownObjectsDirty_) UpdateOwnObjects();

    // Slots released since the last Flush become reusable only now. Bodies that lost a collider
    // have been taken out of the world and rebuilt above, which drops the contact points that
    // carried the old slot numbers.
    freeSlots_.insert(freeSlots_.end(), releasedSlots_.begin(), releasedSlots_.end());
    releasedSlots_.clear();
}

// Walks up from the collider's own object and returns the nearest registered body. A Rigidbody
// without state_ is passed over and the search goes on above it.
BodyState* PhysicsWorld::FindBodyFor(const Collider& c) const {
    for (const GameObject* g = c.gameObject(); g; g = g->parent())
        if (Rigidbody* rb = g->GetComponent<Rigidbody>())
            if (rb->state_) return rb->state_;
    return nullptr;
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) const {
    // The stored link is trusted only when no attachment is pending; otherwise the hierarchy is
    // searched, so the answer is right even before the next Flush.
    if (c.state_ && !c.state_->needsAttach) return c.state_->body ? c.state_->body->rb : nullptr;
    BodyState* bs = FindBodyFor(c);
    return bs ? bs->rb : nullptr;
}

// Slot 0, numbers out of range and slots released since all give null.
ColliderState* PhysicsWorld::FromSlot(int slot) const {
    if (slot <= 0 || static_cast<size_t>(slot) >= slots_.size()) return nullptr;
    return slots_[static_cast<size_t>(slot)];
}

// Takes the collider out of whatever it belongs to and may be called on one that is not attached.
// It keeps the shape; only the own object is destroyed.
void PhysicsWorld::DetachCollider(ColliderState& cs) {
    RemoveOwnObject(cs);
    if (BodyState* bs = cs.body) {
        // Every list is searched because isTrigger may have changed since the collider was
        // attached.
        auto drop = [&](std::vector<ColliderState*>& list) {
            auto it = std::find(list.begin(), list.end(), &cs);
            if (it != list.end()) list.erase(it);
        };
        drop(bs->solids);
        drop(bs->triggers);
        if (cs.wheel) {
            drop(bs->wheels);
            ownObjectsDirty_ = true;
        }
        // The compound must never point at a freed shape, even before the next Flush.
        if (bs->compound && cs.shape) bs->compound->removeChildShape(cs.shape.get());
        // The body's centre of mass and inertia may depend on this collider, so it has to be
        // rebuilt.
        bs->dirty = true;
        structureDirty_ = true;
        cs.body = nullptr;
    }
}

// Builds a fresh Bullet shape from the collider's description and world scale. Returns false when
// there is nothing to collide with, leaving cs.shape null. For mesh colliders cs.body must already
// be set, as it decides between hull and triangles.
bool PhysicsWorld::BuildShape(ColliderState& cs) {
    Collider& c = *cs.collider;
    Transform* t = c.transform();
    cs.desc = c.ShapeDesc();
    cs.scale = AbsScale(t->lossyScale());
    // The old shape goes first: a scaled triangle mesh points into the bvh held by meshData.
    cs.shape.reset();
    cs.hull.reset();
    cs.meshData.reset();
    cs.mesh.reset();
    const Vector3 s = cs.scale;
    const ColliderShapeDesc& d = cs.desc;
    // The centre uses the signed scale while sizes use the absolute one. With an x scale of -2, a
    // centre of 1 moves to -2, and a size of 1 still gives a half extent of 1.
    cs.shapeOffset =
        btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(d.center, t->lossyScale())));

    switch (d.kind) {
        case ColliderShapeDesc::Kind::Box: {
            btVector3 half = ToBt(Vector3::Scale(d.size, s) * 0.5f).absolute();
            half.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
            // With a smallest half extent of 1 the margin is 0.04; with 0.05 it is 0.01.
            auto box = std::make_unique<btBoxShape>(half);
            // The margin lies inside the box; a thin box gets a thinner one.
            box->setMargin(std::min(0.04f, 0.2f * half[half.minAxis()]));
            cs.shape = std::move(box);
            break;
        }
        case ColliderShapeDesc::Kind::Sphere: {
            // A sphere cannot be stretched, so the largest axis wins: radius 0.5 under scale (1,
            // 3, 2) becomes 1.5.
            const float r = std::max(std::fabs(d.radius) * std::max({s.x, s.y, s.z}), 1e-4f);
            cs.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ColliderShapeDesc::Kind::Capsule: {
            const int axis = std::clamp(d.direction, 0, 2);
            const float axisScale = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
            const float sideScale =
                axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
            // The height includes both round caps, while Bullet wants only the straight part:
            // height 2 and radius 0.5 give 1. A height below the diameter gives 0, which leaves a
            // sphere.
            const float r = std::max(std::fabs(d.radius) * sideScale, 1e-4f);
            const float cylinder = std::max(std::fabs(d.height) * axisScale - 2.0f * r, 0.0f);
            if (axis == 0)
                cs.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 1)
                cs.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else
                cs.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            break;
        }
        case ColliderShapeDesc::Kind::Mesh:
        case ColliderShapeDesc::Kind::ConvexMesh: {
            cs.mesh = c.ShapeMesh();
            if (!cs.mesh || cs.mesh->vertices.empty()) return false;
            // A body that is not kinematic cannot carry a triangle mesh: it collides as the hull.
            const bool onDynamicBody = cs.body && !cs.body->rb->isKinematic() && !c.isTrigger;
            // Triggers may keep their triangles even on a moving body, because they never reach
            // the solver.
            if (d.kind == ColliderShapeDesc::Kind::ConvexMesh || onDynamicBody) {
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false skips the box update for each point; it is done once after the
                // loop.
                for (const Vector3& v : cs.mesh->vertices) hull->addPoint(ToBt(v), false);
                hull->recalcLocalAabb();
                hull->optimizeConvexHull();
                hull->setLocalScaling(ToBt(s));
                hull->setMargin(0.01f);
                cs.shape = std::move(hull);
            } else {
                // The triangle tree is shared and unscaled. Each collider gets a light wrapper
                // with its own scale, and meshData keeps the tree alive for as long as the wrapper
                // needs it.
                cs.meshData = MeshDataFor(*cs.mesh);
                if (!cs.meshData) return false;
                cs.shape = std::make_unique<btScaledBvhTriangleMeshShape>(cs.meshData->bvh.get(), ToBt(s));
            }
            break;
        }
        case ColliderShapeDesc::Kind::None: return false;
    }
    // The pointer and the magic number let ColliderFromWrapper get from a Bullet shape back to
    // this state. They must be set on every new shape.
    cs.shape->setUserPointer(&cs);
    cs.shape->setUserIndex(kShapeMagic);
    return true;
}

void PhysicsWorld::AttachCollider(ColliderState& cs) {
    // Leaving the old place first makes this safe to repeat after a change of parent, trigger flag
    // or body.
    DetachCollider(cs);
    cs.needsAttach = false;
    Collider& c = *cs.collider;
    cs.layer = c.gameObject()->layer;
    cs.parent = c.transform()->parent();
    // Wheels and character controllers are never treated as triggers, whatever isTrigger says.
    cs.trigger = c.isTrigger && !cs.wheel && !cs.controller;
    BodyState* body = cs.controller ? nullptr : FindBodyFor(c);
    // Set before BuildShape, which reads it to choose the form of a mesh.
    cs.body = body;
    // A wheel gets no shape and no collision object; it is only listed on its body.
    if (cs.wheel) {
        cs.desc = c.ShapeDesc();
        if (body) {
            body->wheels.push_back(&cs);
            ownObjectsDirty_ = true;
        }
        return;
    }
    // needsAttach is already false, so a collider without a usable shape is not retried on every
    // Flush, only once something marks it again.
    if (!BuildShape(cs)) {
        cs.body = nullptr;
        return;
    }
    cs.active = true;
    // A solid on a body has no object of its own. The rebuild makes its shape a child of the
    // body's compound.
    if (body && !cs.trigger) {
        body->solids.push_back(&cs);
        body->dirty = true;
        return;
    }
    if (body) {
        body->triggers.push_back(&cs);
        body->dirty = true;  // its pose in the body frame is worked out by the rebuild
    }
    AddOwnObject(cs);
}

void PhysicsWorld::AddOwnObject(ColliderState& cs) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(cs.shape.get());
    obj->setUserPointer(&cs);
    obj->setUserIndex(kShapeMagic);
    // Without this flag Bullet would not call OnContactAdded for contacts between this object and
    // one that lacks it too.
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags |= cs.controller ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (cs.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setFriction(kSurfaceFriction);
    obj->setRestitution(0.0f);
    if (cs.controller) obj->setActivationState(DISABLE_DEACTIVATION);
    cs.object = std::move(obj);
    // Placed before being added, because Bullet works out the object's box from its transform at
    // that moment.
    PlaceOwnObject(cs);
    if (cs.trigger) {
        triggerWorld_->addCollisionObject(cs.object.get(), LayerBit(cs.layer), -1);
        cs.inTriggers = true;
        ++triggerCount_;
    } else {
        world_->addCollisionObject(cs.object.get(), LayerBit(cs.layer), LayerMaskOf(cs.layer));
        cs.inMain = true;
    }
    cs.active = true;
}

// Safe to call when there is no object. Each world is told before the object is freed, since it
// holds only a raw pointer.
void PhysicsWorld::RemoveOwnObject(ColliderState& cs) {
    if (!cs.object) return;
    if (cs.inTriggers) {
        triggerWorld_->removeCollisionObject(cs.object.get());
        --triggerCount_;
    }
    if (cs.inMain) world_->removeCollisionObject(cs.object.get());
    cs.inTriggers = cs.inMain = false;
    cs.object.reset();
}

void PhysicsWorld::PlaceOwnObject(ColliderState& cs) {
    if (!cs.object) return;
    Transform* t = cs.collider->transform();
    // A trigger on a body follows the simulated frame. If the Bullet body does not exist yet, the
    // object's own pose serves until RebuildBody places the trigger again.
    if (cs.body && cs.body->body) {
        cs.object->setWorldTransform(cs.body->body->getWorldTransform() * cs.localInBody);
    } else if (cs.controller) {
        // A walking capsule stands upright whatever its object's rotation.
        cs.object->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), ToBt(t->position()) + cs.shapeOffset.getOrigin()));
    } else {
        Pose p{t->position(), t->rotation()};
        cs.object->setWorldTransform(ToBt(p) * cs.shapeOffset);
    }
    cs.lastPose = {t->position(), t->rotation()};
    // Keeping both transforms equal means the move is not seen as motion between two poses.
    cs.object->setInterpolationWorldTransform(cs.object->getWorldTransform());
}

// Bullet puts a body's origin at its centre of mass. An unrotated object at height 1 with an
// offset of 0.5 upward gives a frame at 1.5; ObjectPoseFromBody takes the 0.5 off again.
btTransform PhysicsWorld::BodyFrame(const BodyState& bs, const Pose& objectPose) const {
    return btTransform(ToBt(objectPose.rotation),
                       ToBt(objectPose.position + objectPose.rotation * bs.comOffset));
}

Pose PhysicsWorld::ObjectPoseFromBody(const BodyState& bs, const btTransform& frame) const {
    Quaternion r = ToQuat(frame.getRotation());
    return {ToVec(frame.getOrigin()) - r * bs.comOffset, r};
}

void PhysicsWorld::RemoveBodyFromWorld(BodyState& bs) {
    if (bs.body && bs.inWorld) world_->removeRigidBody(bs.body.get());
    bs.inWorld = false;
}

void PhysicsWorld::AddBodyToWorld(BodyState& bs) {
    const int layer = bs.rb->gameObject()->layer;
    bs.appliedLayer = layer;
    // A body without solids gets group and mask 0, so LayerFilter pairs it with nothing, yet it
    // still moves and can carry joints.
    const bool collides = !bs.solids.empty();
    world_->addRigidBody(bs.body.get(), collides ? LayerBit(layer) : 0, collides ? LayerMaskOf(layer) : 0);
    bs.inWorld = true;
}

// Copies the component's settings onto the Bullet body. It needs inertiaPerKg and kinematic to be
// current, so RebuildBody calls it after setting both.
void PhysicsWorld::ApplyBodyFlags(BodyState& bs) {
    btRigidBody* b = bs.body.get();
    Rigidbody& rb = *bs.rb;
    rb.CheckInputs();
    const float mass = std::max(rb.mass, 1e-4f);
    bs.appliedMass = rb.mass;
    bs.appliedGravity = rb.useGravity;
    bs.appliedConstraints = rb.constraints;
    // Read before setMassProps, which switches the static flag by itself according to the mass.
    // The setCollisionFlags call further down has the last word.
    int flags = b->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (bs.kinematic) {
        b->setMassProps(0.0f, btVector3(0, 0, 0));
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        // Bullet's plain setActivationState does not leave DISABLE_DEACTIVATION, so the way back
        // to a dynamic body below has to force the state as well.
        b->forceActivationState(DISABLE_DEACTIVATION);
        rb.velocity_ = rb.angularVelocity_ = Vector3::zero();
    } else {
        // Inertia grows in step with mass: a unit cube has 1/6 per kilogram, so 6 kg gives 1.
        b->setMassProps(mass, bs.inertiaPerKg * mass);
        flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
        b->activate(true);
    }
    b->setCollisionFlags(flags);
    b->updateInertiaTensor();
    if (rb.useGravity) {
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(ToBt(Physics::gravity));
    } else {
        // Without this flag Bullet would give the body the world's gravity again when it is added
        // to the world.
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
    }
    using C = RigidbodyConstraints;
    const C k = rb.constraints;
    // A factor of 0 makes Bullet ignore forces and impulses on that axis: freezing only position Y
    // gives (1, 0, 1).
    b->setLinearFactor(btVector3(HasFlag(k, C::FreezePositionX) ? 0.0f : 1.0f,
                                 HasFlag(k, C::FreezePositionY) ? 0.0f : 1.0f,
                                 HasFlag(k, C::FreezePositionZ) ? 0.0f : 1.0f));
    b->setAngularFactor(btVector3(HasFlag(k, C::FreezeRotationX) ? 0.0f : 1.0f,
                                  HasFlag(k, C::FreezeRotationY) ? 0.0f : 1.0f,
                                  HasFlag(k, C::FreezeRotationZ) ? 0.0f : 1.0f));
    b->setDamping(0.0f, 0.0f);  // drag is ours: v / (1 + drag·h)
    b->setSleepingThresholds(0.05f, 0.05f);
    b->setFriction(kSurfaceFriction);
    b->setRestitution(0.0f);
}

void PhysicsWorld::RebuildBody(BodyState& bs) {
    Rigidbody& rb = *bs.rb;
    Transform* t = rb.transform();
    // Taken out first and added back at the end, so the broad phase files the body anew with its
    // current box, group and mask.
    RemoveBodyFromWorld(bs);
    // Bullet gives a kinematic body the velocity of its last move; a body let go starts from rest.
    const bool letGo = bs.body && bs.kinematic && !rb.isKinematic();
    bs.kinematic = rb.isKinematic();

    // A solid that became unfit for the body's kind (triangle mesh on a dynamic body) is rebuilt.
    for (ColliderState* cs : bs.solids) {
        // With kinematic already updated above, BuildShape now chooses the hull for this mesh.
        const bool concave = cs->shape && cs->shape->isConcave();
        if (concave && !bs.kinematic) BuildShape(*cs);
    }

    const Vector3 scale = t->lossyScale();
    const Pose objectPose{t->position(), t->rotation()};

    // Centre of mass: as set, or the volume-weighted centre of the solids.
    Vector3 com;
    if (rb.customCenterOfMass_) {
        com = rb.centerOfMass_;
    } else if (!bs.solids.empty()) {
        Vector3 sum;
        float total = 0.0f;
        for (ColliderState* cs : bs.solids) {
            btVector3 mn, mx;
            // The volume is that of the shape's bounding box, an estimate with a floor of 1e-9 so
            // that the total is never zero. Boxes of volume 1 at x = 0 and 3 at x = 4 put the
            // centre at 3.
            cs->shape->getAabb(btTransform::getIdentity(), mn, mx);
            const btVector3 e = mx - mn;
            const float volume = std::max(e.x() * e.y() * e.z(), 1e-9f);
            Transform* ct = cs->collider->transform();
            const Vector3 centre = ct->position() + ct->rotation() * ToVec(cs->shapeOffset.getOrigin());
            sum += t->InverseTransformPoint(centre) * volume;
            total += volume;
        }
        com = sum / total;
    }
    bs.comLocal = com;
    // comLocal is in the object's unscaled local space; comOffset has the scale applied and only
    // needs rotating to reach world space.
    bs.comOffset = Vector3::Scale(com, scale);

    const btTransform frame = BodyFrame(bs, objectPose);
    const btTransform toBody = frame.inverse();

    // Built beside the old compound, which the body still uses. Bullet's internal tree over the
    // children is asked for only above 8 solids.
    auto compound =
        std::make_unique<btCompoundShape>(bs.solids.size() > 8, static_cast<int>(bs.solids.size()));
    for (ColliderState* cs : bs.solids) {
        Transform* ct = cs->collider->transform();
        // Collider pose times shape offset gives the shape in the world; toBody brings it into the
        // centre of mass frame.
        cs->localInBody = toBody * (ToBt(Pose{ct->position(), ct->rotation()}) * cs->shapeOffset);
        compound->addChildShape(cs->localInBody, cs->shape.get());
    }
    // Triggers get the same placement but stay out of the compound, so they add neither contacts
    // nor inertia.
    for (ColliderState* cs : bs.triggers) {
        Transform* ct = cs->collider->transform();
        cs->localInBody = toBody * (ToBt(Pose{ct->position(), ct->rotation()}) * cs->shapeOffset);
    }

    btVector3 inertia(1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f);  // a unit cube's, for a body without colliders
    bs.minExtent = 0.0f;
    bs.boxCenter = btVector3(0, 0, 0);
    if (!bs.solids.empty()) {
        // Computed for 1 kg, so a change of mass can be applied by ApplyBodyFlags without a
        // rebuild.
        compound->calculateLocalInertia(1.0f, inertia);
        btVector3 mn, mx;
        compound->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 e = mx - mn;
        bs.minExtent = std::min({e.x(), e.y(), e.z()});
        bs.boxCenter = (mn + mx) * 0.5f;
    }
    // The floor keeps a tiny or thin body from getting an inverse inertia so large that small
    // impulses spin it wildly.
    inertia.setMax(btVector3(1e-3f, 1e-3f, 1e-3f));
    bs.inertiaPerKg = inertia;

    btCollisionShape* shape;
    if (bs.solids.empty()) {
        if (!bs.empty) bs.empty = std::make_unique<btEmptyShape>();
        shape = bs.empty.get();
    } else {
        shape = compound.get();
    }
    if (!bs.body) {
        // The mass of 1 is provisional; ApplyBodyFlags sets the real one below.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, inertia);
        bs.body = std::make_unique<btRigidBody>(info);
        bs.body->setUserPointer(&bs);
        // One above the colliders' magic number, so ColliderFromObject can tell whether the user
        // pointer is a BodyState or a ColliderState.
        bs.body->setUserIndex(kShapeMagic + 1);
        if (rb.sleepRequested_) bs.body->setActivationState(ISLAND_SLEEPING);
    } else {
        bs.body->setCollisionShape(shape);
    }
    bs.compound.swap(compound);  // the old compound dies only after the body lets go of it
    bs.body->setWorldTransform(frame);
    bs.body->setInterpolationWorldTransform(frame);
    ApplyBodyFlags(bs);
    if (letGo) {
        bs.body->setLinearVelocity(btVector3(0, 0, 0));
        bs.body->setAngularVelocity(btVector3(0, 0, 0));
        bs.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        bs.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    }
    // ApplyBodyFlags has just woken the body, so a requested sleep is applied after it and then
    // used up. On a kinematic body the request stays pending.
    if (rb.sleepRequested_ && !bs.kinematic) {
        bs.body->setActivationState(ISLAND_SLEEPING);
        rb.sleepRequested_ = false;
    }
    AddBodyToWorld(bs);
    bs.lastPose = bs.prevPose = objectPose;
    bs.dirty = false;
    bs.active = true;
    bs.wroteStill = false;
    // The body frame and localInBody may both have changed, so its triggers are placed again and
    // their boxes refreshed in the trigger world.
    for (ColliderState* cs : bs.triggers) {
        PlaceOwnObject(*cs);
        if (cs->inTriggers) triggerWorld_->updateSingleAabb(cs->object.get());
    }
    // The constraint was set up against the old body frame, which shifts with the centre of mass,
    // so it is built afresh.
    for (auto& js : joints_)
        if (js->a == &bs || js->b == &bs) {
            DestroyConstraint(*js);
            js->needsBuild = true;
        }
    ownObjectsDirty_ = true;
}

// Orders bodies by depth so that parents come before their children: depths 2, 0, 1, 0 become 0,
// 0, 1, 2. The stable sort keeps the existing order among equals.
void PhysicsWorld::SortBodies() {
    for (auto& bs : bodies_) {
        int depth = 0;
        for (const GameObject* g = bs->rb->gameObject()->parent(); g; g = g->parent()) ++depth;
        bs->depth = depth;
        bs->parent = bs->rb->transform()->parent();
    }
    std::stable_sort(bodies_.begin(), bodies_.end(), [](auto& a, auto& b) { return a->depth < b->depth; });
    // Unregister relies on index matching the position, so it is renewed after each sort.
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->index = i;
    bodiesUnsorted_ = false;
}

// For each body with wheels, lists its own Bullet body and those of all bodies beneath it. Bodies
// without wheels end up with an empty list. The pointers are raw, so registering, unregistering or
// rebuilding a body marks the lists as outdated.
void PhysicsWorld::UpdateOwnObjects() {
    ownObjectsDirty_ = false;
    for (auto& bs : bodies_) {
        bs->ownObjects.clear();
        if (bs->wheels.empty() || !bs->body) continue;
        bs->ownObjects.push_back(bs->body.get());
        const Transform* root = bs->rb->transform();
        for (auto& other : bodies_)
            if (other.get() != bs.get() && other->body && other->rb->transform()->IsChildOf(*root))
                bs->ownObjects.push_back(other->body.get());
    }
}

// Trigger pairs refer to collider states by address, so both lists are cleaned before the state is
// freed.
void PhysicsWorld::DropPairsOf(const ColliderState& cs) {
    auto involves = [&](const physics_detail::TriggerPair& p) { return p.a == &cs || p.b == &cs; };
    triggerPairs_prev_.erase(std::remove_if(triggerPairs_prev_.begin(), triggerPairs_prev_.end(), involves),
                             triggerPairs_prev_.end());
    triggerPairs_cur_.erase(std::remove_if(triggerPairs_cur_.begin(), triggerPairs_cur_.end(), involves),
                            triggerPairs_cur_.end());
}

// Contacts may be reported on a part of a shape, such as one triangle of a mesh. Climbing the
// parents finds the first shape tagged by BuildShape, or null if there is none.
ColliderState* PhysicsWorld::ColliderFromWrapper(const btCollisionObjectWrapper* w) const {
    for (; w; w = w->m_parent) {
        const btCollisionShape* s = w->m_shape;
        if (s && s->getUserIndex() == kShapeMagic && s->getUserPointer())
            return static_cast<ColliderState*>(s->getUserPointer());
    }
    return nullptr;
}

ColliderState* PhysicsWorld::ColliderFromObject(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    // A collider with its own object, static, trigger or controller, is named directly by the
    // object.
    if (o->getUserIndex() == kShapeMagic) return static_cast<ColliderState*>(o->getUserPointer());
    if (o->getUserIndex() != kShapeMagic + 1) return nullptr;
    auto* bs = static_cast<BodyState*>(o->getUserPointer());
    if (bs->solids.empty() || !bs->compound) return nullptr;
    // For a body the child index picks the solid, since the compound's children are the solids'
    // shapes. Without a valid index the first solid stands in for the whole body.
    if (childIndex >= 0 && childIndex < bs->compound->getNumChildShapes()) {
        const btCollisionShape* s = bs->compound->getChildShape(childIndex);
        if (s->getUserIndex() == kShapeMagic) return static_cast<ColliderState*>(s->getUserPointer());
    }
    return bs->solids.front();
}

}  // namespace sling
