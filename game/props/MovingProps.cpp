/*
 * Moves props through their transforms, apart from carmovesc, whose ApplyForce pushes its
 * Rigidbody and whose wheels follow the speed that body has. carmovement steps a fixed distance a
 * frame, while both spinners scale their turn by the frame time. carmovement and Rotate record
 * their starting state in Start, which their Update then relies on.
 */
#include "game/props/MovingProps.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

using namespace sling;

// ---- Traffic car ------------------------------------------------------------------------------------

void carmovement::Start() {
    curentposition = transform()->localPosition();
}

void carmovement::Update() {
    Transform* t = transform();
    Vector3 local = t->localPosition();
    // Exact comparisons of x, though the car moves along z (see the class comment).
    if (local.x == curentposition.x - static_cast<float>(pos)) m1 = false;
    // With `pos` 0 both tests hold, and coming second is what lets this one leave m1 true.
    if (local.x == curentposition.x + static_cast<float>(pos)) m1 = true;
    local.z += m1 ? 0.2f : -0.2f;
    t->SetLocalPosition(local);
}

void carmovement::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("ball")) return;
    Vector3 heading = transform()->localEulerAngles();
    // The sign follows the direction being left, so this must run before m1 flips. Two meetings in
    // a row turn by -180 and +180 and cancel out.
    heading.y += m1 ? -180.0f : 180.0f;
    transform()->SetLocalEulerAngles(heading);
    m1 = !m1;
}

// ---- Prop car ---------------------------------------------------------------------------------------

void carmovesc::Update() {
    auto* body = GetComponent<Rigidbody>();
    const float roll = body ? -body->velocity().magnitude() : 0.0f;
    for (const Ref<Transform>* wheel : {&wheelFL, &wheelFR, &wheelRR, &wheelRL})
        if (Transform* w = wheel->Get()) w->Rotate(Vector3(roll, 0.0f, 0.0f), Space::Self);
}

void carmovesc::ApplyForce() {
    if (auto* body = GetComponent<Rigidbody>())
        body->AddRelativeForce({0.0f, 0.0f, static_cast<float>(speed)});
}

// ---- Spinners ---------------------------------------------------------------------------------------

void Rotate::Start() {
    angle = transform()->eulerAngles();
}

void Rotate::Update() {
    // The angle adds up in the field and is written back whole, so a rotation set on the transform
    // elsewhere is overwritten at the next frame.
    angle.y += 100.0f * Time::deltaTime();
    transform()->SetEulerAngles(angle);
}

void RotateObjectC::Update() {
    const float dt = Time::deltaTime();
    transform()->Rotate(Vector3(rotateX * dt, rotateY * dt, rotateZ * dt), Space::Self);
}
