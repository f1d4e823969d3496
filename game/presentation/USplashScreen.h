// The splash: its panels one after the other while the next scene loads in the background, held back
// from switching; a tap moves on to the next panel; at the end (or from the skip control) the screen
// fades to black and the loaded scene is let in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/presentation/USplash.h"

/// A brand logo to show.
struct USMarca {
    SLING_RECORD(USMarca)
    std::string BrandAcreditation;
    std::shared_ptr<sling::Sprite> Logo;

    static void Reflect(sling::TypeBuilder<USMarca>& t) {
        t.Field<&USMarca::BrandAcreditation>().Field<&USMarca::Logo>();
    }
};

/// One splash entry: its panel, how long it stays up and the pause before the next.
struct USS {
    SLING_RECORD(USS)
    sling::Ref<sling::GameObject> SplashUI;  ///< the panel, carrying a USplash
    float m_time = 2.0f;                     ///< seconds the panel stays up before it is hidden
    float WaitForNext = 1.0f;                ///< seconds between hiding it and going on

    /// The panel's USplash (null when the panel has none).
    USplash* Splash() const;

    static void Reflect(sling::TypeBuilder<USS>& t) {
        t.Field<&USS::SplashUI>().Field<&USS::m_time>().Field<&USS::WaitForNext>();
    }
};

class USplashScreen : public sling::ScriptBehaviour {
    SLING_TYPE(USplashScreen, sling::ScriptBehaviour)
public:
    std::string NextLevel = "MainMenu";  ///< the scene to load
    std::vector<USS> m_SplashScreens;    ///< in showing order
    std::vector<USMarca> Brands;
    bool ShowBrands = true;                       ///< false: the end of the last entry starts the skip
    bool SkipWhenLoadLevel = true;                ///< false: the skip control shows after TimeForSkip seconds
    float TimeForSkip = 2.0f;                     ///< counted down in whole seconds
    float SkipFadeSpeed = 1.0f;                   ///< alpha per second of the fade to black
    sling::Ref<sling::GameObject> BrandTemplate;  ///< copied once per brand; it has an image
    sling::Ref<sling::GameObject> SkipUI;         ///< the skip control, or unset
    sling::Ref<sling::Image> Black;               ///< the full-screen black the skip fades in
    int current = 0;                              ///< the entry being shown
    std::shared_ptr<sling::AsyncOperation> async;  ///< the held-back load of NextLevel

    void Start() override;
    void Update() override;

    /// Fades to black and lets the loaded scene in.
    void Skip();
    /// A press that begins this frame moves on to the next entry (none at the last).
    void SkipClick();
    void CountSkip();
    void InstanceBrands();
    /// Starts the held-back load of NextLevel.
    void LevelProgress();

    sling::Coroutine SplashCorrutine();
    sling::Coroutine SkipIE();

    static void Reflect(sling::TypeBuilder<USplashScreen>& t);

private:
    bool IsLast(int index) const { return index >= static_cast<int>(m_SplashScreens.size()) - 1; }
    void WarnMissingScene() const;
};
