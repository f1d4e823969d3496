// One splash panel: it shows itself when enabled (after `DelayStart`, with its show sound and show
// clip) and hides the way its type wants: an `Animation` panel plays its hide clip and then goes, a
// `Movie` panel fades its canvas group out over a second and stays active. Animation events can play
// the panel's sounds by index; every sound it started stops when the panel is switched off.
#pragma once

#include <memory>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodecs.h"
#include "engine/ui/Canvas.h"

enum class SplashType { Animation = 0, Movie = 1 };

class USplash : public sling::ScriptBehaviour {
    SLING_TYPE(USplash, sling::ScriptBehaviour)
public:
    using Clip = std::shared_ptr<sling::AudioClip>;
    using AnimClip = std::shared_ptr<sling::AnimationClip>;

    float DelayStart = 0.5f;  ///< seconds before the show
    SplashType m_Type = SplashType::Animation;
    sling::Ref<sling::CanvasGroup> CanvasAlpha;  ///< faded out when a Movie panel hides
    sling::Ref<sling::Animation> m_animation;    ///< plays the show and hide clips; may be unset
    AnimClip ShowAnimation, HideAnimation;       ///< played by their names on m_animation
    float ShowAnimSpeed = 1.0f, HideAnimSpeed = 1.0f;
    Clip ShowSound, HideSound;
    float ShowSoundDelay = 0.0f, HideSoundDelay = 0.0f;
    float m_volume = 1.0f;                                     ///< of every sound of the panel
    float m_pitch = 1.0f;                                      ///< of every sound of the panel
    std::vector<Clip> SoundAnimation;                          ///< played by animation events, by index
    std::vector<sling::Ref<sling::AudioSource>> CacheSources;  ///< every source the panel started

    void OnEnable() override;
    void OnDisable() override;

    void Hide();
    /// For animation events: plays SoundAnimation[index]; an index outside it plays nothing.
    void PlaySound(int index);
    /// A one-shot source on a new object "One shot audio" at the camera, started after `delay`
    /// (at once when it is 0 or less) and destroyed after the clip's length counted from now.
    sling::AudioSource* PlayAudioClip(const Clip& clip, float volume, float pitch, float delay);

    sling::Coroutine ShowCorrutine();
    sling::Coroutine HideCorrutine();
    sling::Coroutine FadeSplash();

    static void Reflect(sling::TypeBuilder<USplash>& t);

private:
    void Cache(sling::AudioSource* source);
};

SLING_ENUM_NAMES(SplashType, {"Animation", SplashType::Animation}, {"Movie", SplashType::Movie})
