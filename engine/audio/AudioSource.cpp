/*
 * Turns a component's play, stop and enable calls into changes of its AudioVoices, and keeps the
 * process-wide list of enabled sources that the audio system walks each frame. Starting a sound
 * needs an active, enabled source, whereas Stop works at any time. Nothing here touches the sound
 * device: the system advances the voices and has them rendered.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace sling {
namespace {

std::vector<AudioSource*>& EnabledList() {
    static std::vector<AudioSource*> list;
    return list;
}

}  // namespace

const std::vector<AudioSource*>& AudioSource::Enabled() {
    return EnabledList();
}

bool AudioSource::CanPlay(const char* operation) const {
    if (isActiveAndEnabled()) return true;
    // As in the original engine, a disabled source stays silent and says so.
    Log::Warningf("{}: {} on a disabled audio source plays nothing", DebugName(), operation);
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    voices_.Play(clip, loop);
}

void AudioSource::PlayDelayed(float delay) {
    if (!CanPlay("PlayDelayed")) return;
    voices_.Play(clip, loop, std::max(0.0f, delay));
}

void AudioSource::Stop() {
    voices_.Stop();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    voices_.PlayOneShot(std::move(oneShot), volumeScale);
}

AudioSource::~AudioSource() {
    std::erase(EnabledList(), this);
}

void AudioSource::OnEnable() {
    auto& list = EnabledList();
    // A source listed twice would be advanced twice a frame.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    // Forgets where the source was before, so a move made while disabled gives no Doppler shift on
    // the first frame back.
    hasLastPosition = false;
    // Runs on each enabling, not just the first; OnDisable cleared the voices, so the clip starts
    // from its beginning.
    if (playOnAwake && clip) voices_.Play(clip, loop);
}

void AudioSource::OnDisable() {
    voices_.Stop();
    std::erase(EnabledList(), this);
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field<&AudioSource::clip>()
        .Field<&AudioSource::volume>()
        .Field<&AudioSource::pitch>()
        .Field<&AudioSource::loop>()
        .Field<&AudioSource::mute>()
        .Field<&AudioSource::playOnAwake>()
        .Field<&AudioSource::spatialBlend>()
        .Field<&AudioSource::minDistance>()
        .Field<&AudioSource::maxDistance>()
        .Field<&AudioSource::dopplerLevel>()
        .Method("Play", &AudioSource::Play)
        .Method("PlayDelayed", &AudioSource::PlayDelayed)
        .Method("Stop", &AudioSource::Stop);
}

}  // namespace sling
