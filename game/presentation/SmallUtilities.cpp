#include "game/presentation/SmallUtilities.h"

#include <cmath>

#include "engine/core/NumberText.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

using namespace sling;

void FPS60::Awake() {
    if (Platform::isMobilePlatform()) Time::SetTargetFrameRate(200);
}

void fpsdebug::Update() {
    deltaTime += (Time::deltaTime() - deltaTime) * 0.1f;
    if (fpsText) fpsText->text = Text(deltaTime);
}

std::string fpsdebug::Text(float smoothedSeconds) {
    // The smoothing comes up to a steady frame time from below and, in float arithmetic, stops a few
    // units in the last place short of it: 1 / 0.02 then reads 50.00001. Rounding away that noise
    // (under a thousandth of a frame a second) lets a steady 50 read 50 instead of 51.
    const double fps = 1.0 / static_cast<double>(smoothedSeconds);
    return NumberText::Shortest(static_cast<float>(std::ceil(fps - 1e-3)));
}

void fade::Update() {
    if (!th) return;
    th->SetFillAmount(th->fillAmount() - 0.1f);
    if (th->fillAmount() == 0.0f) gameObject()->SetActive(false);
}

void dummy::Start() {
    Invoke("s", 10.0f);
}

void dummy::s() {
    SceneManager::LoadScene("mainscene");
}

void mys::outeron() {
    if (outr) outr->SetActive(true);
}

void mys::outeroff() {
    if (outr) outr->SetActive(false);
}

void UIController::Qq() {
    if (blackout) blackout->SetActive(true);
    if (buttonBlackout) buttonBlackout->SetActive(true);
}
