#include "engine/physics/PhysicsModule.h"

#include "engine/core/Runtime.h"

namespace sling {

void RegisterPhysicsTypes() {}
void InstallPhysics(Runtime&) {}
void UninstallPhysics(Runtime&) {}

}  // namespace sling
