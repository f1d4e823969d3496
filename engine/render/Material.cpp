#include "engine/render/Material.h"

#include "engine/render/AssetFile.h"

namespace sling {

std::shared_ptr<Material> Material::Instance() const {
    auto m = std::make_shared<Material>(*this);
    m->name = name + " (Instance)";
    return m;
}

std::shared_ptr<Material> Material::FromJson(const std::string& text, const std::string& fileName,
                                             std::string& error) {
    auto m = std::make_shared<Material>();
    if (!LoadAssetFile(StaticType(), m.get(), text, fileName, error)) return nullptr;
    return m;
}

void Material::Reflect(TypeBuilder<Material>& t) {
    t.Field("shader", &Material::shader)
        .Field("color", &Material::color)
        .Field("mainTexture", &Material::mainTexture)
        .Field("mainTextureScale", &Material::mainTextureScale)
        .Field("mainTextureOffset", &Material::mainTextureOffset)
        .Field("smoothness", &Material::smoothness)
        .Field("metallic", &Material::metallic)
        .Field("emission", &Material::emission)
        .Field("skyZenith", &Material::skyZenith)
        .Field("skyHorizon", &Material::skyHorizon)
        .Field("skyGround", &Material::skyGround)
        .Field("skyExponent", &Material::skyExponent)
        .Field("sunColor", &Material::sunColor)
        .Field("sunSize", &Material::sunSize)
        .Field("sunGlow", &Material::sunGlow);
}

}  // namespace sling
