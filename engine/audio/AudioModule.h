// The audio module's entry points: type registration (once per process) and its subsystem.
#pragma once

namespace sling {

class Runtime;

void RegisterAudioTypes();
void InstallAudio(Runtime& rt);
void UninstallAudio(Runtime& rt);

}  // namespace sling
