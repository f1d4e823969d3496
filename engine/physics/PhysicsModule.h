// The physics module's entry points: type registration (once per process) and its subsystem.
#pragma once

namespace sling {

class Runtime;

void RegisterPhysicsTypes();
void InstallPhysics(Runtime& rt);
void UninstallPhysics(Runtime& rt);

}  // namespace sling
