// Building sound sources on their own scene objects: the cars' looping sounds and the button clicks.
// Sources with an owner gather under its "All Audio Sources" child.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

class C_AudioSource {
public:
    /// A new object `audioName` with a source; distances in metres (both 0: a flat, unplaced sound).
    static sling::AudioSource* NewAudioSource(sling::GameObject* go, const std::string& audioName,
                                              float minDistance, float maxDistance, float volume,
                                              const std::shared_ptr<sling::AudioClip>& audioClip, bool loop,
                                              bool playNow, bool destroyAfterFinished);
};

/// Plays the settings' purchase clip when a pointer goes down on an interactable button.
class C_ButtonSound : public sling::ScriptBehaviour, public sling::IPointerDownHandler {
    SLING_TYPE(C_ButtonSound, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Button> button;

    void Awake() override;
    void OnPointerDown(sling::PointerEventData&) override;

    static void Reflect(sling::TypeBuilder<C_ButtonSound>& t) { t.Field<&C_ButtonSound::button>(); }
};
