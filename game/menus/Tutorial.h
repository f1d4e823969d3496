// The main menu's one-time tutorial overlay: shown until the player completes it, and while it is
// shown the time-reward button stays hidden.
#pragma once

#include "engine/core/Component.h"

class Tutorial : public sling::ScriptBehaviour {
    SLING_TYPE(Tutorial, sling::ScriptBehaviour)
public:
    void Start() override;
    void OnDisable() override;
    /// The overlay's button: the overlay is done for good.
    void CompleteTutorial();

    static void Reflect(sling::TypeBuilder<Tutorial>& t) {
        t.Method("CompleteTutorial", &Tutorial::CompleteTutorial);
    }
};
