// The entry scene's stand-in until the menus exist: after a short beat it hands over to the
// gameplay scene, so a player who opens the game lands on the sling.
#pragma once

#include <string>

#include "engine/core/Component.h"

class EntryScene : public sling::ScriptBehaviour {
    SLING_TYPE(EntryScene, sling::ScriptBehaviour)
public:
    std::string nextScene = "mainscene";
    float delay = 0.5f;  ///< seconds of game time before the hand-over

    void Update() override;

    static void Reflect(sling::TypeBuilder<EntryScene>& t) {
        t.Field<&EntryScene::nextScene>().Field<&EntryScene::delay>();
    }

private:
    bool loading = false;
};
