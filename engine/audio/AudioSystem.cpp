#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"

namespace sling {
namespace {

AudioSystem*& CurrentSystem() {
    static AudioSystem* current = nullptr;
    return current;
}

constexpr float kSpeedOfSound = 343.3f;  ///< m/s
/// Faster than this between two frames is a teleport (a reset car), not motion.
constexpr float kTeleportSpeed = 500.0f;
/// How far the rendered position may wander from the logical one before the voice is moved back,
/// in seconds of clip: enough to ride out frame jitter in a window, small enough not to be heard.
constexpr double kDriftTolerance = 0.08;

Vector3 VelocityOf(Vector3 now, Vector3 before, bool hasBefore, float dt) {
    if (!hasBefore || dt <= 0.0f) return Vector3::zero();
    const Vector3 v = (now - before) / dt;
    return v.magnitude() > kTeleportSpeed ? Vector3::zero() : v;
}

}  // namespace

/// One playback competing for a voice this frame.
struct AudioSystem::Candidate {
    const Playback* playback;
    bool isMain;
    float gain;
    VoiceParams params;
};

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) {
    CurrentSystem() = this;
    SetDevice(std::move(device));
}

AudioSystem::~AudioSystem() {
    ReleaseAll();
    if (CurrentSystem() == this) CurrentSystem() = nullptr;
}

AudioSystem* AudioSystem::Current() {
    return CurrentSystem();
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    ReleaseAll();
    device_ = std::move(device);
    voiceOwner_.assign(device_ ? size_t(device_->voiceCount()) : 0, 0);
    paused_ = false;
}

void AudioSystem::ReleaseAll() {
    if (device_)
        for (auto& [id, voice] : assigned_) device_->Stop(voice);
    assigned_.clear();
    std::fill(voiceOwner_.begin(), voiceOwner_.end(), 0);
}

float AudioSystem::Audibility(const AudioSource& s, Vector3 listener) {
    if (s.mute) return 0.0f;
    const float volume = Mathf::Clamp01(s.volume);
    const float blend = Mathf::Clamp01(s.spatialBlend);
    if (blend <= 0.0f) return volume;
    // The original engine's logarithmic roll-off: full volume inside minDistance, then
    // minDistance / distance, levelling off at maxDistance.
    const float minD = std::max(s.minDistance, 1e-4f);
    const float maxD = std::max(s.maxDistance, minD);
    const float d = Vector3::Distance(s.transform()->position(), listener);
    const float attenuation = d <= minD ? 1.0f : minD / std::min(d, maxD);
    return volume * (1.0f + (attenuation - 1.0f) * blend);
}

float AudioSystem::DopplerFactor(const AudioSource& s, Vector3 sourceVelocity, Vector3 listenerPosition,
                                 Vector3 listenerVelocity) {
    const float level = std::max(0.0f, s.dopplerLevel) * Mathf::Clamp01(s.spatialBlend);
    if (level <= 0.0f) return 1.0f;
    const Vector3 toListener = (listenerPosition - s.transform()->position()).normalized();
    if (toListener.sqrMagnitude() == 0.0f) return 1.0f;
    // Speeds along the line between them, kept below the speed of sound.
    const float limit = kSpeedOfSound * 0.9f / level;
    const float vs = std::clamp(Vector3::Dot(sourceVelocity, toListener), -limit, limit);
    const float vl = std::clamp(Vector3::Dot(listenerVelocity, toListener), -limit, limit);
    return (kSpeedOfSound - level * vl) / (kSpeedOfSound - level * vs);
}

