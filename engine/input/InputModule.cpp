#include "engine/input/InputModule.h"

#include "engine/core/Runtime.h"

namespace sling {

void RegisterInputTypes() {}
void InstallInput(Runtime&) {}
void UninstallInput(Runtime&) {}

}  // namespace sling
