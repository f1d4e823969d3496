// WAV reading and writing: round trips, the variants other tools write, and damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"

namespace sling {
namespace {

// Takes ints so that character literals and values such as 255 can be listed without casts; each
// is cut to its low 8 bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(uint8_t(v));
    return out;
}

// Writes one chunk: the four tag characters, the body size as 32 bits with the low byte first,
// then the body. The tag must have at least four characters. A 5-byte body takes 4 + 4 + 5 + 1 =
// 14 bytes.
void Append(std::vector<uint8_t>& out, const char* tag, std::vector<uint8_t> body) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
    const uint32_t n = uint32_t(body.size());
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(n >> (8 * i)));
    for (uint8_t b : body) out.push_back(b);
    // RIFF chunks start on even offsets, so an odd body gets a zero byte that the size field does
    // not count.
    if (n & 1) out.push_back(0);
}

// Builds the 16-byte form of the chunk body, with its fields in low-byte-first order. Channels,
// block and bits get a single significant byte, and the two rates get three, so values must stay
// below 256 and 2^24. The largest byte rate used here, 44100 * 4 = 176400, fits.
std::vector<uint8_t> Fmt(int format, int channels, int rate, int bits) {
    const int block = channels * bits / 8;
    const int byteRate = rate * block;
    return Bytes({format & 0xff, format >> 8, channels, 0, rate & 0xff, (rate >> 8) & 0xff,
                  (rate >> 16) & 0xff, 0, byteRate & 0xff, (byteRate >> 8) & 0xff, (byteRate >> 16) & 0xff, 0,
                  block, 0, bits, 0});
}

