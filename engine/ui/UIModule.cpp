#include "engine/ui/UIModule.h"

#include "engine/core/Runtime.h"

namespace sling {

void RegisterUITypes() {}
void InstallUI(Runtime&) {}
void UninstallUI(Runtime&) {}

}  // namespace sling
