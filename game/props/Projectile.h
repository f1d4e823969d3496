// Something thrown at the course: when it strikes a prop tagged "breakable", it hands its speed as
// damage, with a radius of 2, to the nearest ApplyDamage at or above what it struck.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/physics/Rigidbody.h"

class Projectile : public sling::ScriptBehaviour {
    SLING_TYPE(Projectile, sling::ScriptBehaviour)
public:
    sling::Vector3 accelerate;  ///< not used
    bool isForced = false;      ///< not used
    sling::Ref<sling::Rigidbody> rb;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(sling::Collision& collision) override;

    /// Units/s the projectile flew with as the last physics step began: its speed at the strike.
    float speed() const { return speed_; }

    static void Reflect(sling::TypeBuilder<Projectile>& t) {
        t.Field<&Projectile::accelerate>().Field<&Projectile::isForced>().Field<&Projectile::rb>();
    }

private:
    float speed_ = 0.0f;
};
