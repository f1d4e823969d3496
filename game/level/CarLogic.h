// A self-contained stunt car: it aims at a direction marker while it waits, is thrown with one
// forward force by a scene binding (`meapllyforce`), spins its wheel models by its speed, reacts to
// wall and air-zone volumes, and 8 s after each throw offers what comes next: the next-shot offer,
// the skip panel, a paid shot or the fail popup. The gameplay scene's own cars launch through the
// vehicle controller instead; this car plays wherever a course carries one.
#pragma once

#include <functional>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/physics/Rigidbody.h"

class CarLogic : public sling::ScriptBehaviour {
    SLING_TYPE(CarLogic, sling::ScriptBehaviour)
public:
    using MyDelegate = std::function<void()>;
    template <class T>
    using Ref = sling::Ref<T>;

    int speed = 0;
    float speedFactorFromJoystick = 0.0f;
    Ref<sling::Transform> wheelFL, wheelFR, wheelRL, wheelRR;
    Ref<sling::Transform> carDirection;
    bool notShooted = true;
    bool carHasStopped = false;
    bool shouldAim = false;
    static inline sling::StaticRef<CarLogic> instance;
    Ref<sling::GameObject> nextShotPnl;
    int nextShotCount = 0;
    Ref<sling::GameObject> failPopup, hand, pausePopup, buyShot;
    Ref<sling::GameObject> spartprefab;  ///< spark effect template
    Ref<sling::Transform> sparkpos;
    Ref<sling::AudioSource> myad;
    std::shared_ptr<sling::AudioClip> walltrigsound;
    Ref<sling::GameObject> boost1, boost2;
    Ref<sling::GameObject> sling;
    Ref<sling::GameObject> smokewheel1, smokewheel2, smokewheel3, smokewheel4;
    static inline sling::StaticValue<bool> airtrig{false};
    bool t = false;  ///< entered a tutorial air zone: the after-shot choice is skipped
    int shotcounts = 0;
    MyDelegate ApplyforceDelegate;
    int failcount = 0;
    Ref<sling::GameObject> skippanel;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(sling::Collider& other) override;

    /// Bound in a scene: throws the car.
    void meapllyforce();
    void ApplyForce();
    /// 8 s after the throw: offers what comes next.
    void PrepareForNextShoot();
    void RotateWheels();
    void CancelFailCall();

    static void Reflect(sling::TypeBuilder<CarLogic>& t);

private:
    sling::Coroutine airtwait();
    sling::Coroutine bostoff();
    sling::Rigidbody* Body() const;
};
