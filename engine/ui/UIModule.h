// The ui module's entry points: type registration (once per process) and its subsystem.
#pragma once

namespace sling {

class Runtime;

void RegisterUITypes();
void InstallUI(Runtime& rt);
void UninstallUI(Runtime& rt);

}  // namespace sling
