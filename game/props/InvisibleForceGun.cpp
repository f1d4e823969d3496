/*
 * Casts a ray from the camera through the pointer on each physics step while the button is held,
 * and pushes the rigidbody it meets. The push runs from this object's position towards the body's,
 * not along the ray, and acts at the hit point, so an off-centre hit can also spin the body.
 */
#include "game/props/InvisibleForceGun.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using namespace sling;

void InvisibleForceGun::Awake() {
    cam = GetComponent<Camera>();
}

void InvisibleForceGun::FixedUpdate() {
    if (!Input::GetButton("Fire1")) return;
    Camera* c = cam.Get();
    if (!c) return;
    const Vector2 pointer = Input::mousePixelPosition();
    RaycastHit hit;
    if (!Physics::Raycast(c->ScreenPointToRay({pointer.x, pointer.y, 0.0f}), hit, kRange)) return;
    if (!hit.rigidbody) return;
    const Vector3 away = (hit.rigidbody->transform()->position() - transform()->position()).normalized();
    hit.rigidbody->AddForceAtPosition(away * forceMultiplier, hit.point);
}
