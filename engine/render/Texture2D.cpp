/*
 * Keeps a texture's pixels on the CPU and moves them to and from PNG data. Decode first walks the
 * file's chunks in CheckPng, then lets stb_image unpack it, flips the rows to bottom-first order
 * and stores them through SetPixels32. WritePng flips them back on the way out. Replacing all
 * pixels moves the version on by itself, while SetPixel leaves that to the caller's Apply.
 */
#include "engine/render/Texture2D.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace sling {

// Null until a renderer sets it, so textures can be destroyed without a GPU.
void (*Texture2D::releaseGpu)(uint32_t handle) = nullptr;

Color32 Color32::From(Color c) {
    // Rounds to the nearest byte after clamping: 0.5 becomes 127.5 and then 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Negative sizes become 0. The pixel count reads the clamped members, which relies on width_ and
// height_ being declared before pixels_.
Texture2D::Texture2D(int width, int height, Color fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * height_, Color32::From(fill)) {}

Texture2D::~Texture2D() {
    if (gpuHandle != 0 && releaseGpu) releaseGpu(gpuHandle);
}

Color Texture2D::GetPixel(int x, int y) const {
    // Must come before the clamps, whose upper limit would be -1 for an empty texture.
    if (pixels_.empty()) return Color::white();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * width_ + x].ToColor();
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = Color32::From(c);
}

void Texture2D::SetPixels32(int width, int height, std::vector<Color32> rgba) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Makes the pixel count match the size whatever was passed in: missing pixels become opaque
    // white, surplus ones are dropped.
    rgba.resize(static_cast<size_t>(width_) * height_);
    pixels_ = std::move(rgba);
    Apply();
}

namespace {

// PNG numbers are big-endian: the bytes 0, 0, 1, 0 read as 256.
uint32_t ReadU32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

uint32_t Crc32(const uint8_t* p, size_t n) {
    // Built once on the first call, so each input byte costs one lookup instead of eight shift
    // steps.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Bytes that are not printable ASCII show as '?', so a damaged name cannot put control characters
// into the message.
std::string ChunkName(const uint8_t* p) {
    std::string s(4, '?');
    for (size_t i = 0; i < 4; ++i)
        if (p[i] >= 0x20 && p[i] < 0x7f) s[i] = static_cast<char>(p[i]);
    return "'" + s + "'";
}

/// The PNG wrapper: the signature, then chunks that lie inside the file and match their CRCs,
/// from an IHDR of a size we take to an IEND. Empty when sound, otherwise why not.
std::string CheckPng(const uint8_t* b, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(b, kSignature, 8) != 0) return "not a PNG file";
    // Also keeps the size within int, which Decode casts it to for stb_image.
    if (size > (1u << 30)) return "the file is larger than 1 GB";
    size_t at = 8;
    bool first = true;
    for (;;) {
        // A chunk takes 12 bytes besides its data: length, type and CRC, four each. at never
        // passes size, so the subtraction cannot wrap.
        if (size - at < 12) return "the file ends before its last chunk";
        size_t length = ReadU32(b + at);
        const uint8_t* type = b + at + 4;
        // Compared by subtraction, so a huge length cannot overflow a sum.
        if (length > size - at - 12) return "the file ends inside chunk " + ChunkName(type);
        // The CRC covers the type and the data but not the length field, hence length + 4 bytes
        // from type.
        if (Crc32(type, length + 4) != ReadU32(type + 4 + length))
            return "chunk " + ChunkName(type) + " does not match its CRC (the file is damaged)";
        if (first) {
            // The length is settled here before width and height are read from the chunk's data.
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13)
                return "the file does not start with its header";
            uint32_t w = ReadU32(type + 4), h = ReadU32(type + 8);
            if (w == 0 || h == 0) return "an image of no pixels";
            if (w > static_cast<uint32_t>(Texture2D::kMaxDecodeSize) ||
                h > static_cast<uint32_t>(Texture2D::kMaxDecodeSize))
                return std::to_string(w) + " x " + std::to_string(h) + " pixels is larger than " +
                       std::to_string(Texture2D::kMaxDecodeSize) + " on a side";
            first = false;
        }
        if (std::memcmp(type, "IEND", 4) == 0) return {};
        at += 12 + length;
    }
}

}  // namespace

std::shared_ptr<Texture2D> Texture2D::Decode(const uint8_t* bytes, size_t size, std::string& error) {
    if (std::string why = CheckPng(bytes, size); !why.empty()) {
        error = "not a readable image (" + why + ")";
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // Asks for four channels whatever the file holds; channels only receives the file's own count.
    stbi_uc* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!data) {
        error = std::string("not a readable image (") +
                (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")";
        return nullptr;
    }
    // Color32 has the same four-byte r, g, b, a layout as the decoded data, so whole rows are
    // copied. With h = 3, row 0 comes from file row 2.
    std::vector<Color32> px(static_cast<size_t>(w) * h);
    // Image files store the top row first; textures keep the bottom row first.
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const Color32*>(data) + static_cast<size_t>(h - 1 - y) * w, w,
                    px.begin() + static_cast<size_t>(y) * w);
    stbi_image_free(data);
    auto tex = std::make_shared<Texture2D>();
    tex->SetPixels32(w, h, std::move(px));
    return tex;
}

bool Texture2D::WritePng(const std::string& path, std::string& error) const {
    if (pixels_.empty()) {
        error = "cannot write an empty texture to " + path;
        return false;
    }
    // Image files keep the top row first; ours is the bottom row.
    stbi_flip_vertically_on_write(1);
    int ok = stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4);
    // The flip setting is global to the library, so it is put back for other users.
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace sling
