#include "engine/core/CoreModule.h"

#include "engine/core/Runtime.h"

namespace sling {

void RegisterCoreTypes() {}
void InstallCore(Runtime&) {}
void UninstallCore(Runtime&) {}

}  // namespace sling
