/*
 * Brings the engine's modules up on a runtime in a fixed order and takes them down in exactly the
 * reverse, so each subsystem goes before the ones installed ahead of it.
 */
#include "engine/Engine.h"

#include "engine/ads/AdsService.h"
#include "engine/anim/AnimModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/CoreModule.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UIModule.h"

namespace sling {

void StartEngine(Runtime& rt) {
    // A function-local static is initialised once, so a second runtime skips registration and only
    // has its subsystems installed.
    static bool registered = [] {
        RegisterCoreTypes();
        RegisterInputTypes();
        RegisterPhysicsTypes();
        RegisterRenderTypes();
        RegisterUITypes();
        RegisterAudioTypes();
        RegisterAnimTypes();
        return true;
    }();
    (void)registered;
    InstallInput(rt);
    InstallPhysics(rt);
    InstallRender(rt);
    InstallUI(rt);
    InstallAudio(rt);
    InstallAnim(rt);
    ads::InstallAds(rt);
}

void StopEngine(Runtime& rt) {
    ads::UninstallAds(rt);
    UninstallAnim(rt);
    UninstallAudio(rt);
    UninstallUI(rt);
    UninstallRender(rt);
    UninstallPhysics(rt);
    UninstallInput(rt);
}

}  // namespace sling
