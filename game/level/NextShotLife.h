// The next-shot offer: a panel that counts ten seconds down when it opens. Left alone it gives way
// to the fail popup; its button cancels the countdown (the panel's bindings then give the new shot).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class NextShotLife : public sling::ScriptBehaviour {
    SLING_TYPE(NextShotLife, sling::ScriptBehaviour)
public:
    sling::Ref<sling::GameObject> failPopup;
    sling::Ref<sling::Text> timer;  ///< the countdown, in whole seconds
    float timeRemaining = 10.0f;

    void OnEnable() override;
    void Update() override;
    /// Ten seconds after the panel opened: the fail popup replaces it (unless it was closed meanwhile).
    void Die();
    /// Bound to the panel's button: the countdown ends without a fail popup.
    void CancelLastInvokeCall();

    static void Reflect(sling::TypeBuilder<NextShotLife>& t);
};
