// The 2D overlap layer: flat shapes on UI and sprite objects (a turning wheel's segments and its
// pointer, list buttons passing a checker), moved by their transforms and tested against each
// other every physics step. Not a physics simulation: nothing is pushed apart.
//
// Shapes lie in the x-y plane of their object's transform (for UI, screen units). A pair is
// tested when at least one of the two has a Rigidbody2D on its object or an ancestor (and not the
// same one). When either is a trigger, the pair reports OnTriggerEnter2D when it starts to overlap
// and OnTriggerExit2D when it stops (or one of them is switched off or destroyed); otherwise it
// reports OnCollisionEnter2D when it starts to overlap. Messages go to every ScriptBehaviour on
// each collider's object (and on its body's object, when that is another), enabled or not, each
// through Dispatch, in a fixed order: pairs in the order their colliders were enabled.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Vector.h"

namespace sling {

class Rigidbody2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

}  // namespace sling

SLING_ENUM_NAMES(sling::RigidbodyType2D, {"Dynamic", sling::RigidbodyType2D::Dynamic},
                 {"Kinematic", sling::RigidbodyType2D::Kinematic}, {"Static", sling::RigidbodyType2D::Static})

namespace sling {

/// Marks an object (and the colliders below it) as a moving body. Bodies here follow their
/// transforms; the type is kept for scene files and reads.
class Rigidbody2D final : public Component {
    SLING_TYPE(Rigidbody2D, Component)
public:
    RigidbodyType2D bodyType = RigidbodyType2D::Kinematic;
    /// False: the body and its colliders take no part in overlap tests.
    bool simulated = true;

    /// Units per second, from the transform's motion over the last physics step.
    Vector2 velocity() const { return velocity_; }

    static void Reflect(TypeBuilder<Rigidbody2D>& t) {
        t.Field<&Rigidbody2D::bodyType>().Field<&Rigidbody2D::simulated>();
    }

private:
    friend class Physics2DWorld;
    Vector2 velocity_{0, 0};
    Vector2 lastPosition_{0, 0};
    bool tracked_ = false;
};

class Collider2D : public Behaviour {
    SLING_TYPE(Collider2D, Behaviour)
public:
    bool isTrigger = false;
    Vector2 offset{0, 0};  ///< shape centre in the object's local space

    /// The body this collider moves with (on its object or an ancestor), or null.
    Rigidbody2D* attachedRigidbody() const;

    /// The shape in world space: a convex outline (counter-clockwise) per convex piece, or a
    /// circle (centre and radius) when `isCircle`.
    struct WorldShape {
        std::vector<std::vector<Vector2>> pieces;
        bool isCircle = false;
        Vector2 center;
        float radius = 0;
        Vector2 boundsMin, boundsMax;
    };
    virtual void GetWorldShape(WorldShape& out) const = 0;
    /// Whether the two colliders' shapes overlap now.
    static bool Overlap(const Collider2D& a, const Collider2D& b);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Collider2D>& t) {
        t.Field<&Collider2D::isTrigger>().Field<&Collider2D::offset>();
    }
};

class BoxCollider2D final : public Collider2D {
    SLING_TYPE(BoxCollider2D, Collider2D)
public:
    /// Local size; zero on a UI element takes the element's rect.
    Vector2 size{0, 0};
    void GetWorldShape(WorldShape& out) const override;
    static void Reflect(TypeBuilder<BoxCollider2D>& t) { t.Field<&BoxCollider2D::size>(); }
};

class CircleCollider2D final : public Collider2D {
    SLING_TYPE(CircleCollider2D, Collider2D)
public:
    float radius = 0.5f;
    void GetWorldShape(WorldShape& out) const override;
    static void Reflect(TypeBuilder<CircleCollider2D>& t) { t.Field<&CircleCollider2D::radius>(); }
};

/// Any simple polygon (concave ones are split into triangles).
class PolygonCollider2D final : public Collider2D {
    SLING_TYPE(PolygonCollider2D, Collider2D)
public:
    std::vector<Vector2> points;
    void GetWorldShape(WorldShape& out) const override;
    static void Reflect(TypeBuilder<PolygonCollider2D>& t) { t.Field<&PolygonCollider2D::points>(); }
};

/// What OnCollisionEnter2D hears: the other side of the contact.
struct Collision2D {
    Collider2D* collider = nullptr;       ///< the other collider
    Collider2D* otherCollider = nullptr;  ///< the receiver's own collider
    Rigidbody2D* rigidbody = nullptr;     ///< the other's body, if any
    GameObject* gameObject = nullptr;     ///< the other's object
    Vector2 relativeVelocity;             ///< other's velocity minus the receiver's, units per second
    Transform* transform() const;
};

/// The overlap tester; one per runtime, stepped by the UI module's fixed-step hook.
class Physics2DWorld {
public:
    static Physics2DWorld& Current();
    void Add(Collider2D* c);
    void Remove(Collider2D* c);
    /// Tests every pair and delivers the messages; `h` is the step in seconds.
    void Step(float h);
    /// Forgets colliders and contacts (runtime teardown, tests).
    void Clear();
    size_t colliderCount() const { return colliders_.size(); }

private:
    struct Contact {
        Ref<Collider2D> a, b;
        bool trigger;
        bool seen;
    };
    std::vector<Ref<Collider2D>> colliders_;
    std::vector<Contact> contacts_;
};

}  // namespace sling
