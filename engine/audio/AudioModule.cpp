#include "engine/audio/AudioModule.h"

#include "engine/core/Runtime.h"

namespace sling {

void RegisterAudioTypes() {}
void InstallAudio(Runtime&) {}
void UninstallAudio(Runtime&) {}

}  // namespace sling
