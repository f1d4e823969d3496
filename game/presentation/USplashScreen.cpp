/*
 * Walks through the splash entries while the next scene loads. Start begins the load, hides the
 * panels and launches SplashCorrutine, which works from `current` onwards. A press advances
 * `current` and restarts that coroutine, so the index is the state both share. Skip ends the
 * sequence: SkipIE fades to black, then releases the load through `async`.
 */
#include "game/presentation/USplashScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/ads/Analytics.h"
#include "game/progress/Keys.h"

using namespace sling;

USplash* USS::Splash() const {
    // Null covers both an unset panel and a panel without the component; callers treat the two
    // alike.
    GameObject* panel = SplashUI.Get();
    return panel ? panel->GetComponent<USplash>() : nullptr;
}

void USplashScreen::Start() {
    Prefs::SetInt(Keys::LevelSel, 0);
    Prefs::SetInt(Keys::MS, 0);
    Prefs::SetInt(Keys::GS, 0);
    Analytics::CheckLoggerDependencies();
    LevelProgress();
    // The first tick comes after one second, then one each second until CountSkip cancels them.
    if (!SkipWhenLoadLevel) InvokeRepeating("CountSkip", 1.0f, 1.0f);
    // All panels go dark before the coroutine starts, since it switches on only the one it is
    // showing.
    for (const USS& entry : m_SplashScreens)
        if (GameObject* panel = entry.SplashUI.Get()) panel->SetActive(false);
    InstanceBrands();
    StartCoroutine(SplashCorrutine());
    if (SkipUI && SkipUI->activeSelf()) SkipUI->SetActive(false);
}

void USplashScreen::Update() {
    SkipClick();
}

void USplashScreen::LevelProgress() {
    async = SceneManager::LoadSceneAsync(NextLevel);
    // Without this the new scene would take over as soon as it had loaded, in the middle of the
    // splash.
    if (async)
        async->allowSceneActivation = false;
    else
        WarnMissingScene();
}

void USplashScreen::WarnMissingScene() const {
    Log::Warning("Please assign the scene '" + NextLevel + "' in the Build Settings.");
}

void USplashScreen::InstanceBrands() {
    for (const USMarca& brand : Brands) {
        // An unset template makes no copies, so the brands are passed over.
        GameObject* copy = BrandTemplate ? Instantiate(BrandTemplate.Get()) : nullptr;
        if (!copy) continue;
        if (Image* image = copy->GetComponent<Image>()) image->sprite = brand.Logo;
    }
}

Coroutine USplashScreen::SplashCorrutine() {
    for (int i = current; i < static_cast<int>(m_SplashScreens.size()); ++i) {
        // A copy, so the entry stays valid across the waits below even if the list changes.
        const USS entry = m_SplashScreens[static_cast<size_t>(i)];
        if (GameObject* panel = entry.SplashUI.Get()) panel->SetActive(true);
        USplash* splash = entry.Splash();
        // A panel without a USplash is timed like an Animation one. A Movie panel skips the m_time
        // wait and begins its fade at once.
        const bool animation = !splash || splash->m_Type == SplashType::Animation;
        if (animation) co_await WaitForSeconds(entry.m_time);
        if (USplash* shown = entry.Splash()) shown->Hide();
        co_await WaitForSeconds(entry.WaitForNext);
        // `current` follows i but stops at the last entry: with three entries it goes 0, 1, 2.
        // There the skip starts by itself only when ShowBrands is false; otherwise it has to be
        // called from elsewhere.
        if (!IsLast(i))
            ++current;
        else if (!ShowBrands)
            Skip();
    }
}

void USplashScreen::SkipClick() {
    bool pressed = Input::GetMouseButtonDown(0);
    for (int t = 0; t < Input::touchCount() && !pressed; ++t)
        pressed = Input::GetTouch(t).phase == TouchPhase::Began;
    // IsLast is also true for an empty list (0 >= -1), so the index below is always in range.
    if (!pressed || IsLast(current)) return;
    if (GameObject* panel = m_SplashScreens[static_cast<size_t>(current)].SplashUI.Get())
        panel->SetActive(false);
    ++current;
    // The old walk must stop first, or two would run side by side and both advance `current`. The
    // new one starts at the entry just chosen.
    StopAllCoroutines();
    StartCoroutine(SplashCorrutine());
}

void USplashScreen::CountSkip() {
    // From 2.0 the control appears on the second tick; from 2.5 it takes a third, at -0.5.
    TimeForSkip -= 1.0f;
    if (TimeForSkip > 0.0f) return;
    CancelInvoke("CountSkip");
    if (SkipUI) SkipUI->SetActive(true);
}

void USplashScreen::Skip() {
    StartCoroutine(SkipIE());
}

Coroutine USplashScreen::SkipIE() {
    // A fade that could never finish (no speed) is done at once rather than holding the scene back.
    if (Black && SkipFadeSpeed <= 0.0f) Black->color.a = 1.0f;
    // Time-based, so at speed 1 a clear image turns black in about a second at any frame rate.
    // With no Black set, the scene is let in without a fade.
    while (Black && Black->color.a < 1.0f) {
        Black->color.a += Time::deltaTime() * SkipFadeSpeed;
        co_await NextFrame{};
    }
    // Released only after the fade, so the switch happens behind full black. A load that never
    // started is reported again.
    if (async)
        async->allowSceneActivation = true;
    else
        WarnMissingScene();
}

void USplashScreen::Reflect(TypeBuilder<USplashScreen>& t) {
    t.Field<&USplashScreen::NextLevel>()
        .Field<&USplashScreen::m_SplashScreens>()
        .Field<&USplashScreen::Brands>()
        .Field<&USplashScreen::ShowBrands>()
        .Field<&USplashScreen::SkipWhenLoadLevel>()
        .Field<&USplashScreen::TimeForSkip>()
        .Field<&USplashScreen::SkipFadeSpeed>()
        .Field<&USplashScreen::BrandTemplate>()
        .Field<&USplashScreen::SkipUI>()
        .Field<&USplashScreen::Black>();
    // Start and CountSkip name "CountSkip" as text, so a rename has to change those strings too.
    t.Method("Skip", &USplashScreen::Skip)
        .Method("SkipClick", &USplashScreen::SkipClick)
        .Method("CountSkip", &USplashScreen::CountSkip)
        .Method("InstanceBrands", &USplashScreen::InstanceBrands)
        .Method("LevelProgress", &USplashScreen::LevelProgress)
        .Method("SplashCorrutine", &USplashScreen::SplashCorrutine)
        .Method("SkipIE", &USplashScreen::SkipIE);
}
