#include "engine/anim/AnimModule.h"

#include "engine/core/Runtime.h"

namespace sling {

void RegisterAnimTypes() {}
void InstallAnim(Runtime&) {}
void UninstallAnim(Runtime&) {}

}  // namespace sling
