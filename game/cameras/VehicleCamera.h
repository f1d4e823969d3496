// A free-standing follow camera: it sits behind and above its target at a fixed pitch, turns after
// the target's heading with a smoothing time, comes in closer when something of `lineOfSightMask`
// stands between it and the look point, and can jump to fixed viewpoints: the C key (or a button
// bound to `CamSwitch` / `SwitchView`) visits each viewpoint in turn and then goes back to following.
// Two preset views (`ManViewSet`, `CarViewSet`) set its smoothing, distance, height and pitch. It
// moves each frame.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"

class VehicleCamera : public sling::ScriptBehaviour {
    SLING_TYPE(VehicleCamera, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Transform> target;  ///< what to follow
    float smooth = 0.6f;                  ///< smoothing time of the heading, seconds
    float distance = 6.0f;                ///< longest distance behind the target
    float height = 2.0f;                  ///< height of the look point above the target
    float Angle = 20.0f;                  ///< pitch of the camera, degrees
    std::vector<sling::Ref<sling::Transform>> cameraSwitchView;  ///< fixed viewpoints
    sling::LayerMask lineOfSightMask;                            ///< layers that shorten the distance
    float yVelocity = 0.0f, xVelocity = 0.0f;                    ///< state of the two angle smoothers
    /// 0: follow `target`; k (1 to the number of viewpoints): sit at viewpoint k - 1.
    int Switch = 0;

    void Update() override;

    void CamSwitch();
    void SwitchView() { CamSwitch(); }
    void ManViewSet();
    void CarViewSet();

    static void Reflect(sling::TypeBuilder<VehicleCamera>& t);

private:
    bool reportedEmptyView = false;
};
