/*
 * Keeps listeners by owner and calls them when a run starts or finishes, with the manager looked
 * up on demand.
 */
#include "game/vehicle/C_GameManager.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/vehicle/C_Settings.h"

using namespace sling;

GameEvent::GameEvent() {
    RegisterStatic([this] { listeners_.clear(); });
}

void GameEvent::Remove(const void* owner) {
    std::erase_if(listeners_, [owner](const auto& l) { return l.first == owner; });
}

void GameEvent::Invoke() const {
    auto copy = listeners_;  // a listener may unsubscribe while it runs
    // A listener removed during this loop is still called this time; one added waits for the next
    // Invoke.
    for (auto& l : copy) l.second();
}

C_GameManager* C_GameManager::Instance() {
    // An empty reference triggers a new search, so callers must handle null.
    if (!instance) instance = FindObjectOfType<C_GameManager>();
    return instance.Get();
}

void C_GameManager::Awake() {
    if (const C_Settings* settings = C_Settings::Instance())
        Time::SetTargetFrameRate(settings->targetFrameRate);
}

void C_GameManager::StartGame() {
    OnGameStarted.Invoke();
}

void C_GameManager::FinishGame() {
    // Set first, so listeners already see the game as completed.
    gameCompleted = true;
    OnGameFinished.Invoke();
}

void C_GameManager::Reflect(TypeBuilder<C_GameManager>& t) {
    t.Field<&C_GameManager::gameCompleted>();
    t.Method("StartGame", &C_GameManager::StartGame).Method("FinishGame", &C_GameManager::FinishGame);
}
