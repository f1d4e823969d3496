// The finish volume of a course. A car (a collider tagged "Player") entering it while the shot is not
// on the fail path completes the level: the air time is paid into the car's balance, the car is
// slowed to a stop and falls silent, and the level controller runs the completion.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class LevelCompleteTrigger : public sling::ScriptBehaviour {
    SLING_TYPE(LevelCompleteTrigger, sling::ScriptBehaviour)
public:
    sling::Ref<sling::GameObject> particlewin;  ///< the finish effect, shown when set

    void OnTriggerEnter(sling::Collider& other) override;

    /// The air time paid at the finish: the seconds in air zones rounded to the nearest whole number,
    /// halves to even.
    static int AirTimeCoins(float airtime);

    static void Reflect(sling::TypeBuilder<LevelCompleteTrigger>& t) {
        t.Field<&LevelCompleteTrigger::particlewin>();
    }
};
