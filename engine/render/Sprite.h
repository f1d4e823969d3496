// A sprite: a region of a texture with a pivot, drawn by UI images and SpriteRenderers.
#pragma once

#include <memory>

#include "engine/core/Asset.h"
#include "engine/core/Vector.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"

namespace sling {

class Sprite : public Asset {
public:
    std::shared_ptr<Texture2D> texture;
    Rect rect;                     ///< region of the texture in pixels (bottom-left origin)
    Vector2 pivot{0.5f, 0.5f};     ///< within the rect, 0..1 (0.5, 0.5 = centre)
    float pixelsPerUnit = 100.0f;  ///< world size of a SpriteRenderer's sprite = rect size / this
    Vector4 border;                ///< nine-slice insets in pixels: left, bottom, right, top

    /// A sprite over the region `rect` of `texture`.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    /// A sprite over the whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);

    /// The rect in uv units (0..1) of the texture; the unit rect without a texture.
    Rect uvRect() const;
};

}  // namespace sling
