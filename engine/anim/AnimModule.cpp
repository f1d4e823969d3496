/*
 * Registers the animation components and the clip loader, and owns the single AnimSystem that a
 * runtime drives. The runtime is handed a plain pointer, so uninstalling must go through the
 * runtime it was installed in.
 */
#include "engine/anim/AnimModule.h"

#include <memory>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/CutscenePlayer.h"
#include "engine/core/Asset.h"
#include "engine/core/Runtime.h"

namespace sling {
namespace {

std::unique_ptr<AnimSystem>& Installed() {
    static std::unique_ptr<AnimSystem> system;
    return system;
}

}  // namespace

void RegisterAnimTypes() {
    RegisterType<Animator>();
    RegisterType<Animation>();
    RegisterType<CutscenePlayer>();
    Assets::RegisterLoader("anim", &AnimationClip::LoadAsset);
}

void InstallAnim(Runtime& rt) {
    // Installing again replaces the old system instead of adding a second.
    UninstallAnim(rt);
    Installed() = std::make_unique<AnimSystem>();
    rt.AddSubsystem(Installed().get());
}

void UninstallAnim(Runtime& rt) {
    if (!Installed()) return;
    rt.RemoveSubsystem(Installed().get());
    Installed().reset();
}

}  // namespace sling
