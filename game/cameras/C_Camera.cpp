#include "game/cameras/C_Camera.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "game/vehicle/C_CarController.h"
#include "game/vehicle/C_GameManager.h"

using namespace sling;

void C_Camera::Awake() {
    instance = this;
}

void C_Camera::Start() {
    cam = GetComponentInChildren<Camera>(true);
    targetTransform = GameObject::Create("Camera Target");
    // The level set-up hands over the car before any start.
    if (playerCar) rotation = {rotation.x, -90.0f, playerCar->transform()->rotation().z};
}

void C_Camera::OnEnable() {
    C_GameManager::OnGameStarted.Add(this, [this] { OnGameStarted(); });
    C_GameManager::OnGameFinished.Add(this, [this] { OnGameFinished(); });
}

void C_Camera::OnDisable() {
    C_GameManager::OnGameStarted.Remove(this);
    C_GameManager::OnGameFinished.Remove(this);
}

void C_Camera::OnGameStarted() {
    canTrack = true;
    canOrbit = false;
}

void C_Camera::OnGameFinished() {
    canOrbit = true;
}

void C_Camera::FixedUpdate() {
    Transform& C = *transform();
    // The rig moves in the physics step like the car it follows, so it is drawn the same way: blended
    // between its last two steps. Holding still, it holds both poses, or the blend would keep
    // swinging it between the last two.
    const Pose before{C.position(), C.rotation()};
    if (!canTrack || !targetTransform) {
        if (C.hasInterpolation()) C.SetPhysicsPose(before, before);
        return;
    }
    if (!playerCar) {
        // No car spawned (a level without one, a scene without a level controller): nothing to follow.
        if (!reportedNoCar) Log::Info("C_Camera: no playerCar to follow; the chase camera holds still");
        reportedNoCar = true;
        if (C.hasInterpolation()) C.SetPhysicsPose(before, before);
        return;
    }
    reportedNoCar = false;
    float h = Time::deltaTime();
    Transform& T = *targetTransform->transform();
    T.SetPosition(playerCar->transform()->position());

    if (!canOrbit) {
        // The offsets follow the rig's own rotation, never the car's: the camera does not swing about.
        T.SetPosition(T.position() + C.rotation() * Vector3::up() * height -
                      C.rotation() * Vector3::forward() * distance);
        T.SetRotation(Quaternion::Euler(rotation));
        targetFOV = Mathf::Lerp(minFOV, maxFov, playerCar->speed / 200.0f);
        if (cam) cam->fieldOfView = Mathf::Lerp(cam->fieldOfView, targetFOV, h);
    } else {
        T.SetPosition(T.position() - C.rotation() * Vector3::forward() * distance +
                      C.rotation() * Vector3::up());
        T.RotateAround(T.position(), Vector3::up(), 10.0f * h);
        if (cam) cam->fieldOfView = Mathf::Lerp(cam->fieldOfView, 30.0f, h);
    }

    const Pose after{Vector3::SmoothDamp(before.position, T.position(), refVelocity, 0.05f, h),
                     Quaternion::Lerp(before.rotation, T.rotation(), 5.0f * h)};
    C.SetPhysicsPose(before, after);
}

void C_Camera::Reflect(TypeBuilder<C_Camera>& t) {
    t.Field<&C_Camera::playerCar>()
        .Field<&C_Camera::canTrack>()
        .Field<&C_Camera::canOrbit>()
        .Field<&C_Camera::distance>()
        .Field<&C_Camera::height>()
        .Field<&C_Camera::rotation>()
        .Field<&C_Camera::targetFOV>()
        .Field<&C_Camera::minFOV>()
        .Field<&C_Camera::maxFov>();
    t.Method("OnGameStarted", &C_Camera::OnGameStarted).Method("OnGameFinished", &C_Camera::OnGameFinished);
}
