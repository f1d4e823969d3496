// A field of clouds over the course. At start it scatters copies of its templates over an area at
// height 150, in rows and columns spaced at random around `Density`; its height map decides where a
// cloud may stand (green at least 0.75) and how wide it is (blue: 0 to 200 units); the map covers the
// area from StartPos to EndPos. Then the whole field drifts towards -z at 100 units per second,
// without wrapping.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"
#include "engine/render/Texture2D.h"

class CloudsGenerator : public sling::ScriptBehaviour {
    SLING_TYPE(CloudsGenerator, sling::ScriptBehaviour)
public:
    float Density = 2.0f;                                ///< units: the mean gap between rows
    std::vector<sling::Ref<sling::GameObject>> Prefabs;  ///< cloud templates
    sling::Vector3 StartPos{0.0f, 0.0f, 0.0f};           ///< corner of the area (x and z are read)
    sling::Vector3 EndPos{100.0f, 0.0f, 100.0f};         ///< opposite corner
    std::shared_ptr<sling::Texture2D> HeightMap;         ///< green: where clouds may stand; blue: their size

    /// Above this many places tried, the field is refused (a density far too small for its area would
    /// otherwise never finish filling it).
    static constexpr double kMaxPlaces = 1.0e6;

    void Start() override;
    void Update() override;

    static void Reflect(sling::TypeBuilder<CloudsGenerator>& t) {
        t.Field<&CloudsGenerator::Density>()
            .Field<&CloudsGenerator::Prefabs>()
            .Field<&CloudsGenerator::StartPos>()
            .Field<&CloudsGenerator::EndPos>()
            .Field<&CloudsGenerator::HeightMap>();
    }

private:
    /// Why the field cannot be filled as set, or empty when it can.
    std::string Refusal() const;
};
