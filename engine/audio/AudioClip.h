// A sound held in memory: 16-bit PCM samples with their channel count and rate. Scene files name
// clips as "clip:sounds/coin" (the file assets/sounds/coin.wav); the sources play them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "engine/core/Asset.h"

namespace sling {

class AudioClip : public Asset {
public:
    /// A clip from decoded samples (tests and generated sounds).
    static std::shared_ptr<AudioClip> Create(std::string name, WavData wav);
    /// Reads a WAV file (a path relative to the content root, or absolute); null with a one-line
    /// `error` naming the file when it cannot be read or decoded.
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string& error);
    /// The loader of the "clip" asset kind: "sounds/coin" reads assets/sounds/coin.wav.
    static std::shared_ptr<Asset> LoadAsset(const std::string& path, std::string& error);

    /// Seconds of sound.
    float length() const { return float(lengthSeconds_); }
    double lengthExact() const { return lengthSeconds_; }
    /// Frames (one sample per channel), as the original engine counts them.
    int samples() const { return int(wav_.FrameCount()); }
    int channels() const { return wav_.channels; }
    /// Frames per second, Hz.
    int frequency() const { return wav_.sampleRate; }
    /// Interleaved 16-bit samples.
    const std::vector<int16_t>& data() const { return wav_.samples; }

private:
    WavData wav_;
    double lengthSeconds_ = 0.0;
};

}  // namespace sling
