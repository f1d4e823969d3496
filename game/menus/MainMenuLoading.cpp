/*
 * Plays the intro: a bar fills over time, then the menu panel is switched on, the time-reward
 * canvas is requested and the intro's own object is switched off.
 */
#include "game/menus/MainMenuLoading.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "game/progress/Keys.h"
#include "game/rewards/TimeReward.h"

using namespace sling;

namespace {
void ShowTimeRewardCanvas() {
    if (TimeReward* reward = TimeReward::instance.Get()) reward->ShowTimeRewardCanvas();
}
}  // namespace

void MainMenuLoading::Start() {
    if (loadingImage) loadingImage->SetFillAmount(0.0f);
    if (vrsnNm) vrsnNm->text = Platform::version();
    Prefs::SetInt(Keys::PrivacyPolicy, 1);
}

void MainMenuLoading::Update() {
    if (loadingImage) {
        // Scaling by deltaTime makes the duration independent of the frame rate: a loadingSpeed of
        // 0.25 fills the bar in about 4 seconds. It must be above zero, or the menu is never
        // reached.
        loadingImage->SetFillAmount(loadingImage->fillAmount() + loadingSpeed * Time::deltaTime());
        if (loadingImage->fillAmount() < 1.0f) return;
    } else {
        // Without its bar the intro has nothing to show: the menu comes up at once.
        Log::Info("MainMenuLoading on " + gameObject()->name +
                  ": loadingImage is not set; the menu shows at once");
    }
    if (mainMenuPan) mainMenuPan->SetActive(true);
    ShowTimeRewardCanvas();
    gameObject()->SetActive(false);
}

void MainMenuLoading::OnDisable() {
    ShowTimeRewardCanvas();
}
