#include "engine/render/RenderSettings.h"

namespace sling {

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
    t.Field("skybox", &SceneLighting::skybox)
        .Field("ambientSkyColor", &SceneLighting::ambientSkyColor)
        .Field("ambientGroundColor", &SceneLighting::ambientGroundColor)
        .Field("ambientIntensity", &SceneLighting::ambientIntensity)
        .Field("fog", &SceneLighting::fog)
        .Field("fogMode", &SceneLighting::fogMode)
        .Field("fogColor", &SceneLighting::fogColor)
        .Field("fogDensity", &SceneLighting::fogDensity)
        .Field("fogStartDistance", &SceneLighting::fogStartDistance)
        .Field("fogEndDistance", &SceneLighting::fogEndDistance);
}

}  // namespace sling
