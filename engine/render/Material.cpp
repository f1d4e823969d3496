/*
 * Copies materials, loads them from JSON and lists their reflected fields. FromJson hands
 * LoadAssetFile a default-constructed material to fill.
 */
#include "engine/render/Material.h"

#include "engine/render/AssetFile.h"

namespace sling {

std::shared_ptr<Material> Material::Instance() const {
    // The copy shares the mainTexture object with the original, while colours and numbers are its
    // own, so painting into the texture would show on both.
    auto m = std::make_shared<Material>(*this);
    m->name = name + " (Instance)";
    return m;
}

std::shared_ptr<Material> Material::FromJson(const std::string& text, const std::string& fileName,
                                             std::string& error) {
    auto m = std::make_shared<Material>();
    // On failure the partly filled material is dropped, so callers get a complete one or null.
    if (!LoadAssetFile(StaticType(), m.get(), text, fileName, error)) return nullptr;
    return m;
}

void Material::Reflect(TypeBuilder<Material>& t) {
    t.Field<&Material::shader>()
        .Field<&Material::color>()
        .Field<&Material::mainTexture>()
        .Field<&Material::mainTextureScale>()
        .Field<&Material::mainTextureOffset>()
        .Field<&Material::smoothness>()
        .Field<&Material::metallic>()
        .Field<&Material::emission>()
        .Field<&Material::skyZenith>()
        .Field<&Material::skyHorizon>()
        .Field<&Material::skyGround>()
        .Field<&Material::skyExponent>()
        .Field<&Material::sunColor>()
        .Field<&Material::sunSize>()
        .Field<&Material::sunGlow>();
}

}  // namespace sling
