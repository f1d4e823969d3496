// A debug scene switcher: a button that shows or hides a row of buttons, each loading a scene of the
// build list by its index. A tool for testers; no shipped scene carries it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class DebugUI : public sling::ScriptBehaviour {
    SLING_TYPE(DebugUI, sling::ScriptBehaviour)
public:
    sling::Ref<sling::GameObject> buttons;  ///< holds the scene buttons

    void Start() override;
    /// Shows the buttons when hidden, hides them when shown.
    void ActivateButtons();
    /// Loads the scene at build index `index`.
    void GoToScene(int index);

    static void Reflect(sling::TypeBuilder<DebugUI>& t) {
        t.Field<&DebugUI::buttons>();
        t.Method("ActivateButtons", &DebugUI::ActivateButtons).Method("GoToScene", &DebugUI::GoToScene);
    }
};