/// A RIFF/WAVE file from chunks; the RIFF size is filled in.
std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks) {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (uint8_t b : chunks) out.push_back(b);
    // The size field leaves out the tag and itself, 8 bytes in all, and can be filled in only
    // after the chunks are appended.
    const uint32_t n = uint32_t(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[size_t(4 + i)] = uint8_t(n >> (8 * i));
    return out;
}

TEST(WavFile, RoundTripsMonoAndStereoThroughAFile) {
    const std::string dir = testing::TempDir();
    for (int channels : {1, 2}) {
        WavData wav;
        wav.channels = channels;
        wav.sampleRate = channels == 1 ? 22050 : 44100;
        // The multiplier scatters the values over the 16-bit range; the two extremes are added by
        // hand below because the pattern need not hit them.
        for (int i = 0; i < 1000 * channels; ++i) wav.samples.push_back(int16_t((i * 7919) % 65536 - 32768));
        wav.samples.push_back(32767);
        wav.samples.push_back(-32768);
        if (channels == 1) wav.samples.push_back(0);  // keep whole frames
        const std::string path = dir + "/roundtrip_" + std::to_string(channels) + ".wav";
        std::string error;
        ASSERT_TRUE(WriteWav(path, wav, error)) << error;
        // The header is 12 bytes of RIFF/WAVE, 8 + 16 of 'fmt ' and 8 before the data. Mono has
        // 1003 samples, so its file is 44 + 2006 = 2050 bytes.
        EXPECT_EQ(std::filesystem::file_size(path), 44 + wav.samples.size() * 2);
        WavData back;
        ASSERT_TRUE(ReadWav(path, back, error)) << error;
        EXPECT_EQ(back.channels, channels);
        EXPECT_EQ(back.sampleRate, wav.sampleRate);
        EXPECT_EQ(back.samples, wav.samples);
        // Length counts frames, not samples: the 2002 stereo samples are 1001 frames at 44100 Hz.
        EXPECT_DOUBLE_EQ(back.Length(), double(wav.samples.size() / size_t(channels)) / wav.sampleRate);
    }
}

TEST(WavFile, SkipsExtraChunksAndConvertsOtherSampleFormats) {
    std::vector<uint8_t> chunks;
    // A reader that forgot the pad byte would look for the next tag one byte too early and miss
    // 'fmt '.
    Append(chunks, "LIST", Bytes({'I', 'N', 'F', 'O', 'x'}));  // odd size: padded
    Append(chunks, "fmt ", Fmt(1, 1, 8000, 8));
    Append(chunks, "fact", Bytes({3, 0, 0, 0}));
    Append(chunks, "data", Bytes({128, 255, 0}));
    WavData wav;
    std::string error;
    ASSERT_TRUE(DecodeWav(Riff(chunks), wav, error)) << error;
    EXPECT_EQ(wav.sampleRate, 8000);
    // 8-bit samples are unsigned around 128, so each becomes (b - 128) * 256: 128 gives 0, 255
    // gives 127 * 256 and 0 gives -32768.
    EXPECT_EQ(wav.samples, (std::vector<int16_t>{0, 127 * 256, -32768}));

    // 32-bit float: 0.5 and -1 (and an out-of-range 2 clamps to full scale).
    std::vector<uint8_t> f;
    Append(f, "fmt ", Fmt(3, 1, 44100, 32));
    // The floats are stored low byte first: 0x3f000000 is 0.5, 0xbf800000 is -1 and 0x40000000 is
    // 2.
    Append(f, "data", Bytes({0, 0, 0, 0x3f, 0, 0, 0x80, 0xbf, 0, 0, 0, 0x40}));
    ASSERT_TRUE(DecodeWav(Riff(f), wav, error)) << error;
    // Floats scale by 32767, so 0.5 gives 16383.5, rounded to 16384, and -1 gives -32767. The
    // samples decoded earlier into the same object must be gone.
    EXPECT_EQ(wav.samples, (std::vector<int16_t>{16384, -32767, 32767}));
}

TEST(WavFile, RejectsDamagedFilesWithOneLine) {
    auto withData = [](std::vector<uint8_t> fmt, std::vector<uint8_t> data) {
        std::vector<uint8_t> c;
        Append(c, "fmt ", std::move(fmt));
        Append(c, "data", std::move(data));
        return Riff(c);
    };
    std::vector<uint8_t> onlyFmt, onlyData, truncatedData;
    Append(onlyFmt, "fmt ", Fmt(1, 1, 22050, 16));
    Append(onlyData, "data", Bytes({0, 0}));
    truncatedData = withData(Fmt(1, 1, 22050, 16), Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
    // Cuts half of the data but leaves the chunk header claiming 8 bytes.
    truncatedData.resize(truncatedData.size() - 4);
    std::vector<uint8_t> shortFmt;
    // Only 4 of the 16 bytes: the format and channel fields, with no rate or sample size.
    Append(shortFmt, "fmt ", Bytes({1, 0, 1, 0}));

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"text", Bytes({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}), "not a RIFF/WAVE file"},
        {"no fmt", Riff(onlyData), "no 'fmt ' chunk"},
        {"no data", Riff(onlyFmt), "no 'data' chunk"},
        {"short fmt", Riff(shortFmt), "truncated 'fmt ' chunk"},
        {"truncated data", truncatedData, "'data' chunk claims 8 bytes but only 4 are present"},
        {"six channels", withData(Fmt(1, 6, 22050, 16), Bytes({0, 0})), "unsupported channel count 6"},
        {"24-bit", withData(Fmt(1, 1, 22050, 24), Bytes({0, 0, 0})),
         "unsupported sample format 1 with 24 bits"},
        {"adpcm", withData(Fmt(2, 1, 22050, 4), Bytes({0})), "unsupported sample format 2"},
        {"zero rate", withData(Fmt(1, 1, 0, 16), Bytes({0, 0})), "unsupported sample rate 0 Hz"},
    };
    // Fresh outputs for each case, so a message left from an earlier one cannot satisfy the search
    // below.
    for (const Case& c : cases) {
        WavData wav;
        std::string error;
        EXPECT_FALSE(DecodeWav(c.bytes, wav, error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }
}

TEST(WavFile, ReadErrorsNameTheFile) {
    const std::string missing = testing::TempDir() + "/no_such_sound.wav";
    WavData wav;
    std::string error;
    EXPECT_FALSE(ReadWav(missing, wav, error));
    EXPECT_EQ(error, missing + ": cannot open");

    const std::string junk = testing::TempDir() + "/junk_sound.wav";
    FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The size field is 4, covering just the WAVE tag, so the file is a valid container with no
    // chunks.
    const char header[] = "RIFF\x04\x00\x00\x00WAVE";
    // The length comes from sizeof because the text holds zero bytes that would stop strlen; the
    // minus 1 drops the terminator.
    std::fwrite(header, 1, sizeof header - 1, f);
    // Closing flushes the buffered bytes, which ReadWav needs to find on disk.
    std::fclose(f);
    EXPECT_FALSE(ReadWav(junk, wav, error));
    EXPECT_EQ(error, junk + ": no 'fmt ' chunk");
}

}  // namespace
}  // namespace sling
