// The finish volume of a course. Reaching it completes the level; until completion is built it writes
// one log line when the car enters.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class LevelCompleteTrigger : public sling::ScriptBehaviour {
    SLING_TYPE(LevelCompleteTrigger, sling::ScriptBehaviour)
public:
    sling::Ref<sling::GameObject> particlewin;

    void OnTriggerEnter(sling::Collider& other) override;

    static void Reflect(sling::TypeBuilder<LevelCompleteTrigger>& t) {
        t.Field<&LevelCompleteTrigger::particlewin>();
    }
};
