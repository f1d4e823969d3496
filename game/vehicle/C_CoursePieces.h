// Three small components of the course that work with the car's crash: an obstacle that scores once
// and sits on the obstacle layer, the pieces of a breakable prop that stand still until something
// other than another piece strikes them, and a finish volume that tells the template's game manager.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

/// An obstacle: the first car to hit it scores its points.
class C_Obstable : public sling::ScriptBehaviour {
    SLING_TYPE(C_Obstable, sling::ScriptBehaviour)
public:
    std::string obstacleName = "Obstacle";  ///< a display name; nothing reads it
    int points = 10;                        ///< added to the car's crashScore the first time it is hit
    bool isCrashed = false;                 ///< it has been scored
    bool isSleeping = false;                ///< its body is put to sleep when it is created

    void Awake() override;
    void Start() override;

    static void Reflect(sling::TypeBuilder<C_Obstable>& t);

private:
    void CheckLayers();
};

/// One piece of a breakable prop, authored kinematic: it falls once something that is not a piece
/// strikes it, so a prop stands until the car hits it and then comes apart piece by piece.
class C_Fragments : public sling::ScriptBehaviour {
    SLING_TYPE(C_Fragments, sling::ScriptBehaviour)
public:
    /// A contact slower than this (units/s) releases nothing.
    static constexpr float kReleaseSpeed = 0.05f;

    sling::Ref<sling::Rigidbody> rigid;  ///< found when created
    bool broken = false;                 ///< nothing sets it

    void Awake() override;
    void OnCollisionEnter(sling::Collision& collision) override;

    static void Reflect(sling::TypeBuilder<C_Fragments>& t);
};

/// A finish volume: a car entering it completes the template's own game, if the scene has its manager.
class C_Finisher : public sling::ScriptBehaviour {
    SLING_TYPE(C_Finisher, sling::ScriptBehaviour)
public:
    void OnTriggerEnter(sling::Collider& other) override;
};
