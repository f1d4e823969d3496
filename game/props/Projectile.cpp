#include "game/props/Projectile.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "game/props/ApplyDamage.h"

using namespace sling;

namespace {
constexpr float kDamageRadius = 2.0f;
}

void Projectile::Start() {
    rb = GetComponent<Rigidbody>();
}

void Projectile::FixedUpdate() {
    // Contacts are reported after the step's solve, when a projectile that struck something has
    // already lost its speed to it; the damage is the speed it struck with.
    if (Rigidbody* body = rb.Get()) speed_ = body->velocity().magnitude();
}

void Projectile::OnCollisionEnter(Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("breakable")) return;
    Log::Info("HIt");
    ApplyDamage* target = collision.gameObject->GetComponentInParent<ApplyDamage>();
    if (!target || collision.contacts.empty()) return;
    target->ApplyADamage(speed_, collision.contacts.front().point, kDamageRadius);
}
