/*
 * Finds the Destructible beside it at start and forwards each hit to it, dropping hits while there
 * is none.
 */
#include "game/props/ApplyDamage.h"

#include "engine/core/GameObject.h"

using namespace sling;

void ApplyDamage::Start() {
    rigid = GetComponent<Destructible>();
}

void ApplyDamage::ApplyADamage(float damageVlue, Vector3 point, float damageRadius) {
    if (Destructible* d = rigid.Get()) d->ApplyDamage(damageVlue, point, damageRadius);
}
