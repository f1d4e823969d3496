/*
 * Moves a source's main clip and one-shots through game time. Play and PlayOneShot create a fresh
 * Playback with its own id, and Advance then steps the positions and drops what has ended. A main
 * Playback with a null clip means stopped.
 */
#include "engine/audio/AudioVoices.h"

#include <algorithm>
#include <cmath>

namespace sling {

uint64_t AudioVoices::NextId() {
    static uint64_t next = 0;
    // Counting starts at 1, as the audio system marks a free voice with owner 0.
    return ++next;
}

void AudioVoices::Play(std::shared_ptr<AudioClip> clip, bool loop, double delay) {
    main_ = Playback{};
    if (!clip) return;
    main_.id = NextId();
    main_.clip = std::move(clip);
    main_.loop = loop;
    main_.delay = std::max(0.0, delay);
}

void AudioVoices::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || clip->lengthExact() <= 0.0) return;
    Playback p;
    p.id = NextId();
    p.clip = std::move(clip);
    p.volumeScale = volumeScale;
    oneShots_.push_back(std::move(p));
}

void AudioVoices::Stop() {
    main_ = Playback{};
    oneShots_.clear();
}

void AudioVoices::Seek(double seconds) {
    if (!main_.clip) return;
    const double length = main_.clip->lengthExact();
    main_.position = std::clamp(seconds, 0.0, std::max(0.0, length));
}

void AudioVoices::Advance(double dt, double rate) {
    if (dt <= 0.0) return;
    rate = std::max(0.0, rate);
    if (main_.clip && main_.fresh) {
        main_.fresh = false;
    } else if (main_.clip) {
        double playTime = dt;
        if (main_.delay > 0.0) {
            // The delay runs in game time; only what is left of the frame after it plays.
            playTime = std::max(0.0, dt - main_.delay);
            // With a delay of 0.02 and dt 0.05, playTime is already 0.03 here; reducing the delay
            // first would lose that split.
            main_.delay = std::max(0.0, main_.delay - dt);
        }
        const double length = main_.clip->lengthExact();
        main_.position += playTime * rate;
        if (main_.position >= length) {
            // The wrap keeps the overshoot: position 4.5 in a 2-second loop becomes 0.5. A zero
            // length must not reach fmod, which would give NaN.
            if (main_.loop && length > 0.0)
                main_.position = std::fmod(main_.position, length);
            else
                main_ = Playback{};
        }
    }
    for (Playback& p : oneShots_) {
        if (p.fresh)
            p.fresh = false;
        else
            p.position += dt * rate;
    }
    std::erase_if(oneShots_, [](const Playback& p) { return p.position >= p.clip->lengthExact(); });
}

}  // namespace sling
