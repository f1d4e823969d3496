// What the worlds' asset writers share: materials and small procedural textures.
#pragma once

#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/gen/Json.h"

namespace courses::art {

using gen::ordered_json;
using sling::Color;

/// Writes assets/materials/<name>.material.json.
inline bool Material(const std::string& root, const std::string& name, const ordered_json& m) {
    return gen::WriteJson(root, "assets/materials/" + name + ".material.json", m);
}

/// A lit material over a texture ("textures/courses/jungle/planks" or "builtin/grid"), repeated
/// `scale` times per unit of uv.
inline ordered_json Textured(Color tint, const std::string& texture, float scale, float smoothness) {
    ordered_json m = gen::Material(tint, smoothness);
    m["mainTexture"] = "texture:" + texture;
    m["mainTextureScale"] = {scale, scale};
    return m;
}

/// A small hash noise in [0, 1), the same on every machine.
inline float Hash(int x, int y, int seed = 0) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777216.0f;
}

/// Smooth value noise over cells of `cell` pixels, wrapping at `period` cells (tileable).
inline float ValueNoise(float x, float y, int period, int seed = 0) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    auto s = [](float t) { return t * t * (3 - 2 * t); };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    float u = s(fx), v = s(fy);
    return a + (b - a) * u + (c - a) * v + (a - b - c + d) * u * v;
}

/// Writes assets/<relative>.png, N x N, from a shade function of (x, y) in pixels, and its sampling
/// settings (assets/<relative>.texture.json: it repeats).
inline bool Texture(const std::string& root, const std::string& relative, int N,
                    const std::function<Color(int, int)>& shade) {
    std::vector<uint8_t> px(static_cast<size_t>(N) * N * 4);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            Color c = shade(x, y);
            uint8_t* p = &px[(static_cast<size_t>(y) * N + x) * 4];
            auto to8 = [](float v) {
                return static_cast<uint8_t>(255.0f * std::fmin(1.0f, std::fmax(0.0f, v)) + 0.5f);
            };
            p[0] = to8(c.r), p[1] = to8(c.g), p[2] = to8(c.b), p[3] = to8(c.a);
        }
    std::string path = root + "/assets/" + relative + ".png";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!stbi_write_png(path.c_str(), N, N, 4, px.data(), N * 4)) {
        std::fprintf(stderr, "coursegen: cannot write %s\n", path.c_str());
        return false;
    }
    // Course surfaces tile: the pieces' UVs run past 1 (so many texels a metre).
    std::string settings = root + "/assets/" + relative + ".texture.json";
    std::FILE* f = std::fopen(settings.c_str(), "w");
    if (!f || std::fputs("{\"wrapMode\": \"Repeat\", \"filterMode\": \"Trilinear\"}\n", f) < 0) {
        std::fprintf(stderr, "coursegen: cannot write %s\n", settings.c_str());
        if (f) std::fclose(f);
        return false;
    }
    return std::fclose(f) == 0;
}

}  // namespace courses::art
