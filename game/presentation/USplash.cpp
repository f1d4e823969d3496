/*
 * Runs one panel's show and hide as coroutines. Enabling the panel starts the show, and Hide picks
 * the clip or the fade by m_Type. Sounds play on separate one-shot objects rather than on the
 * panel, so each source is recorded in CacheSources for OnDisable to stop.
 */
#include "game/presentation/USplash.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

using namespace sling;

namespace {

/// Plays the clip by its name at `speed` (a clip the player does not hold plays nothing).
void PlayAt(Animation& player, const std::shared_ptr<AnimationClip>& clip, float speed) {
    if (!clip) return;
    // The speed belongs to the clip's state in the player, so it is set before Play starts that
    // clip.
    if (AnimationState* state = player.GetState(clip->name)) state->speed = speed;
    player.Play(clip->name);
}

}  // namespace

void USplash::OnEnable() {
    StartCoroutine(ShowCorrutine());
}

void USplash::OnDisable() {
    // Entries stay in the list after their one-shot objects are destroyed, hence the check on
    // each.
    for (const Ref<AudioSource>& source : CacheSources)
        if (AudioSource* s = source.Get()) s->Stop();
}

Coroutine USplash::ShowCorrutine() {
    if (DelayStart > 0.0f) co_await WaitForSeconds(DelayStart);
    // A Movie panel waits out the delay too, but gets no show sound or clip.
    if (m_Type != SplashType::Animation) co_return;
    if (ShowSound) Cache(PlayAudioClip(ShowSound, m_volume, m_pitch, ShowSoundDelay));
    if (Animation* player = m_animation.Get()) PlayAt(*player, ShowAnimation, ShowAnimSpeed);
}

void USplash::Hide() {
    if (m_Type == SplashType::Animation)
        StartCoroutine(HideCorrutine());
    else
        StartCoroutine(FadeSplash());
}

Coroutine USplash::HideCorrutine() {
    if (HideSound) Cache(PlayAudioClip(HideSound, m_volume, m_pitch, HideSoundDelay));
    Animation* player = m_animation.Get();
    // Without a player the hide sound still plays, but the panel stays active.
    if (!player) co_return;
    PlayAt(*player, HideAnimation, HideAnimSpeed);
    // With no hide clip, or one the player does not hold, the wait is 0 s and the panel is then
    // switched off.
    const AnimationState* state = HideAnimation ? player->GetState(HideAnimation->name) : nullptr;
    co_await WaitForSeconds(state ? state->length() : 0.0f);
    // Switching off also runs OnDisable, so a hide sound still playing is cut here.
    gameObject()->SetActive(false);
}

Coroutine USplash::FadeSplash() {
    CanvasGroup* group = CanvasAlpha.Get();
    while (group && group->alpha > 0.0f) {
        group->alpha -= Time::deltaTime();
        co_await NextFrame{};
        // Fetched again after each frame, as the group may have gone while the coroutine was
        // suspended; the loop then ends.
        group = CanvasAlpha.Get();
    }
}

AudioSource* USplash::PlayAudioClip(const Clip& clip, float volume, float pitch, float delay) {
    GameObject* holder = GameObject::Create("One shot audio");
    // Falls back to the current camera when there is no main one; with neither, the holder stays
    // where it was created.
    Camera* camera = Camera::main() ? Camera::main() : Camera::current();
    if (camera) holder->transform()->SetPosition(camera->transform()->position());
    auto* source = holder->AddComponent<AudioSource>();
    // Leaves the start to the Play or PlayDelayed call below, after clip, volume and pitch are
    // set.
    source->playOnAwake = false;
    source->clip = clip;
    source->volume = volume;
    source->pitch = pitch;
    if (delay > 0.0f)
        source->PlayDelayed(delay);
    else
        source->Play();
    Destroy(holder, clip ? clip->length() : 0.0f);
    // The pointer is good only while the holder lives, so callers pass it straight to Cache, which
    // keeps a Ref.
    return source;
}

void USplash::PlaySound(int index) {
    if (index < 0 || index >= static_cast<int>(SoundAnimation.size())) return;
    // Cached like the show and hide sounds, so disabling the panel silences it as well.
    Cache(PlayAudioClip(SoundAnimation[static_cast<size_t>(index)], m_volume, m_pitch, 0.0f));
}

void USplash::Cache(AudioSource* source) {
    CacheSources.emplace_back(source);
}

void USplash::Reflect(TypeBuilder<USplash>& t) {
    t.Field<&USplash::DelayStart>()
        .Field<&USplash::m_Type>()
        .Field<&USplash::CanvasAlpha>()
        .Field<&USplash::m_animation>()
        .Field<&USplash::ShowAnimation>()
        .Field<&USplash::HideAnimation>()
        .Field<&USplash::ShowAnimSpeed>()
        .Field<&USplash::HideAnimSpeed>()
        .Field<&USplash::ShowSound>()
        .Field<&USplash::HideSound>()
        .Field<&USplash::ShowSoundDelay>()
        .Field<&USplash::HideSoundDelay>()
        .Field<&USplash::m_volume>()
        .Field<&USplash::m_pitch>()
        .Field<&USplash::SoundAnimation>()
        .Field<&USplash::CacheSources>();
    t.Method("Hide", &USplash::Hide)
        .Method("PlaySound", &USplash::PlaySound)
        .Method("ShowCorrutine", &USplash::ShowCorrutine)
        .Method("HideCorrutine", &USplash::HideCorrutine)
        .Method("FadeSplash", &USplash::FadeSplash);
}