void AudioSystem::Advance(float dt) {
    dt = std::max(0.0f, dt);
    AudioListener* listener = AudioListener::Current();
    Vector3 listenerPos, forward = Vector3::forward(), up = Vector3::up();
    if (listener) {
        listenerPos = listener->transform()->position();
        forward = listener->transform()->forward();
        up = listener->transform()->up();
    }
    const Vector3 listenerVel = VelocityOf(listenerPos, lastListenerPos_, hasListenerPos_, dt);
    if (dt > 0.0f) {
        lastListenerPos_ = listenerPos;
        hasListenerPos_ = true;
    }

    // The logical state moves on by the frame's time first; the device then renders the new state
    // over the coming frame. (A voice that has played since the last frame is where the logical
    // position now is; a sound started this frame is still at its start.)
    const std::vector<AudioSource*> sources = AudioSource::Enabled();
    std::vector<Candidate> candidates;
    for (AudioSource* source : sources) {
        AudioSource& s = *source;
        const Vector3 pos = s.transform()->position();
        const Vector3 vel = VelocityOf(pos, s.lastPosition, s.hasLastPosition, dt);
        if (dt > 0.0f) {
            s.lastPosition = pos;
            s.hasLastPosition = true;
        }
        const float rate = std::max(0.0f, s.pitch) * DopplerFactor(s, vel, listenerPos, listenerVel);
        AudioVoices& voices = s.voicesForSystem();
        voices.SetLoop(s.loop);
        voices.Advance(dt, rate);
        if (!device_ || !voices.isPlaying()) continue;
        const float audible = Audibility(s, listenerPos);
        VoiceParams params;
        params.pitch = rate;
        params.positioned = s.spatialBlend > 0.0f;
        params.position = pos;
        if (voices.main().clip && voices.main().started()) {
            params.gain = audible;
            candidates.push_back({&voices.main(), true, audible, params});
        }
        for (const Playback& p : voices.oneShots()) {
            params.gain = audible * std::max(0.0f, p.volumeScale);
            candidates.push_back({&p, false, params.gain, params});
        }
    }
    if (device_) {
        device_->SetListener(listenerPos, forward, up);
        Render(candidates, dt);
        device_->CollectBuffers();
    }
}

void AudioSystem::Render(std::vector<Candidate>& candidates, float dt) {
    AudioDevice& dev = *device_;
    if (dt <= 0.0f) {
        // Time stands still: hold every voice where it is; nothing new starts until it moves.
        for (auto& [id, voice] : assigned_) dev.SetPaused(voice, true);
        paused_ = true;
        return;
    }
    if (paused_) {
        for (auto& [id, voice] : assigned_) dev.SetPaused(voice, false);
        paused_ = false;
    }

    // The loudest sounds get the voices; a sound keeps its voice against an equally loud newcomer.
    std::stable_sort(candidates.begin(), candidates.end(), [this](const Candidate& a, const Candidate& b) {
        if (a.gain != b.gain) return a.gain > b.gain;
        const bool aHeld = assigned_.count(a.playback->id) != 0, bHeld = assigned_.count(b.playback->id) != 0;
        if (aHeld != bHeld) return aHeld;
        return a.playback->id < b.playback->id;
    });
    const size_t chosen = std::min(candidates.size(), size_t(dev.voiceCount()));

    // Free the voices of sounds that ended or lost their place.
    std::unordered_map<uint64_t, int> keep;
    for (size_t i = 0; i < chosen; ++i) {
        auto it = assigned_.find(candidates[i].playback->id);
        if (it != assigned_.end()) keep.emplace(it->first, it->second);
    }
    for (auto& [id, voice] : assigned_)
        if (!keep.count(id)) {
            dev.Stop(voice);
            voiceOwner_[size_t(voice)] = 0;
        }
    assigned_ = std::move(keep);

    for (size_t i = 0; i < chosen; ++i) {
        const Candidate& c = candidates[i];
        const Playback& p = *c.playback;
        const bool loop = c.isMain && p.loop;
        auto it = assigned_.find(p.id);
        if (it == assigned_.end()) {
            const auto freeVoice = std::find(voiceOwner_.begin(), voiceOwner_.end(), 0);
            const int voice = int(freeVoice - voiceOwner_.begin());
            voiceOwner_[size_t(voice)] = p.id;
            assigned_.emplace(p.id, voice);
            dev.SetParams(voice, c.params);
            dev.Start(voice, p.clip, p.position, loop);
            continue;
        }
        const int voice = it->second;
        dev.SetParams(voice, c.params);
        dev.SetLooping(voice, loop);
        // Keep the rendering on the logical position (frame hitches, fast-forwarded time).
        const double length = p.clip->lengthExact();
        double drift = dev.Offset(voice) - p.position;
        if (loop && length > 0.0) drift = std::remainder(drift, length);
        const bool sounding = dev.IsSounding(voice);
        if (!sounding && length - p.position > kDriftTolerance)
            dev.Start(voice, p.clip, p.position, loop);
        else if (sounding && std::abs(drift) > kDriftTolerance)
            dev.Seek(voice, p.position);
    }
}

}  // namespace sling
