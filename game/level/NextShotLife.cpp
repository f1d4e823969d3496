/*
 * Runs the offer on two clocks that start together in OnEnable: a float that Update lowers and
 * shows, and a delayed call to Die that decides when the offer ends. Both are set to ten seconds,
 * so a change to one needs the same change to the other.
 */
#include "game/level/NextShotLife.h"

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "game/level/GameManager.h"
#include "game/level/LevelEvents.h"
#include "game/presentation/audio_Manager.h"

using namespace sling;

void NextShotLife::OnEnable() {
    timeRemaining = 10.0f;
    if (GameManager::instance) GameManager::instance->failbool = true;
    Time::SetTimeScale(1.0f);
    // The string matches the name registered in Reflect and the one CancelInvoke takes; rename all
    // three together.
    Invoke("Die", 10.0f);
}

void NextShotLife::Update() {
    // The last subtraction may land just below zero, after which the text stays as it is.
    if (timeRemaining <= 0.0f) return;
    timeRemaining -= Time::deltaTime();
    if (timer) timer->text = NumberText::F0(timeRemaining);
}

void NextShotLife::Die() {
    // A panel closed while the call was pending sends no fail event and opens no popup.
    if (!gameObject()->activeInHierarchy()) {
        Log::Info("skipped");
        return;
    }
    if (GameManager* gm = GameManager::instance.Get())
        LevelEvents::SendLegacyFail(gm->mode, gm->currentLevel);
    if (failPopup) failPopup->SetActive(true);
    if (audio_Manager::instance) audio_Manager::instance->FailSound();
    gameObject()->SetActive(false);
}

void NextShotLife::CancelLastInvokeCall() {
    Log::Info("last invoke cancelled");
    if (GameManager::instance) GameManager::instance->CancelFailCall();
    CancelInvoke("Die");
}

void NextShotLife::Reflect(TypeBuilder<NextShotLife>& t) {
    t.Field<&NextShotLife::failPopup>().Field<&NextShotLife::timer>().Field<&NextShotLife::timeRemaining>();
    t.Method("Die", &NextShotLife::Die).Method("CancelLastInvokeCall", &NextShotLife::CancelLastInvokeCall);
}
