// The core module's entry points: type registration (once per process) and its subsystem.
#pragma once

namespace sling {

class Runtime;

void RegisterCoreTypes();
void InstallCore(Runtime& rt);
void UninstallCore(Runtime& rt);

}  // namespace sling
