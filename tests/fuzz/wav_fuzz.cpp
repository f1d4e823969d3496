// The WAV reader: any bytes decode or give one error line; what decodes encodes and decodes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/audio/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sling::WavData wav;
    std::string error;
    if (!sling::DecodeWav(std::span<const uint8_t>(data, size), wav, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    if (wav.channels < 1 || wav.channels > 2 || wav.sampleRate <= 0) std::abort();
    if (wav.samples.size() % size_t(wav.channels) != 0) std::abort();
    const auto bytes = sling::EncodeWav(wav);
    sling::WavData back;
    if (!sling::DecodeWav(bytes, back, error) || back.samples != wav.samples ||
        back.channels != wav.channels || back.sampleRate != wav.sampleRate)
        std::abort();
    return 0;
}
