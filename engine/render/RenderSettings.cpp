/*
 * Puts the static, scene-wide look back to its defaults, or overwrites it with the values a
 * SceneLighting component carries.
 */
#include "engine/render/RenderSettings.h"

namespace sling {

// These values repeat the initialisers in the header, for RenderSettings and for SceneLighting;
// change one set and the others must follow.
void RenderSettings::Reset() {
    skybox = nullptr;
    ambientSkyColor = Color(0.52f, 0.58f, 0.68f);
    ambientGroundColor = Color(0.30f, 0.27f, 0.24f);
    ambientIntensity = 1.0f;
    fog = false;
    fogMode = FogMode::Linear;
    fogColor = Color(0.72f, 0.80f, 0.90f);
    fogDensity = 0.01f;
    fogStartDistance = 60.0f;
    fogEndDistance = 300.0f;
}

// Replaces the whole look rather than merging: with two of these components the last to wake wins,
// and a null skybox removes the one set before.
void SceneLighting::Apply() const {
    RenderSettings::skybox = skybox;
    RenderSettings::ambientSkyColor = ambientSkyColor;
    RenderSettings::ambientGroundColor = ambientGroundColor;
    RenderSettings::ambientIntensity = ambientIntensity;
    RenderSettings::fog = fog;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
}

void SceneLighting::Reflect(TypeBuilder<SceneLighting>& t) {
    t.Field<&SceneLighting::skybox>()
        .Field<&SceneLighting::ambientSkyColor>()
        .Field<&SceneLighting::ambientGroundColor>()
        .Field<&SceneLighting::ambientIntensity>()
        .Field<&SceneLighting::fog>()
        .Field<&SceneLighting::fogMode>()
        .Field<&SceneLighting::fogColor>()
        .Field<&SceneLighting::fogDensity>()
        .Field<&SceneLighting::fogStartDistance>()
        .Field<&SceneLighting::fogEndDistance>();
}

}  // namespace sling
