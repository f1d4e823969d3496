// The logical state of what one audio source is playing, kept in game time: its main clip (played,
// scheduled or stopped) and the one-shots laid over it. This is the truth `isPlaying` and the clip
// positions come from, with or without a sound device; the device only renders it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace sling {

/// One sound in flight on a source.
struct Playback {
    uint64_t id = 0;  ///< unique for the run: a new Play is a new playback
    std::shared_ptr<AudioClip> clip;
    double position = 0.0;     ///< seconds into the clip
    double delay = 0.0;        ///< game seconds left before it starts (PlayDelayed)
    float volumeScale = 1.0f;  ///< one-shots' own scale; 1 for the main clip
    bool loop = false;         ///< main clip only: wraps instead of ending
    /// Started since the last Advance: the frame it began in had already passed, so that frame's
    /// time does not count against it.
    bool fresh = true;

    bool started() const { return delay <= 0.0; }
};

class AudioVoices {
public:
    /// Starts `clip` from its beginning after `delay` game seconds, replacing the main clip.
    void Play(std::shared_ptr<AudioClip> clip, bool loop, double delay = 0.0);
    /// Adds a one-shot over whatever plays; it ends after its clip's length.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale);
    /// Ends the main clip and every one-shot.
    void Stop();

    /// True while the main clip plays or waits for its delay, or any one-shot plays.
    bool isPlaying() const { return main_.clip != nullptr || !oneShots_.empty(); }
    /// Advances by `dt` game seconds at playback `rate` (the pitch): clip positions move dt × rate,
    /// delays count down in plain game time. Sounds that reach their end are dropped. Sounds
    /// started since the previous Advance stay at their start this once: with one Advance per
    /// frame, a one-shot ends on the first frame that is its length of game time after the frame
    /// it was played in.
    void Advance(double dt, double rate);

    /// The main clip's playback (clip null when stopped).
    const Playback& main() const { return main_; }
    const std::vector<Playback>& oneShots() const { return oneShots_; }
    /// The loop flag follows the source's, even while playing.
    void SetLoop(bool loop) { main_.loop = loop; }
    /// Moves the main clip's position (seconds, clamped into the clip).
    void Seek(double seconds);

private:
    static uint64_t NextId();
    Playback main_;
    std::vector<Playback> oneShots_;
};

}  // namespace sling
