/*
 * Loads two shared data assets on first use, keeps each in a static reference and registers their
 * fields for reflection. The loaders differ on failure: the settings are tried once, the vehicle
 * registry again on each call. Either can return null, so callers have to check.
 */
#include "game/vehicle/C_Settings.h"

#include "engine/core/Resources.h"
#include "game/vehicle/C_CarController.h"
#include "game/vehicle/C_TemplatePieces.h"

using namespace sling;

namespace {
/// The settings asset could not be loaded: its one line is written, and it is not tried again.
StaticValue<bool> settingsMissing{false};
}  // namespace

C_Settings* C_Settings::Instance() {
    // Both conditions matter: the reference skips the load after a success, the flag after a
    // failure. Callers that ask every frame, as the input manager does, then get null without
    // another load.
    if (!instance && !settingsMissing) {
        instance = Resources::Load<C_Settings>("ScriptableObjects/C_Settings");
        if (!instance) settingsMissing = true;
    }
    return instance.Get();
}

void C_Settings::Reflect(TypeBuilder<C_Settings>& t) {
    t.Field<&C_Settings::isMobileController>()
        .Field<&C_Settings::targetFrameRate>()
        .Field<&C_Settings::SkidmarksManager>()
        .Field<&C_Settings::collisionParticles>()
        .Field<&C_Settings::speedingParticles>()
        .Field<&C_Settings::wheelParticles>()
        .Field<&C_Settings::boostParticles>()
        .Field<&C_Settings::engineClip>()
        .Field<&C_Settings::engineStartClip>()
        .Field<&C_Settings::boostClip>()
        .Field<&C_Settings::wheelSkidClip>()
        .Field<&C_Settings::windClip>()
        .Field<&C_Settings::crashClip>()
        .Field<&C_Settings::purchaseClip>()
        .Field<&C_Settings::countingPointsAudioClip>()
        .Field<&C_Settings::labelSlideAudioClip>()
        .Field<&C_Settings::playerTag>()
        .Field<&C_Settings::playerLayer>()
        .Field<&C_Settings::obstacleLayer>()
        .Field<&C_Settings::wheelColliderLayer>();
}

C_PlayerVehicles* C_PlayerVehicles::Instance() {
    // No flag remembers a failure here, so while the asset cannot be loaded every call repeats the
    // load.
    if (!instance) instance = Resources::Load<C_PlayerVehicles>("ScriptableObjects/C_PlayerVehicles");
    return instance.Get();
}

void C_PlayerVehicles::Vehicles::Reflect(TypeBuilder<Vehicles>& t) {
    t.Field<&Vehicles::carController>().Field<&Vehicles::price>();
}

void C_PlayerVehicles::Reflect(TypeBuilder<C_PlayerVehicles>& t) {
    t.Field<&C_PlayerVehicles::vehicles>();
}
