// Position, rotation and scale of an object relative to its parent, and the hierarchy itself.
// Conventions: left-handed, y up, z forward, angles in degrees; Euler angles read back in 0..360.
// Every value handed in must be finite: a NaN or an infinity stops at an assertion in a debug build
// and is refused in a release build (one error line naming the object and the call; the transform
// keeps its pose).
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"

namespace sling {

enum class Space { World, Self };

/// A world pose: what physics writes and the renderer blends.
struct Pose {
    Vector3 position;
    Quaternion rotation;
};

class Transform final : public Component {
    SLING_TYPE(Transform, Component)
public:
    // Local pose (relative to the parent).
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion r);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 e);

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion r);
    void SetEulerAngles(Vector3 e);
    void SetPositionAndRotation(Vector3 p, Quaternion r);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    void SetForward(Vector3 f);

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 InverseTransformVector(Vector3 v) const;

    void Translate(Vector3 v, Space space = Space::Self);
    void Rotate(Vector3 euler, Space space = Space::Self);
    void Rotate(Vector3 axis, float angle, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }

    // Hierarchy.
    Transform* parent() const;
    Transform* root() const;
    /// Re-parents; with worldPositionStays the world pose is kept, else the local pose is.
    /// A null parent makes the object a root of its scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    /// A direct child by name (or a "a/b/c" path of direct children).
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform& parent) const;  ///< true for the transform itself too

    // Interpolation for rendering. Physics fills the previous and current world poses of a body's
    // transform after each step; the renderer blends them. Any write by code clears it.
    bool hasInterpolation() const { return interpolated_; }
    const Pose& previousPose() const { return previousPose_; }
    const Pose& currentPose() const { return currentPose_; }
    /// Sets the world pose from physics and keeps the pair for blending.
    void SetPhysicsPose(const Pose& previous, const Pose& current);
    /// The world matrix to draw with, `alpha` of the way from the previous pose to the current one.
    Matrix4x4 RenderMatrix(float alpha) const;

    static void Reflect(TypeBuilder<Transform>& t);

private:
    friend class GameObject;
    friend struct LifecycleAccess;
    void MarkDirty();
    void UpdateWorld() const;
    void SetWorldPoseRaw(Vector3 p, Quaternion r);

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();

    mutable Matrix4x4 world_;
    mutable Quaternion worldRotation_;
    mutable bool dirty_ = true;

    bool interpolated_ = false;
    Pose previousPose_, currentPose_;
};

}  // namespace sling
