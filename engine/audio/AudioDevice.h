// The sound device the engine renders through (OpenAL Soft): a fixed pool of voices, one buffer per
// clip, the listener. It holds no game state: the audio system tells it each frame which clip each
// voice plays, from where in the clip, how loud and how fast. Only this file's implementation sees
// OpenAL. Positions are in the engine's left-handed world and are mirrored (z negated) for OpenAL.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector.h"

namespace sling {

class AudioClip;

/// What one voice renders, set every frame.
struct VoiceParams {
    float gain = 1.0f;        ///< linear, after the engine's own distance attenuation
    float pitch = 1.0f;       ///< playback rate, > 0
    bool positioned = false;  ///< panned from `position`; otherwise centred on the listener
    Vector3 position;         ///< world position (engine coordinates)
};

class AudioDevice {
public:
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// The system's default output. Null with a one-line `error` when there is none.
    static std::unique_ptr<AudioDevice> OpenDefault(std::string& error);
    /// A device that renders only when asked (ALC_SOFT_loopback), for tests of the mix:
    /// `frequency` Hz, 1 or 2 `channels` of float samples, at most `maxVoices` voices.
    static std::unique_ptr<AudioDevice> OpenLoopback(int frequency, int channels, int maxVoices,
                                                     std::string& error);

    /// Voices in the pool: never more than the device allows.
    int voiceCount() const { return int(voices_.size()); }
    bool isLoopback() const { return loopback_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }

    /// Starts `clip` on a voice at `offset` seconds into the clip.
    void Start(int voice, std::shared_ptr<AudioClip> clip, double offset, bool loop);
    /// Silences a voice and lets go of its clip.
    void Stop(int voice);
    void SetPaused(int voice, bool paused);
    void SetLooping(int voice, bool loop);
    void Seek(int voice, double offset);
    void SetParams(int voice, const VoiceParams& params);
    /// Whether the voice is still producing sound (a clip that is not looping stops at its end).
    bool IsSounding(int voice) const;
    /// Seconds into the clip the voice has reached.
    double Offset(int voice) const;

    /// Listener placement in world coordinates.
    void SetListener(Vector3 position, Vector3 forward, Vector3 up);
    /// Loopback only: renders `frames` frames of interleaved float samples into `out`.
    void Render(float* out, int frames);

    /// Frees the buffers of clips that nobody holds any more.
    void CollectBuffers();

    struct Impl;

private:
    AudioDevice();
    std::unique_ptr<Impl> impl_;
    std::vector<unsigned> voices_;
    bool loopback_ = false;
    int frequency_ = 0, channels_ = 0;
};

}  // namespace sling
