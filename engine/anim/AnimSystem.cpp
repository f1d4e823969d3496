/*
 * Keeps one process-wide list of object ids in joining order and advances those components once a
 * frame. Ids are resolved at the moment of use, so a component destroyed during a pass is skipped.
 */
#include "engine/anim/AnimSystem.h"

#include <algorithm>

#include "engine/core/Dispatch.h"

namespace sling {
namespace {

std::vector<ObjectId>& JoinedList() {
    static std::vector<ObjectId> list;
    return list;
}

}  // namespace

AnimatedBehaviour::~AnimatedBehaviour() {
    LeaveAnimation();
}

void AnimatedBehaviour::JoinAnimation() {
    auto& list = JoinedList();
    // Joining twice keeps the first place, so nothing advances twice in a frame.
    if (std::find(list.begin(), list.end(), objectId()) == list.end()) list.push_back(objectId());
}

void AnimatedBehaviour::LeaveAnimation() {
    std::erase(JoinedList(), objectId());
}

const std::vector<ObjectId>& AnimSystem::Joined() {
    return JoinedList();
}

void AnimSystem::OnAnimate(float dt) {
    // A copy: animation events and activation curves switch components on and off mid-pass.
    const std::vector<ObjectId> pass = JoinedList();
    for (ObjectId id : pass) {
        auto* a = static_cast<AnimatedBehaviour*>(Object::Resolve(id));
        // The copied list can still name components that left during this pass.
        if (!a || !a->isActiveAndEnabled()) continue;
        Dispatch(a, "Animate", [&] { a->Animate(dt); });
    }
}

}  // namespace sling
