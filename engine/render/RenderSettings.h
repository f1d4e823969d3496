// RenderSettings: the scene-wide look: sky, ambient light and fog. Game code swaps the sky per
// mode; a scene sets the rest through its SceneLighting component.
#pragma once

#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace sling {

enum class FogMode : uint8_t { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    /// A Skybox material drawn behind everything by cameras that clear to the sky.
    static inline std::shared_ptr<Material> skybox;
    /// Ambient light from above and from below (blended by the surface's facing).
    static inline Color ambientSkyColor = Color(0.52f, 0.58f, 0.68f);
    static inline Color ambientGroundColor = Color(0.30f, 0.27f, 0.24f);
    static inline float ambientIntensity = 1.0f;
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::Linear;
    static inline Color fogColor = Color(0.72f, 0.80f, 0.90f);
    static inline float fogDensity = 0.01f;        ///< per metre, exponential modes
    static inline float fogStartDistance = 60.0f;  ///< metres, linear mode
    static inline float fogEndDistance = 300.0f;

    /// Back to the values above (a scene without SceneLighting gets these).
    static void Reset();
};

/// A scene's lighting set-up: applies its values to RenderSettings when it wakes.
class SceneLighting final : public Behaviour {
    SLING_TYPE(SceneLighting, Behaviour)
public:
    std::shared_ptr<Material> skybox;
    Color ambientSkyColor = Color(0.52f, 0.58f, 0.68f);
    Color ambientGroundColor = Color(0.30f, 0.27f, 0.24f);
    float ambientIntensity = 1.0f;
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor = Color(0.72f, 0.80f, 0.90f);
    float fogDensity = 0.01f;
    float fogStartDistance = 60.0f;
    float fogEndDistance = 300.0f;

    void Awake() override { Apply(); }
    void Apply() const;

    static void Reflect(TypeBuilder<SceneLighting>& t);
};

}  // namespace sling

SLING_ENUM_NAMES(sling::FogMode, {"Linear", sling::FogMode::Linear},
                 {"Exponential", sling::FogMode::Exponential},
                 {"ExponentialSquared", sling::FogMode::ExponentialSquared})
