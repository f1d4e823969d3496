// Props that move about the course: the shuttling traffic car, the force-driven prop car with its
// spinning wheels, and two spinners (one about the world vertical, one about the object's own axes,
// which turns the coins and the daily-reward tiles).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector.h"

/// A traffic car shuttling along z: 0.2 units a frame, turning about at each "ball" marker it meets.
/// Its direction also follows two marks on x, `pos` either side of where it started; the car never
/// moves along x itself, so with `pos` 0 both marks hold every frame and it always drives towards +z,
/// and with any other `pos` only the markers (or something pushing it onto a mark) turn it.
class carmovement : public sling::ScriptBehaviour {
    SLING_TYPE(carmovement, sling::ScriptBehaviour)
public:
    sling::Vector3 curentposition;  ///< the local position at start
    int pos = 0;                    ///< distance of the two x marks from the start
    bool m1 = false;                ///< moving towards +z

    void Start() override;
    void Update() override;
    void OnTriggerEnter(sling::Collider& other) override;

    static void Reflect(sling::TypeBuilder<carmovement>& t) {
        t.Field<&carmovement::curentposition>().Field<&carmovement::pos>().Field<&carmovement::m1>();
    }
};

/// A prop car pushed by a force: each frame its four wheel models roll back about their own x axes by
/// as many degrees as the car moves units per second.
class carmovesc : public sling::ScriptBehaviour {
    SLING_TYPE(carmovesc, sling::ScriptBehaviour)
public:
    int speed = 0;  ///< forward force of ApplyForce, N along the car's own z
    sling::Ref<sling::Transform> wheelFL, wheelFR, wheelRR, wheelRL;

    void Update() override;
    /// Pushes the car once along its own z with `speed`.
    void ApplyForce();

    static void Reflect(sling::TypeBuilder<carmovesc>& t) {
        t.Field<&carmovesc::speed>()
            .Field<&carmovesc::wheelFL>()
            .Field<&carmovesc::wheelFR>()
            .Field<&carmovesc::wheelRR>()
            .Field<&carmovesc::wheelRL>();
        t.Method("ApplyForce", &carmovesc::ApplyForce);
    }
};

/// Turns about the world vertical at 100 degrees per second, holding its other two angles.
class Rotate : public sling::ScriptBehaviour {
    SLING_TYPE(Rotate, sling::ScriptBehaviour)
public:
    sling::Vector3 angle;  ///< Euler angles in degrees, taken at start

    void Start() override;
    void Update() override;

    static void Reflect(sling::TypeBuilder<Rotate>& t) { t.Field<&Rotate::angle>(); }
};

/// Turns about the object's own axes at so many degrees per second.
class RotateObjectC : public sling::ScriptBehaviour {
    SLING_TYPE(RotateObjectC, sling::ScriptBehaviour)
public:
    float rotateX = 0.0f, rotateY = 5.0f, rotateZ = 0.0f;  ///< degrees per second

    void Update() override;

    static void Reflect(sling::TypeBuilder<RotateObjectC>& t) {
        t.Field<&RotateObjectC::rotateX>().Field<&RotateObjectC::rotateY>().Field<&RotateObjectC::rotateZ>();
    }
};
