/*
 * Builds sound sources on scene objects of their own and plays a click for a pressed button.
 * NewAudioSource creates and places the object, sets up the source, starts it if asked, schedules
 * its removal and files it under the owner's holder. C_ButtonSound calls it without an owner for a
 * flat one-shot sound.
 */
#include "game/presentation/C_AudioSource.h"

#include "engine/core/Runtime.h"
#include "game/vehicle/C_Settings.h"

using namespace sling;

AudioSource* C_AudioSource::NewAudioSource(GameObject* go, const std::string& audioName, float minDistance,
                                           float maxDistance, float volume,
                                           const std::shared_ptr<AudioClip>& audioClip, bool loop,
                                           bool playNow, bool destroyAfterFinished) {
    GameObject* object = GameObject::Create(audioName);
    AudioSource* source = object->AddComponent<AudioSource>();
    if (go) {
        object->transform()->SetPositionAndRotation(go->transform()->position(), go->transform()->rotation());
        object->transform()->SetParent(go->transform());
    } else {
        object->transform()->SetPositionAndRotation(Vector3::zero(), Quaternion::identity());
    }

    source->minDistance = minDistance;
    source->maxDistance = maxDistance;
    source->volume = volume;
    source->clip = audioClip;
    source->loop = loop;
    source->dopplerLevel = 0.5f;
    // Only two zero distances make the sound flat; 0 and 50 still give a placed one.
    source->spatialBlend = (minDistance == 0.0f && maxDistance == 0.0f) ? 0.0f : 1.0f;

    if (playNow) {
        source->playOnAwake = true;
        source->Play();
    } else {
        source->playOnAwake = false;
    }

    // The delay is the clip's length, or 0 without a clip, so a caller must not keep the returned
    // pointer beyond that.
    if (destroyAfterFinished) Destroy(object, audioClip ? audioClip->length() : 0.0f);

    if (go) {
        // The holder is found by name and created on first use, so an owner's later sources share
        // it.
        if (Transform* all = go->transform()->Find("All Audio Sources")) {
            object->transform()->SetParent(all, true);
        } else {
            GameObject* holder = GameObject::Create("All Audio Sources");
            holder->transform()->SetParent(go->transform(), false);
            object->transform()->SetParent(holder->transform(), false);
        }
    }
    return source;
}

void C_ButtonSound::Awake() {
    button = GetComponent<Button>();
}

void C_ButtonSound::OnPointerDown(PointerEventData&) {
    if (!button || !button->interactable) return;
    const C_Settings* settings = C_Settings::Instance();
    if (!settings) return;
    C_AudioSource::NewAudioSource(nullptr, settings->purchaseClip ? settings->purchaseClip->name : "", 0, 0,
                                  1, settings->purchaseClip, false, true, true);
}
