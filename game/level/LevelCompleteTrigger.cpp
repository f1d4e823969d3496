#include "game/level/LevelCompleteTrigger.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/GameManager.h"
#include "game/level/touchcontroler.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"
#include "game/vehicle/IncreaseDrag.h"

using namespace sling;

int LevelCompleteTrigger::AirTimeCoins(float airtime) {
    return Mathf::RoundToInt(airtime);
}

void LevelCompleteTrigger::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    GameManager* gm = GameManager::instance.Get();
    if (!gm || gm->failbool) return;

    Time::SetTimeScale(1.0f);
    gm->missionAccomplished = true;
    if (particlewin) particlewin->SetActive(true);

    float airtime = touchcontroler::instance ? touchcontroler::instance->airtime : 0.0f;
    std::string balanceKey = Keys::TotalScore(Prefs::GetInt(Keys::selectedCar));
    Prefs::AddInt(balanceKey, AirTimeCoins(airtime));
    if (gm->scoretextt) gm->scoretextt->text = std::to_string(Prefs::GetInt(balanceKey));

    // The car coasts to a stop: no drag now, then drag growing by 1.5 a second, and a heavy body.
    GameObject* car = other.gameObject();
    auto* body = car->GetComponent<Rigidbody>();
    if (body) body->drag = 0.0f;
    if (auto* drag = car->GetComponent<IncreaseDrag>()) {
        drag->DragON = true;
        drag->value = 1.5f;
    }
    if (body) body->mass = 1000.0f;

    // The car falls silent; a source the car never made (its clip was not set) is skipped.
    if (gm->currentCar)
        if (auto* vehicle = gm->currentCar->GetComponent<C_CarController>())
            for (auto* source : {&vehicle->engineSource, &vehicle->windClipSource, &vehicle->skidSource,
                                 &vehicle->nosClipSource})
                if (*source) (*source)->gameObject()->SetActive(false);

    gm->LevelCompleted();
}
