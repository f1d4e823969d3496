#include "engine/render/RenderModule.h"

#include "engine/core/Runtime.h"

namespace sling {

void RegisterRenderTypes() {}
void InstallRender(Runtime&) {}
void UninstallRender(Runtime&) {}

}  // namespace sling
