#include "engine/render/Texture2D.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace sling {

void (*Texture2D::releaseGpu)(uint32_t handle) = nullptr;

Color32 Color32::From(Color c) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Texture2D::Texture2D(int width, int height, Color fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * height_, Color32::From(fill)) {}

Texture2D::~Texture2D() {
    if (gpuHandle != 0 && releaseGpu) releaseGpu(gpuHandle);
}

Color Texture2D::GetPixel(int x, int y) const {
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
    rgba.resize(static_cast<size_t>(width_) * height_);
    pixels_ = std::move(rgba);
    Apply();
}

std::shared_ptr<Texture2D> Texture2D::Decode(const uint8_t* bytes, size_t size, std::string& error) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!data) {
        error = std::string("not a readable image (") +
                (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")";
        return nullptr;
    }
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
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace sling
