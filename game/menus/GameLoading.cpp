/*
 * Loads scene 1 through two coroutines: LoadNextScene starts LoadSceneAsync and waits until that
 * one clears loading_.
 */
#include "game/menus/GameLoading.h"

using namespace sling;

void GameLoading::Start() {
    StartCoroutine(LoadNextScene());
}

Coroutine GameLoading::LoadNextScene() {
    // Must come before the loader starts: with a null load_ the loader clears the flag without
    // waiting, and setting it afterwards would leave the wait below without an end.
    loading_ = true;
    StartCoroutine(LoadSceneAsync());
    co_await WaitUntil([this] { return !loading_; });
    co_await NextFrame{};
}

Coroutine GameLoading::LoadSceneAsync() {
    load_ = SceneManager::LoadSceneAsync(1);
    while (load_ && !load_->isDone()) co_await NextFrame{};
    loading_ = false;
}
