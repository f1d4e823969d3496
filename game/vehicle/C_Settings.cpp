#include "game/vehicle/C_Settings.h"

#include "engine/core/Resources.h"
#include "game/vehicle/C_CarController.h"
#include "game/vehicle/C_TemplatePieces.h"

using namespace sling;

C_Settings* C_Settings::Instance() {
    if (!instance) instance = Resources::Load<C_Settings>("ScriptableObjects/C_Settings");
    return instance.Get();
}

void C_Settings::Reflect(TypeBuilder<C_Settings>& t) {
    t.Field("isMobileController", &C_Settings::isMobileController)
        .Field("targetFrameRate", &C_Settings::targetFrameRate)
        .Field("SkidmarksManager", &C_Settings::SkidmarksManager)
        .Field("collisionParticles", &C_Settings::collisionParticles)
        .Field("speedingParticles", &C_Settings::speedingParticles)
        .Field("wheelParticles", &C_Settings::wheelParticles)
        .Field("boostParticles", &C_Settings::boostParticles)
        .Field("engineClip", &C_Settings::engineClip)
        .Field("engineStartClip", &C_Settings::engineStartClip)
        .Field("boostClip", &C_Settings::boostClip)
        .Field("wheelSkidClip", &C_Settings::wheelSkidClip)
        .Field("windClip", &C_Settings::windClip)
        .Field("crashClip", &C_Settings::crashClip)
        .Field("purchaseClip", &C_Settings::purchaseClip)
        .Field("countingPointsAudioClip", &C_Settings::countingPointsAudioClip)
        .Field("labelSlideAudioClip", &C_Settings::labelSlideAudioClip)
        .Field("playerTag", &C_Settings::playerTag)
        .Field("playerLayer", &C_Settings::playerLayer)
        .Field("obstacleLayer", &C_Settings::obstacleLayer)
        .Field("wheelColliderLayer", &C_Settings::wheelColliderLayer);
}

C_PlayerVehicles* C_PlayerVehicles::Instance() {
    if (!instance) instance = Resources::Load<C_PlayerVehicles>("ScriptableObjects/C_PlayerVehicles");
    return instance.Get();
}

void C_PlayerVehicles::Vehicles::Reflect(TypeBuilder<Vehicles>& t) {
    t.Field("carController", &Vehicles::carController).Field("price", &Vehicles::price);
}

void C_PlayerVehicles::Reflect(TypeBuilder<C_PlayerVehicles>& t) {
    t.Field("vehicles", &C_PlayerVehicles::vehicles);
}
