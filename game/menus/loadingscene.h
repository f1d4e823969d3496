// The loading screen: shows the top banner, the version text and a progress bar while the scene
// named `levelName` loads in the background, and switches to it when the load is done. The bar
// grows by the load's progress times the frame time and jumps to full once it passes 0.8; it starts
// from the fill the scene gives it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class loadingscene : public sling::ScriptBehaviour {
    SLING_TYPE(loadingscene, sling::ScriptBehaviour)
public:
    sling::Ref<sling::GameObject> loadobj;           ///< hidden when the load is done
    std::string levelName = "Enter Scene Name";      ///< the scene to load
    sling::Ref<sling::GameObject> loadingBarFiller;  ///< its image is the bar
    sling::Ref<sling::Text> versionNum;

    void Awake() override;
    void Start() override;

    static void Reflect(sling::TypeBuilder<loadingscene>& t) {
        t.Field<&loadingscene::loadobj>()
            .Field<&loadingscene::levelName>()
            .Field<&loadingscene::loadingBarFiller>()
            .Field<&loadingscene::versionNum>();
        t.Method("LoadAsyncScene", &loadingscene::LoadAsyncScene);
    }

private:
    sling::Coroutine LoadAsyncScene();
};
