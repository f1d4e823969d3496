// The throttle source of the cars: with the mobile controller on, the throttle follows the "Vertical"
// axis while the car waits on the sling and is full from the launch on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Statics.h"

class C_InputManager : public sling::ScriptBehaviour {
    SLING_TYPE(C_InputManager, sling::ScriptBehaviour)
public:
    /// The first input manager of the loaded scenes, found on first use.
    static C_InputManager* Instance();

    float motorInput = 0.0f;  ///< -1..1 from the axis, or exactly 1 after the launch

    void Awake() override;
    void Update() override;

    static void Reflect(sling::TypeBuilder<C_InputManager>& t) { t.Field<&C_InputManager::motorInput>(); }

private:
    static inline sling::StaticRef<C_InputManager> instance;
};
