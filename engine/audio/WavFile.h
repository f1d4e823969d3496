// Reading and writing RIFF/WAVE files of PCM sound: the format every sound asset of the game is
// stored in. Samples are kept as signed 16-bit integers, interleaved by channel.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sling {

/// Decoded PCM sound: `samples` holds frames × channels values, interleaved (L R L R … for stereo).
struct WavData {
    int channels = 1;        ///< 1 (mono) or 2 (stereo)
    int sampleRate = 44100;  ///< frames per second, Hz
    std::vector<int16_t> samples;

    /// Frames: one sample per channel.
    size_t FrameCount() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    /// Length in seconds.
    double Length() const { return sampleRate > 0 ? double(FrameCount()) / sampleRate : 0.0; }
};

/// Decodes a WAV file's bytes. Accepts 8- and 16-bit integer PCM and 32-bit float, mono or stereo,
/// with any extra chunks (LIST, fact, cue…) skipped; 8-bit and float samples are converted to 16-bit.
/// On failure returns false and sets `error` to one line saying what is wrong.
bool DecodeWav(std::span<const uint8_t> bytes, WavData& out, std::string& error);

/// Reads and decodes a WAV file; an error line names the file.
bool ReadWav(const std::string& path, WavData& out, std::string& error);

/// Encodes as a canonical 16-bit PCM WAV (RIFF header, "fmt " and "data" chunks only).
std::vector<uint8_t> EncodeWav(const WavData& wav);

/// Writes a canonical 16-bit PCM WAV; an error line names the file.
bool WriteWav(const std::string& path, const WavData& wav, std::string& error);

}  // namespace sling
