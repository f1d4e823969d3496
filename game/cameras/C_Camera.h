// The chase camera: follows the car in play from a fixed world heading (looking along -x), widens its
// field of view with the car's speed figure, holds still while the sling is pulled, and can switch to a
// slow orbit. It moves in the physics step and is drawn blended between its last two steps, like the car.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/render/Camera.h"

class C_CarController;

class C_Camera : public sling::ScriptBehaviour {
    SLING_TYPE(C_Camera, sling::ScriptBehaviour)
public:
    sling::Ref<C_CarController> playerCar;
    bool canTrack = true;
    bool canOrbit = false;
    float distance = 10.0f;             ///< behind the car along the camera's viewing direction
    float height = 2.5f;                ///< above the car along the camera's up direction
    sling::Vector3 rotation{20, 0, 0};  ///< Euler degrees of the chase view's world orientation
    float targetFOV = 45.0f;
    float minFOV = 50.0f;  ///< degrees at speed 0
    float maxFov = 90.0f;  ///< degrees at speed 200 and above
    static inline sling::StaticRef<C_Camera> instance;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    void OnGameStarted();
    void OnGameFinished();

    sling::Camera* camera() const { return cam.Get(); }
    sling::GameObject* target() const { return targetTransform.Get(); }

    static void Reflect(sling::TypeBuilder<C_Camera>& t);

private:
    sling::Ref<sling::Camera> cam;
    sling::Ref<sling::GameObject> targetTransform;
    sling::Vector3 refVelocity;
    bool reportedNoCar = false;  ///< the missing car has been logged (once, until a car comes)
};
