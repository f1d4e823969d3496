#include "game/menus/loadingscene.h"

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Image.h"
#include "game/ads/MediationManager.h"
#include "game/progress/Keys.h"

using namespace sling;

void loadingscene::Awake() {
    if (MediationManager::Instance) MediationManager::Instance->ShowTopBanner();
}

void loadingscene::Start() {
    if (versionNum) versionNum->text = Platform::version();
    // The loading object's own sound: 0 off, 1 on; any other value, or none, as the scene set it.
    if (Prefs::HasKey(Keys::backMusic)) {
        const int backMusic = Prefs::GetInt(Keys::backMusic, -1);
        if (AudioSource* source = GetComponent<AudioSource>(); source && (backMusic == 0 || backMusic == 1))
            source->SetEnabled(backMusic == 1);
    }
    StartCoroutine(LoadAsyncScene());
}

Coroutine loadingscene::LoadAsyncScene() {
    // A name outside the build list is said by the scene manager; there is nothing to wait for.
    std::shared_ptr<AsyncOperation> operation = SceneManager::LoadSceneAsync(levelName);
    if (!operation) co_return;
    Image* bar = loadingBarFiller ? loadingBarFiller->GetComponent<Image>() : nullptr;
    while (true) {
        if (operation->isDone()) {
            if (loadobj) loadobj->SetActive(false);
            co_return;
        }
        if (bar) {
            bar->SetFillAmount(bar->fillAmount() + operation->progress() * Time::deltaTime());
            if (bar->fillAmount() > 0.8f) bar->SetFillAmount(1.0f);
        }
        co_await NextFrame{};
    }
}
