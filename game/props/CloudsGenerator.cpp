/*
 * Fills an area with cloud copies once, then moves them as one. Start lets Refusal turn down
 * settings that would take too many steps, then walks rows along z and places along x, sampling
 * the height map at each place. The clouds become children of this object, so Update only has to
 * move the parent.
 */
#include "game/props/CloudsGenerator.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace sling;

namespace {
constexpr float kCloudHeight = 150.0f;
constexpr float kDrift = 100.0f;  // units per second towards -z
}  // namespace

std::string CloudsGenerator::Refusal() const {
    const Vector3 span = EndPos - StartPos;
    if (!std::isfinite(Density) || !(Density > 0.0f))
        return fmt::format("Density must be a number above 0, not {}", Density);
    if (!std::isfinite(StartPos.x) || !std::isfinite(StartPos.z) || !std::isfinite(EndPos.x) ||
        !std::isfinite(EndPos.z))
        return "the area's corners must be finite";
    // Rows step by Density on average, columns by 2.6 Density.
    const double rows = std::max(0.0, static_cast<double>(span.z)) / Density;
    // The step along x is drawn from 0.2 to 5 Density, 2.6 on average. The default Density 2 over
    // 100 by 100 gives about (50 + 1) * (19.2 + 1), or some 1030 places.
    const double columns = std::max(0.0, static_cast<double>(span.x)) / (2.6 * Density);
    if ((rows + 1.0) * (columns + 1.0) > kMaxPlaces)
        return fmt::format("an area of {} by {} at Density {} is more than {} places", span.x, span.z,
                           Density, kMaxPlaces);
    return {};
}

void CloudsGenerator::Start() {
    if (std::string why = Refusal(); !why.empty()) {
        Log::Error(fmt::format("CloudsGenerator on \"{}\": {}; no clouds", gameObject()->name, why));
        return;
    }
    if (!HeightMap || HeightMap->width() <= 0 || HeightMap->height() <= 0) {
        Log::Error(fmt::format("CloudsGenerator on \"{}\": no height map; no clouds", gameObject()->name));
        return;
    }
    const float d = Density;
    const float w = static_cast<float>(HeightMap->width());
    const float h = static_cast<float>(HeightMap->height());
    const float spanX = EndPos.x - StartPos.x;
    const float spanZ = EndPos.z - StartPos.z;
    float z = StartPos.z;
    while (z < EndPos.z) {
        // Stepping comes before placing, so the last row can lie up to 1.5 Density beyond
        // EndPos.z, and the last place in a row up to 5 Density beyond EndPos.x.
        z += Random::Range(d * 0.5f, d * 1.5f);
        float x = StartPos.x;
        while (x < EndPos.x) {
            x += Random::Range(d / 5.0f, d * 5.0f);
            // The map spans the area from its start corner (an area away from the origin reads its
            // own part of the map, not the map's clamped edge).
            const int column = static_cast<int>((x - StartPos.x) * w / spanX);
            // Both spans are above 0 here, because the loops run only while the start lies below
            // the end. With a span of 100 and a map 256 high, z 25 past the start reads row 64.
            const int row = static_cast<int>((z - StartPos.z) * h / spanZ);
            const Color pixel = HeightMap->GetPixel(column, row);
            // x has already advanced, so skipping a place cannot stall the loop.
            if (pixel.g < 0.75f) continue;
            if (Prefabs.empty()) continue;
            GameObject* cloudTemplate =
                Prefabs[static_cast<size_t>(Random::Range(0, static_cast<int>(Prefabs.size())))].Get();
            if (!cloudTemplate) continue;
            GameObject* cloud =
                Instantiate(cloudTemplate, Vector3(x, kCloudHeight, z), Quaternion::identity());
            if (!cloud) continue;
            // Blue widens x and z alike while the height stays 10: blue 0.5 gives a scale of 100,
            // 10, 100.
            cloud->transform()->SetLocalScale({200.0f * pixel.b, 10.0f, 200.0f * pixel.b});
            cloud->transform()->SetParent(transform(), true);
        }
    }
}

void CloudsGenerator::Update() {
    // World space keeps the drift along the world's -z however the object is turned. A frame of
    // 0.02 s moves it 2 units.
    transform()->Translate(Vector3(0.0f, 0.0f, -kDrift * Time::deltaTime()), Space::World);
}
