// The entry's hand-over: when it first becomes active it loads build index 1 (the main menu) in the
// background and waits, frame by frame, until the load reports done.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

class GameLoading : public sling::ScriptBehaviour {
    SLING_TYPE(GameLoading, sling::ScriptBehaviour)
public:
    void Start() override;

    /// LoadSceneAsync, then one more frame.
    sling::Coroutine LoadNextScene();
    /// Starts the background load of build index 1 and waits until it is done.
    sling::Coroutine LoadSceneAsync();

    static void Reflect(sling::TypeBuilder<GameLoading>& t) {
        t.Method("LoadNextScene", &GameLoading::LoadNextScene)
            .Method("LoadSceneAsync", &GameLoading::LoadSceneAsync);
    }

    /// The load of build index 1, once asked (null when it could not be asked: the line is logged).
    const std::shared_ptr<sling::AsyncOperation>& load() const { return load_; }

private:
    std::shared_ptr<sling::AsyncOperation> load_;
    bool loading_ = false;
};
