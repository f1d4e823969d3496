// The main menu's intro bar: it fills at `loadingSpeed` per second, shows the version, and once full
// brings up the main-menu panel and the time-reward button and hides itself. Starting it marks the
// privacy prompt as seen for every later run.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class MainMenuLoading : public sling::ScriptBehaviour {
    SLING_TYPE(MainMenuLoading, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Image> loadingImage;      ///< the bar, a filled image
    sling::Ref<sling::GameObject> mainMenuPan;  ///< the main-menu panel
    float loadingSpeed = 0.5f;                  ///< fill per second
    sling::Ref<sling::Text> vrsnNm;             ///< the version

    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void Reflect(sling::TypeBuilder<MainMenuLoading>& t) {
        t.Field<&MainMenuLoading::loadingImage>()
            .Field<&MainMenuLoading::mainMenuPan>()
            .Field<&MainMenuLoading::loadingSpeed>()
            .Field<&MainMenuLoading::vrsnNm>();
    }
};
