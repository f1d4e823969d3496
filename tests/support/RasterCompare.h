// Comparing rasters of vector art: how far apart two pictures of the same size are.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/render/Texture2D.h"

namespace sling::test {

/// How far apart two pictures of the same size are, in 0..255 steps of a colour channel.
struct RasterDiff {
    double mean = 0;       ///< over every channel of every pixel
    int max = 0;           ///< the largest of one channel
    double overShare = 0;  ///< share of pixels with a channel more than Diff's `limit` apart
};

/// The difference of two pictures; `limit` sets which pixels count in overShare.
inline RasterDiff Diff(const std::vector<Color32>& a, const std::vector<Color32>& b, int limit) {
    RasterDiff d;
    if (a.size() != b.size() || a.empty()) return {1e9, 255, 1.0};
    double sum = 0;
    size_t over = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int worst = std::max({std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b),
                              std::abs(a[i].a - b[i].a)});
        sum += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) +
               std::abs(a[i].a - b[i].a);
        d.max = std::max(d.max, worst);
        over += worst > limit;
    }
    d.mean = sum / (4.0 * static_cast<double>(a.size()));
    d.overShare = static_cast<double>(over) / static_cast<double>(a.size());
    return d;
}

}  // namespace sling::test
