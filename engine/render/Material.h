// Materials: how a surface looks. A material asset is shared by every renderer that names it;
// Renderer::material() gives a renderer its own copy to recolour or retexture without touching
// the others.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Reflection.h"
#include "engine/render/Texture2D.h"

namespace sling {

/// The shading model a material draws with.
enum class ShaderKind : uint8_t {
    Lit,          ///< sun, ambient, shadows and fog; opaque
    Unlit,        ///< colour × texture, fog only; opaque
    Transparent,  ///< lit, blended by alpha, drawn after every opaque surface
    Additive,     ///< unlit, added to what is behind (glows, flames)
    Skybox,       ///< a procedural sky: the gradient and sun parameters below
};

class Material : public Asset {
public:
    SLING_RECORD(Material)

    ShaderKind shader = ShaderKind::Lit;
    Color color = Color::white();            ///< multiplies the texture
    std::shared_ptr<Texture2D> mainTexture;  ///< null draws as white
    Vector2 mainTextureScale{1, 1};          ///< uv tiling
    Vector2 mainTextureOffset{0, 0};
    float smoothness = 0.3f;          ///< 0 matte .. 1 glossy: size and strength of the highlight
    float metallic = 0.0f;            ///< 0..1: tints the highlight with the surface colour
    Color emission = Color::black();  ///< light the surface gives off by itself (added, unlit)

    // Skybox materials: a vertical gradient with a sun disc drawn towards the scene's light.
    Color skyZenith = Color(0.24f, 0.45f, 0.82f);
    Color skyHorizon = Color(0.72f, 0.84f, 0.95f);
    Color skyGround = Color(0.56f, 0.58f, 0.56f);
    float skyExponent = 0.6f;  ///< how quickly the horizon colour gives way to the zenith
    Color sunColor = Color(1.0f, 0.95f, 0.85f);
    float sunSize = 0.035f;  ///< angular radius of the disc, radians
    float sunGlow = 0.35f;   ///< strength of the halo around the disc

    /// Whether it draws in the transparent pass.
    bool isTransparent() const { return shader == ShaderKind::Transparent || shader == ShaderKind::Additive; }
    /// A copy named "<name> (Instance)".
    std::shared_ptr<Material> Instance() const;

    /// Reads a material file (JSON object of the fields above); null with `error` on a bad file.
    static std::shared_ptr<Material> FromJson(const std::string& text, const std::string& fileName,
                                              std::string& error);

    static void Reflect(TypeBuilder<Material>& t);
};

}  // namespace sling

SLING_ENUM_NAMES(sling::ShaderKind, {"Lit", sling::ShaderKind::Lit}, {"Unlit", sling::ShaderKind::Unlit},
                 {"Transparent", sling::ShaderKind::Transparent}, {"Additive", sling::ShaderKind::Additive},
                 {"Skybox", sling::ShaderKind::Skybox})
