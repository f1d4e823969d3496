/*
 * Each Update takes one of two paths, chosen by `Switch`: hold a viewpoint's pose, or follow the
 * target. Following works in a fixed order: the rotation is set first, then the look point and the
 * backward direction are derived from it, and a ray along that direction settles the distance. The
 * view presets change only the numbers this path reads.
 */
#include "game/cameras/VehicleCamera.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"

using namespace sling;

void VehicleCamera::CamSwitch() {
    Switch += 1;
    // With two viewpoints the value runs 0, 1, 2, 0; with none it falls straight back to 0, so the
    // camera keeps following.
    if (Switch > static_cast<int>(cameraSwitchView.size())) Switch = 0;
}

// Placed by the next following Update, about 2.6 above and 2.6 behind the target: 1.7 + 2.75 *
// sin(18.18), and 2.75 * cos(18.18).
void VehicleCamera::ManViewSet() {
    smooth = 0.3f;
    distance = 2.75f;
    height = 1.7f;
    Angle = 18.18f;
}

// Farther back and higher than the other preset despite the lower look point: about 4.0 above
// (0.97 + 7.13 * sin(25)) and 6.5 behind.
void VehicleCamera::CarViewSet() {
    smooth = 0.3f;
    distance = 7.13f;
    height = 0.97f;
    Angle = 25.0f;
}

void VehicleCamera::Update() {
    const float d = Time::deltaTime();
    if (Input::GetKeyDown(KeyCode::C)) CamSwitch();
    Transform& self = *transform();

    if (Switch != 0) {
        // `Switch` is a public, reflected field, so it can hold a number past the end of the list;
        // that is treated like an empty entry.
        Transform* view = Switch <= static_cast<int>(cameraSwitchView.size())
                              ? cameraSwitchView[static_cast<size_t>(Switch - 1)].Get()
                              : nullptr;
        if (!view) {
            if (!reportedEmptyView)
                Log::Info("VehicleCamera on " + gameObject()->name + ": viewpoint " +
                          std::to_string(Switch - 1) +
                          " of cameraSwitchView is empty; the camera stays where it is");
            reportedEmptyView = true;
            return;
        }
        // A viewpoint is a fixed world pose: drawn where it is, not blended with whatever the camera
        // hangs from (the chase rig moves in the physics step and is drawn blended).
        const Pose at{view->position(), Quaternion::Lerp(self.rotation(), view->rotation(), 5.0f * d)};
        self.SetPhysicsPose(at, at);
        return;
    }
    if (!target) return;

    const Vector3 now = self.eulerAngles();
    const Vector3 aim = target->eulerAngles();
    // Angles are compared the short way round, so going from 350 to 10 turns by 20 and not by 340.
    // `yVelocity` carries the turning speed from frame to frame and must persist.
    const float heading = Mathf::SmoothDampAngle(now.y, aim.y, yVelocity, smooth, d);
    // The pitch smoother runs as well, but the camera keeps its fixed pitch.
    (void)Mathf::SmoothDampAngle(now.x, aim.x + Angle, xVelocity, smooth, d);
    self.SetEulerAngles({Angle, heading, 0.0f});

    const Vector3 look = target->position() + Vector3(0.0f, height, 0.0f);
    // Uses the rotation just set. Pitched down, the backward direction also rises: 20 degrees and
    // distance 6 put the camera about 2.05 above the look point and 5.64 behind it.
    const Vector3 back = self.rotation() * Vector3::back();
    float reach = distance;
    RaycastHit hit;
    // Cast from the look point towards the camera, so the hit nearest the target counts; a hit at
    // 2.5 puts the camera 2.5 away instead of the full distance.
    if (Physics::Raycast(look, back, hit, distance, static_cast<int>(lineOfSightMask.value)))
        reach = hit.distance;
    self.SetPosition(look + back * reach);
}

void VehicleCamera::Reflect(TypeBuilder<VehicleCamera>& t) {
    t.Field<&VehicleCamera::target>()
        .Field<&VehicleCamera::smooth>()
        .Field<&VehicleCamera::distance>()
        .Field<&VehicleCamera::height>()
        .Field<&VehicleCamera::Angle>()
        .Field<&VehicleCamera::cameraSwitchView>()
        .Field<&VehicleCamera::lineOfSightMask>()
        .Field<&VehicleCamera::yVelocity>()
        .Field<&VehicleCamera::xVelocity>()
        .Field<&VehicleCamera::Switch>();
    t.Method("CamSwitch", &VehicleCamera::CamSwitch)
        .Method("SwitchView", &VehicleCamera::SwitchView)
        .Method("ManViewSet", &VehicleCamera::ManViewSet)
        .Method("CarViewSet", &VehicleCamera::CarViewSet);
}
