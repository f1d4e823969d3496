/*
 * Keeps each object's local position, rotation and scale, and derives its world matrix and
 * rotation from them on demand. Setters refuse non-finite input, turn world values into local ones
 * and mark the subtree dirty; the next world read climbs to the nearest clean ancestor and
 * rebuilds from there. A pose written by physics also keeps its previous and current step, which
 * only RenderMatrix blends. The hierarchy itself lives in the game objects, whose child lists own
 * the children, so reparenting and reordering move that ownership.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace sling {

// The names stand for local values: "position" of a child is its offset from the parent, not its
// place in the world.
void Transform::Reflect(TypeBuilder<Transform>& t) {
    t.Field<&Transform::localPosition_>("position")
        .Field<&Transform::localRotation_>("rotation")
        .Field<&Transform::localScale_>("scale");
}

// Keeps the rule that everything below a dirty transform is dirty too, which holds because
// UpdateWorld cleans the ancestors before the transform itself.
void Transform::MarkDirty() {
    // Cleared ahead of the early return, since SetPhysicsPose leaves a transform both dirty and
    // interpolated, and a later setter must still end the blending.
    interpolated_ = false;
    if (dirty_) return;  // a dirty transform's descendants are dirty already
    dirty_ = true;
    for (auto& child : gameObject()->children_) child->transform_->MarkDirty();
}

// Const because it only refreshes cached values. Reading the parent's matrix updates the parent
// first, so one call may recurse up to the root.
void Transform::UpdateWorld() const {
    if (!dirty_) return;
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (Transform* p = parent()) {
        world_ = p->localToWorldMatrix() * local;
        // Rotation is carried beside the matrix, whose axes also contain scale; normalizing at
        // each level keeps rounding errors from growing down a deep chain.
        worldRotation_ = (p->rotation() * localRotation_).normalized();
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(Vector3 p) {
    // A refused value leaves the old pose in place; a NaN stored here would reach the world matrix
    // of every descendant.
    if (!SLING_CHECK_INPUT(IsFinite(p), *this, "SetLocalPosition(position)")) return;
    localPosition_ = p;
    MarkDirty();
    interpolated_ = false;
}

void Transform::SetLocalRotation(Quaternion r) {
    if (!SLING_CHECK_INPUT(IsFinite(r), *this, "SetLocalRotation(rotation)")) return;
    localRotation_ = r.normalized();
    MarkDirty();
    interpolated_ = false;
}

void Transform::SetLocalScale(Vector3 s) {
    if (!SLING_CHECK_INPUT(IsFinite(s), *this, "SetLocalScale(scale)")) return;
    localScale_ = s;
    MarkDirty();
    interpolated_ = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}

Vector3 Transform::position() const {
    UpdateWorld();
    // The fourth column of the world matrix holds the translation.
    return {world_(0, 3), world_(1, 3), world_(2, 3)};
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

// Multiplies the scales up the chain per axis and ignores rotations between levels: (2,1,1) under
// a parent of (3,1,1) gives (6,1,1).
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) s = Vector3::Scale(s, p->localScale_);
    return s;
}

// Stores a world pose as local values without checking it, so callers check first. Scale is
// untouched.
void Transform::SetWorldPoseRaw(Vector3 p, Quaternion r) {
    if (Transform* par = parent()) {
        localPosition_ = par->InverseTransformPoint(p);
        // Solves parent * local = r, the product UpdateWorld forms: with the parent turned 90
        // degrees about Y and r 120 about Y, local becomes 30.
        localRotation_ = (Quaternion::Inverse(par->rotation()) * r).normalized();
    } else {
        localPosition_ = p;
        localRotation_ = r.normalized();
    }
    MarkDirty();
}

void Transform::SetLocalEulerAngles(Vector3 e) {
    if (!SLING_CHECK_INPUT(IsFinite(e), *this, "SetLocalEulerAngles(eulers)")) return;
    SetLocalRotation(Quaternion::Euler(e));
}

void Transform::SetPosition(Vector3 p) {
    if (!SLING_CHECK_INPUT(IsFinite(p), *this, "SetPosition(position)")) return;
    if (Transform* par = parent())
        localPosition_ = par->InverseTransformPoint(p);
    else
        localPosition_ = p;
    MarkDirty();
    interpolated_ = false;
}

void Transform::SetRotation(Quaternion r) {
    if (!SLING_CHECK_INPUT(IsFinite(r), *this, "SetRotation(rotation)")) return;
    if (Transform* par = parent())
        localRotation_ = (Quaternion::Inverse(par->rotation()) * r).normalized();
    else
        localRotation_ = r.normalized();
    MarkDirty();
    interpolated_ = false;
}

void Transform::SetEulerAngles(Vector3 e) {
    if (!SLING_CHECK_INPUT(IsFinite(e), *this, "SetEulerAngles(eulers)")) return;
    SetRotation(Quaternion::Euler(e));
}

void Transform::SetForward(Vector3 f) {
    if (!SLING_CHECK_INPUT(IsFinite(f), *this, "SetForward(forward)")) return;
    SetRotation(Quaternion::LookRotation(f));
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion r) {
    if (!SLING_CHECK_INPUT(IsFinite(p), *this, "SetPositionAndRotation(position)")) return;
    // Both inputs are checked before either is stored, so a bad rotation cannot leave a
    // half-applied pose.
    if (!SLING_CHECK_INPUT(IsFinite(r), *this, "SetPositionAndRotation(rotation)")) return;
    SetWorldPoseRaw(p, r);
    interpolated_ = false;
}

// Both poses are in world space. Game code reading position() gets the current one at once; the
// previous one serves only RenderMatrix.
void Transform::SetPhysicsPose(const Pose& previous, const Pose& current) {
    SLING_ASSERT(IsFinite(current.position) && IsFinite(current.rotation),
                 "{}: physics wrote a pose that is not finite", assert_detail::Describe(*this));
    SetWorldPoseRaw(current.position, current.rotation);
    previousPose_ = previous;
    currentPose_ = current;
    // Must come last, because SetWorldPoseRaw clears this flag through MarkDirty.
    interpolated_ = true;
}

// The matrix to draw with, computed afresh since it depends on alpha: x going from 4 to 8 at alpha
// 0.25 is drawn at 5.
Matrix4x4 Transform::RenderMatrix(float alpha) const {
    if (interpolated_) {
        Vector3 p = Vector3::LerpUnclamped(previousPose_.position, currentPose_.position, alpha);
        Quaternion r = Quaternion::Slerp(previousPose_.rotation, currentPose_.rotation, alpha);
        // The blended poses are already world poses, so the parent's matrix is left out here.
        return Matrix4x4::TRS(p, r, lossyScale());
    }
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // Going through the parent's RenderMatrix, not its cached world matrix, keeps children of an
    // interpolated object moving smoothly with it.
    if (Transform* p = parent()) return p->RenderMatrix(alpha) * local;
    return local;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    return localToWorldMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::TransformVector(Vector3 v) const {
    return localToWorldMatrix().MultiplyVector(v);
}

// With position (10,0,0), no rotation and scale 2, the point (14,0,0) gives (2,0,0). An axis of
// zero scale yields 0 instead of a division by zero.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    // Undo position, then rotation, then scale, without inverting a matrix per call.
    Vector3 local = Quaternion::Inverse(rotation()) * (p - position());
    Vector3 s = lossyScale();
    return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 local = Quaternion::Inverse(rotation()) * v;
    Vector3 s = lossyScale();
    return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

void Transform::Translate(Vector3 v, Space space) {
    if (!SLING_CHECK_INPUT(IsFinite(v), *this, "Translate(translation)")) return;
    SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

void Transform::Rotate(Vector3 euler, Space space) {
    if (!SLING_CHECK_INPUT(IsFinite(euler), *this, "Rotate(eulers)")) return;
    Quaternion q = Quaternion::Euler(euler);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space space) {
    if (!SLING_CHECK_INPUT(IsFinite(axis), *this, "Rotate(axis)")) return;
    if (!SLING_CHECK_INPUT(IsFinite(angle), *this, "Rotate(angle)")) return;
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
    else
        SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    if (!SLING_CHECK_INPUT(IsFinite(point), *this, "RotateAround(point)")) return;
    if (!SLING_CHECK_INPUT(IsFinite(axis), *this, "RotateAround(axis)")) return;
    if (!SLING_CHECK_INPUT(IsFinite(angle), *this, "RotateAround(angle)")) return;
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Swings the offset from the pivot: a half turn about Y around (1,0,0) takes (3,0,0) to
    // (-1,0,0). The rotation turns by the same amount.
    Vector3 p = point + q * (position() - point);
    SetPositionAndRotation(p, q * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    if (!SLING_CHECK_INPUT(IsFinite(worldPosition), *this, "LookAt(worldPosition)")) return;
    if (!SLING_CHECK_INPUT(IsFinite(worldUp), *this, "LookAt(worldUp)")) return;
    Vector3 d = worldPosition - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays
    // as it is.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parent_;
    return p ? p->transform_ : nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform*>(t);
}

// Moves the object with its subtree under newParent, or to the scene's roots when that is null.
// Without worldPositionStays the local values are kept, so the world pose follows the new parent.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* self = gameObject();
    GameObject* oldParent = self->parent_;
    if ((newParent ? newParent->gameObject() : nullptr) == oldParent) return;
    // IsChildOf counts the transform itself, so parenting to itself is refused here too.
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a loop

    // World values and active state are read while the old parent link still stands; after the
    // move they would describe the new place.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    bool wasActive = self->activeInHierarchy();

    // Take ownership out of the old container.
    std::unique_ptr<GameObject> owned;
    Scene* oldScene = self->scene();
    if (oldParent) {
        auto& v = oldParent->children_;
        auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == self; });
        // Moved out before the erase, which would otherwise destroy the object. The search relies
        // on parent_ and the parent's children_ always agreeing.
        owned = std::move(*it);
        v.erase(it);
    } else if (oldScene) {
        owned = oldScene->TakeRoot(self);
    }
    // An object held by neither a parent nor a scene has no owner to take it from and stays
    // unchanged.
    if (!owned) return;

    if (newParent) {
        GameObject* np = newParent->gameObject();
        self->parent_ = np;
        // Below a parent scene_ is null; GetSiblingIndex uses it to find the list of a root.
        self->scene_ = nullptr;
        np->children_.push_back(std::move(owned));
        self->SetActiveInHierarchyCached(np->activeInHierarchy_);
    } else {
        Scene* target = oldScene ? oldScene : Runtime::Current().activeScene();
        self->parent_ = nullptr;
        target->AddRoot(std::move(owned));
    }

    if (worldPositionStays) {
        SetWorldPoseRaw(wp, wr);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        // World scale 6 under a parent of 3 gives local 2; on an axis where the parent's scale is
        // 0 the world value is kept.
        localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    // Clearing the flag first gets MarkDirty past its early return, so it visits the children even
    // when SetWorldPoseRaw has just marked this transform.
    dirty_ = false;
    MarkDirty();
    interpolated_ = false;

    // Runs last, with links and pose final, and only when the move changed the active state.
    if (!self->isPrefab() && !LifecycleAccess::Suspended()) {
        bool nowActive = self->activeInHierarchy();
        if (!wasActive && nowActive) LifecycleAccess::ActivateTree(*self);
        if (wasActive && !nowActive) LifecycleAccess::DeactivateTree(*self);
    }
}

int Transform::childCount() const {
    return static_cast<int>(gameObject()->children_.size());
}

Transform* Transform::GetChild(int index) const {
    auto& v = gameObject()->children_;
    if (index < 0 || index >= static_cast<int>(v.size())) return nullptr;
    return v[index]->transform_;
}

int Transform::GetSiblingIndex() const {
    GameObject* self = gameObject();
    // With neither parent nor scene the object's own child list stands in; it never contains the
    // object, so the result is 0.
    const auto& v =
        self->parent_ ? self->parent_->children_ : (self->scene_ ? self->scene_->roots_ : self->children_);
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == self) return static_cast<int>(i);
    return 0;
}

// The index is the final place: moving A to 2 in A, B, C, D gives B, C, A, D. Out-of-range values
// are clamped to the ends.
void Transform::SetSiblingIndex(int index) {
    GameObject* self = gameObject();
    auto* v = self->parent_ ? &self->parent_->children_ : (self->scene_ ? &self->scene_->roots_ : nullptr);
    if (!v) return;
    int from = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(v->size()) - 1);
    auto owned = std::move((*v)[from]);
    v->erase(v->begin() + from);
    v->insert(v->begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() {
    // Any index past the end is clamped to the last place.
    SetSiblingIndex(1 << 30);
}

// "Arm/Hand" takes the child Arm, then its child Hand. Each step takes the first match and does
// not go back: if a second Arm holds the Hand, the result is null. An empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& c : t->gameObject()->children_)
            if (c->name == part) {
                next = c->transform_;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// True for the transform itself as well as for any depth below p.
bool Transform::IsChildOf(const Transform& p) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &p) return true;
    return false;
}

}  // namespace sling
