/*
 * Sets obstacle layers, frees the pieces of a breakable prop and reports a finish, all driven by
 * engine callbacks. An obstacle can put its body to sleep in Awake and takes its layer from the
 * settings in Start. A piece stays kinematic until a fast enough contact with something other than
 * a piece.
 */
#include "game/vehicle/C_CoursePieces.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "game/vehicle/C_CarController.h"
#include "game/vehicle/C_GameManager.h"
#include "game/vehicle/C_Settings.h"

using namespace sling;

void C_Obstable::Awake() {
    if (!isSleeping) return;
    if (auto* body = GetComponentInChildren<Rigidbody>()) body->Sleep();
}

void C_Obstable::Start() {
    CheckLayers();
}

void C_Obstable::CheckLayers() {
    const C_Settings* settings = C_Settings::Instance();
    // With no settings object or an empty layer name, the obstacle keeps its authored layers.
    if (!settings) return;
    if (settings->obstacleLayer.empty()) {
        Log::Error(
            "Obstacle Layer is missing in Settings. Go to Wreckline --> Edit Settings, and set the layer of "
            "Obstacle.");
        return;
    }
    auto everything = gameObject()->GetComponentsInChildren<Transform>(true);
    int layer = LayerMask::NameToLayer(settings->obstacleLayer);
    // An unknown name gives a negative index, which cannot be assigned, so the parts fall back to
    // layer 0.
    if (layer < 0) {
        Log::Error(
            "Obstacle Layer selected in Settings doesn't exist on your Tags & Layers. Go to Edit --> Project "
            "Settings --> Tags & Layers, and create a new layer named ''" +
            settings->obstacleLayer + "''.");
        Log::Error(
            "From now on, ''Setting Tags and Layers'' disabled! You can enable this when you created this "
            "layer.");
        for (Transform* part : everything) part->gameObject()->layer = 0;
        return;
    }
    for (Transform* part : everything) part->gameObject()->layer = layer;
}

void C_Obstable::Reflect(TypeBuilder<C_Obstable>& t) {
    t.Field<&C_Obstable::obstacleName>()
        .Field<&C_Obstable::points>()
        .Field<&C_Obstable::isCrashed>()
        .Field<&C_Obstable::isSleeping>();
}

void C_Fragments::Awake() {
    rigid = GetComponent<Rigidbody>();
    if (rigid) rigid->Sleep();
}

void C_Fragments::OnCollisionEnter(Collision& collision) {
    // The test is strict: 0.04 units/s is ignored, while exactly 0.05 goes on to the layer check.
    if (collision.relativeVelocity.magnitude() < kReleaseSpeed) return;
    // Pieces hitting each other do not release one another.
    if (collision.gameObject && collision.gameObject->layer == LayerMask::NameToLayer("Fragment")) return;
    if (rigid) rigid->SetIsKinematic(false);
}

void C_Fragments::Reflect(TypeBuilder<C_Fragments>& t) {
    t.Field<&C_Fragments::rigid>().Field<&C_Fragments::broken>();
}

void C_Finisher::OnTriggerEnter(Collider& other) {
    // Searching the parents lets a collider on a child of the car count too.
    if (!other.GetComponentInParent<C_CarController>()) return;
    if (C_GameManager* manager = C_GameManager::Instance()) manager->gameCompleted = true;
}
