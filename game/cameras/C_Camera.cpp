#include "game/cameras/C_Camera.h"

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
    if (!canTrack) return;
    float h = Time::deltaTime();
    Transform& T = *targetTransform->transform();
    Transform& C = *transform();
    T.SetPosition(playerCar->transform()->position());

    if (!canOrbit) {
        // The offsets follow the rig's own rotation, never the car's: the camera does not swing about.
        T.SetPosition(T.position() + C.rotation() * Vector3::up() * height -
                      C.rotation() * Vector3::forward() * distance);
        T.SetRotation(Quaternion::Euler(rotation));
        targetFOV = Mathf::Lerp(minFOV, maxFov, playerCar->speed / 200.0f);
        cam->fieldOfView = Mathf::Lerp(cam->fieldOfView, targetFOV, h);
    } else {
        T.SetPosition(T.position() - C.rotation() * Vector3::forward() * distance +
                      C.rotation() * Vector3::up());
        T.RotateAround(T.position(), Vector3::up(), 10.0f * h);
        cam->fieldOfView = Mathf::Lerp(cam->fieldOfView, 30.0f, h);
    }

    C.SetPosition(Vector3::SmoothDamp(C.position(), T.position(), refVelocity, 0.05f, h));
    C.SetRotation(Quaternion::Lerp(C.rotation(), T.rotation(), 5.0f * h));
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
