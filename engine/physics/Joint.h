// Joints hold a body (the one on the joint's object) to another body or, with no connected body, to
// the world. Each motion of a configurable joint is locked, limited or free along the joint's axes.
// A joint loaded beyond its break force or its break torque (tested apart, each step) breaks: it
// stops holding at once and its component is destroyed at the end of the frame. Anchors, axes and
// limits must be finite and break values must be numbers (infinity: unbreakable); a value written
// otherwise is refused when the next step reads it (an assertion in a debug build, one error line in
// a release build) and the joint keeps the value it had.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

namespace sling {

namespace physics_detail {
struct JointState;
}
class PhysicsWorld;
class Rigidbody;

enum class ConfigurableJointMotion { Locked, Limited, Free };

/// A limit of a joint motion: a distance (units) for linear motions, an angle (degrees) for angular ones.
struct SoftJointLimit {
    SLING_RECORD(SoftJointLimit)
    float limit = 0.0f;
    float bounciness = 0.0f;
    float contactDistance = 0.0f;

    static void Reflect(TypeBuilder<SoftJointLimit>& t) {
        t.Field<&SoftJointLimit::limit>()
            .Field<&SoftJointLimit::bounciness>()
            .Field<&SoftJointLimit::contactDistance>();
    }
};

class Joint : public Component {
    SLING_TYPE(Joint, Component)
public:
    ~Joint() override;

    Ref<Rigidbody> connectedBody;         ///< null: held to the world
    Vector3 anchor;                       ///< local point of the joint on this body
    Vector3 axis{1.0f, 0.0f, 0.0f};       ///< local primary axis (the joint's x)
    float breakForce = Mathf::Infinity;   ///< N
    float breakTorque = Mathf::Infinity;  ///< N·m
    bool enableCollision = false;         ///< whether the two bodies still collide with each other

    /// Force and torque the joint applied to this body in the last step (world space), measured at
    /// the anchor.
    Vector3 currentForce() const { return currentForce_; }
    Vector3 currentTorque() const { return currentTorque_; }
    bool broken() const { return broken_; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Joint>& t) {
        t.Field<&Joint::connectedBody>()
            .Field<&Joint::anchor>()
            .Field<&Joint::axis>()
            .Field<&Joint::breakForce>()
            .Field<&Joint::breakTorque>()
            .Field<&Joint::enableCollision>();
    }

    /// The six motions as the joint wants them: x, y, z, angular x, angular y, angular z
    /// (engine-internal: the physics world applies them when they change).
    struct Motions {
        ConfigurableJointMotion m[6];
        float linearLimit, lowX, highX, limitY, limitZ;  ///< units; degrees
        bool operator==(const Motions&) const = default;
    };
    virtual Motions CurrentMotions() const = 0;

protected:
    friend class PhysicsWorld;
    /// Refuses settings written with values that are not finite, putting back the last accepted
    /// ones (the physics world calls it before it reads them).
    virtual void CheckInputs();

private:
    Vector3 acceptedAnchor_ = anchor, acceptedAxis_ = axis;
    float acceptedBreakForce_ = breakForce, acceptedBreakTorque_ = breakTorque;
    Vector3 currentForce_, currentTorque_;
    bool broken_ = false;
    physics_detail::JointState* state_ = nullptr;
};

/// Every motion free by default; the game locks and frees them at run time.
class ConfigurableJoint final : public Joint {
    SLING_TYPE(ConfigurableJoint, Joint)
public:
    Vector3 secondaryAxis{0.0f, 1.0f, 0.0f};  ///< local; the joint's y
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    SoftJointLimit linearLimit;        ///< units from the anchor along each limited axis
    SoftJointLimit lowAngularXLimit;   ///< degrees, usually negative
    SoftJointLimit highAngularXLimit;  ///< degrees
    SoftJointLimit angularYLimit;      ///< degrees either way
    SoftJointLimit angularZLimit;      ///< degrees either way

    Motions CurrentMotions() const override;
    static void Reflect(TypeBuilder<ConfigurableJoint>& t);

protected:
    void CheckInputs() override;

private:
    Vector3 acceptedSecondaryAxis_ = secondaryAxis;
    float acceptedLimits_[5] = {linearLimit.limit, lowAngularXLimit.limit, highAngularXLimit.limit,
                                angularYLimit.limit, angularZLimit.limit};
};

/// Holds two bodies (or a body and the world) rigidly together.
class FixedJoint final : public Joint {
    SLING_TYPE(FixedJoint, Joint)
public:
    Motions CurrentMotions() const override;
};

}  // namespace sling

SLING_ENUM_NAMES(sling::ConfigurableJointMotion, {"Locked", sling::ConfigurableJointMotion::Locked},
                 {"Limited", sling::ConfigurableJointMotion::Limited},
                 {"Free", sling::ConfigurableJointMotion::Free})
