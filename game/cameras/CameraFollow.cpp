/*
 * Places the rig once and then runs a loop through the static `Offset` flag: LateUpdate consumes
 * the flag and draws an offset, and ChangeOffset raises it again after its wait.
 */
#include "game/cameras/CameraFollow.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

using namespace sling;

void CameraFollow::SetCamPosition() {
    transform()->SetLocalPosition({0.0f, 6.0f, -20.0f});
    transform()->SetLocalEulerAngles({22.0f, 0.0f, 0.0f});
}

void CameraFollow::LateUpdate() {
    if (!Offset) return;
    // Lowered before the coroutine starts, so that one raise gives one draw and one wait; left up,
    // it would start another coroutine each frame.
    Offset = false;
    cameraOffset.x = Random::Range(-offsetXrange, offsetXrange);
    StartCoroutine(ChangeOffset());
}

Coroutine CameraFollow::ChangeOffset() {
    co_await WaitForSeconds(5.0f);
    Offset = true;
}

void CameraFollow::Reflect(TypeBuilder<CameraFollow>& t) {
    t.Field<&CameraFollow::cameraOffset>()
        .Field<&CameraFollow::offsetXrange>()
        .Field<&CameraFollow::nextShot>();
    t.Method("SetCamPosition", &CameraFollow::SetCamPosition)
        .Method("ChangeOffset", &CameraFollow::ChangeOffset);
}
