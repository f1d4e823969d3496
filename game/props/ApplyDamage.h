// The game's side of a destructible prop: hands a damage hit (strength, world point, radius) to the
// prop's destruction component, which adds it up and breaks the prop by its own settings.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/physics/Destructible.h"

class ApplyDamage : public sling::ScriptBehaviour {
    SLING_TYPE(ApplyDamage, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Destructible> rigid;  ///< the destruction component on the same object

    void Start() override;
    /// Passes the damage, the world point and the radius on as they are; nothing without `rigid`.
    void ApplyADamage(float damageVlue, sling::Vector3 point, float damageRadius);

    static void Reflect(sling::TypeBuilder<ApplyDamage>& t) { t.Field<&ApplyDamage::rigid>(); }
};
