// A sound emitter on a scene object: a clip with its volume, pitch, looping and 3D settings, and
// one-shots laid over it. What it plays is kept in game time by the audio system (see AudioVoices),
// so `isPlaying` and clip lengths behave the same headless, at any speed and in a window.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioVoices.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace sling {

class AudioSource : public Behaviour {
    SLING_TYPE(AudioSource, Behaviour)
public:
    std::shared_ptr<AudioClip> clip;  ///< what Play starts
    float volume = 1.0f;              ///< 0..1
    float pitch = 1.0f;               ///< playback rate: 2 plays an octave up and twice as fast
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;  ///< starts playing whenever the source is enabled
    /// 0: flat (heard the same wherever it is); 1: placed in the world, fading with distance.
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;    ///< metres: full volume up to here
    float maxDistance = 500.0f;  ///< metres: the fade stops here
    float dopplerLevel = 1.0f;   ///< 0: no pitch shift from motion; 1: the natural shift

    /// Starts the clip from its beginning (restarting it when it already plays).
    void Play();
    /// Starts the clip after `delay` game seconds; the source counts as playing meanwhile.
    void PlayDelayed(float delay);
    /// Stops the clip and every one-shot.
    void Stop();
    /// Plays `oneShot` once over whatever plays, at `volumeScale` × `volume`.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    /// The clip playing or waiting to start, or a one-shot still sounding.
    bool isPlaying() const { return voices_.isPlaying(); }
    /// Seconds into the clip (0 when stopped).
    float time() const { return float(voices_.main().position); }
    void SetTime(float seconds) { voices_.Seek(seconds); }

    /// The playing state (the audio system advances it; tests read it).
    const AudioVoices& voices() const { return voices_; }
    AudioVoices& voicesForSystem() { return voices_; }

    /// Every enabled source on an active object, in the order they were enabled.
    static const std::vector<AudioSource*>& Enabled();

    ~AudioSource() override;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<AudioSource>& t);

    // Motion tracking for the Doppler shift, kept by the audio system.
    Vector3 lastPosition;
    bool hasLastPosition = false;

private:
    bool CanPlay(const char* operation) const;
    AudioVoices voices_;
};

}  // namespace sling
