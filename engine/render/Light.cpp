/*
 * Keeps RenderWorld's light list in step with which lights are enabled, and picks the sun from it.
 * The destructor also unlists the light, so no dangling pointer stays behind.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/render/RenderWorld.h"

namespace sling {

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field<&Light::type>()
        .Field<&Light::color>()
        .Field<&Light::intensity>()
        .Field<&Light::shadows>()
        .Field<&Light::shadowStrength>()
        .Field<&Light::shadowDistance>()
        .Field<&Light::shadowBias>();
}

Light::~Light() {
    OnDisable();
}

void Light::OnEnable() {
    auto& list = RenderWorld::Get().lights;
    // The search keeps a repeated call from listing the light twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Light::OnDisable() {
    auto& list = RenderWorld::Get().lights;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Light* Light::sun() {
    // With several directional lights, the one listed earliest wins.
    for (Light* l : RenderWorld::Get().lights)
        if (l->type == LightType::Directional) return l;
    return nullptr;
}

}  // namespace sling
