// The anim module's entry points: type registration (once per process) and its subsystem.
#pragma once

namespace sling {

class Runtime;

void RegisterAnimTypes();
void InstallAnim(Runtime& rt);
void UninstallAnim(Runtime& rt);

}  // namespace sling
