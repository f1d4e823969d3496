// The on-screen camera switch of the gameplay scene, for a player without a C key. It shows its
// button (bound in the scene to the view camera's `CamSwitch`) only while a switch means something:
// from the launch of the car in play until the shot's outcome comes up, and never while one of its
// `covers` (the result panels, the offers, the pause popup) shows. When the next car is put on the
// sling after a launched shot, the view camera goes back to following the chase view, so every pull
// is seen from behind the car, however the last shot was watched.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/cameras/VehicleCamera.h"

class CameraSwitchButton : public sling::ScriptBehaviour {
    SLING_TYPE(CameraSwitchButton, sling::ScriptBehaviour)
public:
    sling::Ref<sling::GameObject> button;               ///< the camera button
    sling::Ref<VehicleCamera> viewCamera;               ///< the camera it switches
    std::vector<sling::Ref<sling::GameObject>> covers;  ///< while any of these shows, no button

    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }

    /// The car in play has been launched and none of `covers` shows.
    bool SwitchPossible() const;
    /// Shows or hides the button, and sends the view camera back to the chase view when a new car
    /// has taken the place of a launched one.
    void Refresh();

    static void Reflect(sling::TypeBuilder<CameraSwitchButton>& t);

private:
    /// The car in play, when it has been launched; else null.
    sling::GameObject* LaunchedCar() const;

    sling::Ref<sling::GameObject> flying_;  ///< the launched car seen last
    bool wasFlying_ = false;
    bool reportedNoButton_ = false;
};
