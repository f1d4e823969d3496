// The input module's entry points: type registration (once per process) and its subsystem.
#pragma once

namespace sling {

class Runtime;

void RegisterInputTypes();
void InstallInput(Runtime& rt);
void UninstallInput(Runtime& rt);

}  // namespace sling
