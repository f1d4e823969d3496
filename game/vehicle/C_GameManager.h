// The vehicle template's own game manager, as far as the game needs it: its start and finish
// notifications (the chase camera listens to them), the completion flag and the frame-rate request
// it makes when it is created. The gameplay scene carries none, so the camera stays in chase view.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Statics.h"

/// A static notification with listeners added and removed by owner (the original's static events).
class GameEvent {
public:
    GameEvent();
    void Add(const void* owner, std::function<void()> listener) {
        listeners_.emplace_back(owner, std::move(listener));
    }
    void Remove(const void* owner);
    void Invoke() const;
    size_t listenerCount() const { return listeners_.size(); }

private:
    std::vector<std::pair<const void*, std::function<void()>>> listeners_;
};

class C_GameManager : public sling::ScriptBehaviour {
    SLING_TYPE(C_GameManager, sling::ScriptBehaviour)
public:
    static inline GameEvent OnGameStarted;
    static inline GameEvent OnGameFinished;
    static inline GameEvent OnPlayerLaunched;  ///< never raised

    /// The first one in the loaded scenes, found on first use.
    static C_GameManager* Instance();

    bool gameCompleted = false;

    void Awake() override;
    /// Its panel's start button.
    void StartGame();
    /// The end of its own run, after its read-out.
    void FinishGame();

    static void Reflect(sling::TypeBuilder<C_GameManager>& t);

private:
    static inline sling::StaticRef<C_GameManager> instance;
};
