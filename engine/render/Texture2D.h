// A 2D texture: RGBA8 pixels kept on the CPU (readable by GetPixel, writable by SetPixel) and copied
// to the GPU by the renderer whenever `version()` moves on. Row 0 is the bottom row, so pixel (0, 0)
// is the bottom-left corner and uv (0, 0) samples it, the same way up as screen space.
// GL-free: the UI, tools and tests build textures without a GPU.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"

namespace sling {

enum class FilterMode : uint8_t { Point, Bilinear, Trilinear };  ///< Trilinear also makes mipmaps
enum class TextureWrapMode : uint8_t { Clamp, Repeat };

/// 8-bit RGBA pixel.
struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    static Color32 From(Color c);
    Color ToColor() const { return Color::FromBytes(r, g, b, a); }
    constexpr bool operator==(const Color32&) const = default;
};

class Texture2D : public Asset {
public:
    Texture2D() = default;
    /// A width × height texture filled with `fill`.
    Texture2D(int width, int height, Color fill = Color::white());
    ~Texture2D() override;
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    /// The pixel at (x, y), coordinates clamped to the texture (so reading past an edge repeats
    /// the edge pixel); white for an empty texture.
    Color GetPixel(int x, int y) const;
    /// Sets one pixel (ignored outside the texture); call Apply() once after a batch of writes.
    void SetPixel(int x, int y, Color c);
    /// Replaces every pixel and the size; `rgba` holds width*height pixels, bottom row first.
    void SetPixels32(int width, int height, std::vector<Color32> rgba);
    const std::vector<Color32>& pixels() const { return pixels_; }
    /// Direct access for bulk writers (font atlas, vector art); call Apply() afterwards.
    Color32* data() { return pixels_.data(); }
    /// Marks the pixels as changed: the renderer uploads them before the next draw that uses them.
    void Apply() { ++version_; }
    uint64_t version() const { return version_; }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    /// Decodes a PNG file from memory; null with a one-line `error` on failure. Image files are not
    /// trusted: the file must be a PNG whose chunks lie inside it and match their CRCs, at most
    /// kMaxDecodeSize pixels on a side, before stb_image decodes it (no other format reaches it).
    static constexpr int kMaxDecodeSize = 8192;
    static std::shared_ptr<Texture2D> Decode(const uint8_t* bytes, size_t size, std::string& error);
    /// Writes the texture as a PNG file; false with `error` on failure.
    bool WritePng(const std::string& path, std::string& error) const;

    /// The renderer's handle for this texture's GPU copy (0 = not uploaded) and the version it
    /// holds. Owned by the renderer; nothing else touches them.
    mutable uint32_t gpuHandle = 0;
    mutable uint64_t gpuVersion = 0;
    /// Set by the renderer: frees a GPU copy when its texture goes away.
    static void (*releaseGpu)(uint32_t handle);

private:
    int width_ = 0, height_ = 0;
    std::vector<Color32> pixels_;
    uint64_t version_ = 1;
};

}  // namespace sling
