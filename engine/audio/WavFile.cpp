/*
 * Converts between WAV bytes and interleaved 16-bit samples. DecodeWav walks the RIFF chunks to
 * find the format and the sample data, checks both, and only then fills its output, so a failed
 * decode leaves the output as it was. EncodeWav writes a 44-byte header followed by 16-bit PCM,
 * whatever format the samples were read from. ReadWav and WriteWav add the file access and put the
 * path in front of error messages.
 */
#include "engine/audio/WavFile.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace sling {
namespace {

uint16_t ReadU16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t ReadU32(const uint8_t* p) {
    // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v & 0xff));
    out.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t((v >> (8 * i)) & 0xff));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xfffe;

}  // namespace

bool DecodeWav(std::span<const uint8_t> bytes, WavData& out, std::string& error) {
    const size_t size = bytes.size();
    const uint8_t* data = bytes.data();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmSize = 0;

    // Chunks follow one another, each padded to an even size; unknown ones are skipped.
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        const uint32_t chunkSize = ReadU32(chunk + 4);
        const size_t bodyStart = pos + 8;
        const size_t available = size - bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || chunkSize > available) {
                error = "truncated 'fmt ' chunk";
                return false;
            }
            const uint8_t* f = data + bodyStart;
            format = ReadU16(f);
            channels = ReadU16(f + 2);
            rate = ReadU32(f + 4);
            bits = ReadU16(f + 14);
            // The extensible format keeps the real format code in the first two bytes of its
            // sub-format field, at offset 24, hence the minimum of 26 bytes.
            if (format == kFormatExtensible && chunkSize >= 26) format = ReadU16(f + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Writers that stream sometimes leave the size unset; take what the file holds.
            pcm = data + bodyStart;
            pcmSize = chunkSize > available ? available : chunkSize;
            // Of the sizes larger than the file, only 0xffffffff passes, cut to the bytes present.
            if (chunkSize > available && chunkSize != 0xffffffffu && chunkSize != 0) {
                error =
                    fmt::format("'data' chunk claims {} bytes but only {} are present", chunkSize, available);
                return false;
            }
        }
        // This chunk claims to run past the end, so nothing can follow it; what was found before
        // still counts.
        if (chunkSize > available) break;
        // An odd size leaves out its pad byte: a 5-byte body moves pos on by 6.
        pos = bodyStart + chunkSize + (chunkSize & 1);
    }

    if (!haveFormat) {
        error = "no 'fmt ' chunk";
        return false;
    }
    if (!pcm) {
        error = "no 'data' chunk";
        return false;
    }
    // This check and the one on bits below also keep frameBytes from being zero, which the
    // division by it relies on.
    if (channels != 1 && channels != 2) {
        error = fmt::format("unsupported channel count {} (mono or stereo only)", channels);
        return false;
    }
    if (rate < 1000 || rate > 384000) {
        error = fmt::format("unsupported sample rate {} Hz", rate);
        return false;
    }
    const bool isPcm = format == kFormatPcm && (bits == 8 || bits == 16);
    const bool isFloat = format == kFormatFloat && bits == 32;
    if (!isPcm && !isFloat) {
        error = fmt::format("unsupported sample format {} with {} bits (PCM 8/16-bit or 32-bit float only)",
                            format, bits);
        return false;
    }

    const size_t bytesPerSample = bits / 8;
    const size_t frameBytes = bytesPerSample * channels;
    // Only whole frames count: 10 bytes of 16-bit stereo make 2 frames of 4 bytes, so 4 samples,
    // and the last 2 bytes are dropped.
    const size_t count = (pcmSize / frameBytes) * channels;
    out.channels = channels;
    out.sampleRate = int(rate);
    out.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = pcm + i * bytesPerSample;
        if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            out.samples[i] = int16_t((int(s[0]) - 128) * 256);
        } else if (bits == 16) {
            out.samples[i] = int16_t(ReadU16(s));
        } else {
            uint32_t u = ReadU32(s);
            float v;
            std::memcpy(&v, &u, 4);
            // NaN would pass both comparisons below unchanged and has no integer value to round
            // to.
            if (!std::isfinite(v)) v = 0.0f;
            v = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
            // Full scale is symmetric: 1.0 gives 32767 and -1.0 gives -32767.
            out.samples[i] = int16_t(std::lround(v * 32767.0f));
        }
    }
    return true;
}

bool ReadWav(const std::string& path, WavData& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot open", path);
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    if (!DecodeWav(bytes, out, why)) {
        error = fmt::format("{}: {}", path, why);
        return false;
    }
    return true;
}

std::vector<uint8_t> EncodeWav(const WavData& wav) {
    const uint32_t dataBytes = uint32_t(wav.samples.size() * 2);
    const uint16_t channels = uint16_t(wav.channels);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: 4 bytes of WAVE, 24 of the fmt chunk and 8 of the data
    // header, then the samples.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, kFormatPcm);
    PutU16(out, channels);
    PutU32(out, uint32_t(wav.sampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    PutU32(out, uint32_t(wav.sampleRate) * channels * 2);
    PutU16(out, uint16_t(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (int16_t s : wav.samples) PutU16(out, uint16_t(s));
    return out;
}

bool WriteWav(const std::string& path, const WavData& wav, std::string& error) {
    const std::vector<uint8_t> bytes = EncodeWav(wav);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = fmt::format("{}: cannot write", path);
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        error = fmt::format("{}: write failed", path);
        return false;
    }
    return true;
}

}  // namespace sling
