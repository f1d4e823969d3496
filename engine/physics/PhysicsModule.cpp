/*
 * Keeps one physics world for the whole process and plugs it into a runtime as a subsystem. The
 * world is owned here and the runtime gets only a raw pointer, so it is removed from the runtime
 * before it is destroyed. Type registration stands apart and touches no world.
 */
#include "engine/physics/PhysicsModule.h"

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Destructible.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace sling {

namespace {
std::unique_ptr<PhysicsWorld> g_installed;
}

void RegisterPhysicsTypes() {
    RegisterType<Rigidbody>();
    RegisterType<Collider>();
    RegisterType<BoxCollider>();
    RegisterType<SphereCollider>();
    RegisterType<CapsuleCollider>();
    RegisterType<MeshCollider>();
    RegisterType<WheelCollider>();
    RegisterType<Joint>();
    RegisterType<ConfigurableJoint>();
    RegisterType<FixedJoint>();
    RegisterType<CharacterController>();
    RegisterType<Destructible>();
}

void InstallPhysics(Runtime& rt) {
    // An earlier world is removed from `rt` first, so callers must pass the runtime it was added
    // to.
    if (g_installed) UninstallPhysics(rt);
    g_installed = std::make_unique<PhysicsWorld>();
    rt.AddSubsystem(g_installed.get());
}

void UninstallPhysics(Runtime& rt) {
    if (!g_installed) return;
    rt.RemoveSubsystem(g_installed.get());
    g_installed.reset();
}

}  // namespace sling
