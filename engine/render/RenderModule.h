// The render module's entry points: type registration (once per process) and its subsystem.
#pragma once

namespace sling {

class Runtime;

void RegisterRenderTypes();
void InstallRender(Runtime& rt);
void UninstallRender(Runtime& rt);

}  // namespace sling
