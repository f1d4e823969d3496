/*
 * Registers the audio component types and the clip loader, and owns the one AudioSystem in a
 * function-local static. When headless, or when no device opens, the system is still installed, so
 * playback positions keep moving in silence.
 */
#include "engine/audio/AudioModule.h"

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace sling {
namespace {

std::unique_ptr<AudioSystem>& Installed() {
    static std::unique_ptr<AudioSystem> system;
    return system;
}

}  // namespace

void RegisterAudioTypes() {
    RegisterType<AudioSource>();
    RegisterType<AudioListener>();
    Assets::RegisterLoader("clip", &AudioClip::LoadAsset);
}

void InstallAudio(Runtime& rt) {
    UninstallAudio(rt);
    std::unique_ptr<AudioDevice> device;
    if (!rt.options().headless) {
        std::string error;
        device = AudioDevice::OpenDefault(error);
        if (!device) Log::Warningf("audio: {}; the game runs without sound", error);
    }
    Installed() = std::make_unique<AudioSystem>(std::move(device));
    rt.AddSubsystem(Installed().get());
}

void UninstallAudio(Runtime& rt) {
    if (!Installed()) return;
    // The runtime was given a raw pointer, so it must let go of the system before the reset
    // destroys it.
    rt.RemoveSubsystem(Installed().get());
    Installed().reset();
}

}  // namespace sling
