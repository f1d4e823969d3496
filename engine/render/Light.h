// Light: the scene's sun. The renderer uses the first enabled directional light on an active
// object; it shines along the light's forward and casts the shadows.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace sling {

enum class LightType : uint8_t { Directional, Point, Spot };
enum class LightShadows : uint8_t { None, Hard, Soft };

class Light final : public Behaviour {
    SLING_TYPE(Light, Behaviour)
public:
    LightType type = LightType::Directional;
    Color color = Color(1.0f, 0.96f, 0.88f);
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.8f;  ///< 0 no darkening .. 1 no sunlight at all in shadow
    /// Metres in front of the showing camera that the shadow map covers: a smaller distance gives
    /// sharper shadows near the car.
    float shadowDistance = 40.0f;
    float shadowBias = 0.05f;  ///< metres the surface is pushed towards the light when tested

    /// The light the renderer uses (null when none is on).
    static Light* sun();

    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;

    static void Reflect(TypeBuilder<Light>& t);
};

}  // namespace sling

SLING_ENUM_NAMES(sling::LightType, {"Directional", sling::LightType::Directional},
                 {"Point", sling::LightType::Point}, {"Spot", sling::LightType::Spot})
SLING_ENUM_NAMES(sling::LightShadows, {"None", sling::LightShadows::None},
                 {"Hard", sling::LightShadows::Hard}, {"Soft", sling::LightShadows::Soft})
