// A click-to-push tool on a camera: while "Fire1" is held, the body under the pointer (within 50
// units) is pushed at the point aimed at, away from the tool, with `forceMultiplier` newtons.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

class InvisibleForceGun : public sling::ScriptBehaviour {
    SLING_TYPE(InvisibleForceGun, sling::ScriptBehaviour)
public:
    float forceMultiplier = 900.0f;  ///< N
    sling::Ref<sling::Camera> cam;   ///< the camera on the same object

    static constexpr float kRange = 50.0f;  ///< units

    void Awake() override;
    void FixedUpdate() override;

    static void Reflect(sling::TypeBuilder<InvisibleForceGun>& t) {
        t.Field<&InvisibleForceGun::forceMultiplier>().Field<&InvisibleForceGun::cam>();
    }
};
