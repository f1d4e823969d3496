#include "game/level/SlingShooter.h"

#include "engine/core/Prefs.h"
#include "game/level/GameManager.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"

using namespace sling;

void SlingShooter::Start() {
    car = GameManager::instance->currentCar;
    instacnce = this;
    l1 = go1->GetComponent<LineRenderer>();
    l2 = go2->GetComponent<LineRenderer>();
    bool treeScenery = Prefs::GetInt(Keys::CurrentLevel) >= 20;
    trees->SetActive(treeScenery);
    stands->SetActive(!treeScenery);
}

void SlingShooter::Update() {
    if (!car) {
        car = GameManager::instance->currentCar;
        return;
    }
    if (!car->activeInHierarchy()) return;
    C_CarController& vehicle = *car->GetComponent<C_CarController>();
    // The release wait sets notShooted again 5 s after the launch; a car that has been launched
    // (isapply) keeps its bands off all the same, or they would stretch from the posts to it in flight.
    bool launched = !vehicle.notShooted || vehicle.isapply;
    l1->SetEnabled(!launched);
    l2->SetEnabled(!launched);
    if (launched) return;

    Transform& holder = *car->transform()->GetChild(0);
    LineRenderer* bands[] = {l1.Get(), l2.Get()};
    GameObject* posts[] = {go1.Get(), go2.Get()};
    for (int i = 0; i < 2; ++i) {
        LineRenderer& band = *bands[i];
        band.useWorldSpace = true;
        band.startWidth = band.endWidth = 0.2f;
        band.SetPositions({posts[i]->transform()->position(), holder.GetChild(i)->position()});
    }
}

void SlingShooter::Reflect(TypeBuilder<SlingShooter>& t) {
    t.Field<&SlingShooter::go1>()
        .Field<&SlingShooter::go2>()
        .Field<&SlingShooter::l1>()
        .Field<&SlingShooter::l2>()
        .Field<&SlingShooter::trees>()
        .Field<&SlingShooter::stands>()
        .Field<&SlingShooter::car>();
}
