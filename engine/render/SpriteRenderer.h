// SpriteRenderer: a sprite drawn as a flat quad in the world (lamps, signs), in the transparent
// pass ordered by sortingOrder.
#pragma once

#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace sling {

class SpriteRenderer final : public Renderer {
    SLING_TYPE(SpriteRenderer, Renderer)
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;

    /// The quad's four corners in world space (bottom-left, top-left, top-right, bottom-right).
    void WorldCorners(Vector3 out[4], float alpha = 1.0f) const;
    Bounds bounds() const override;

    static void Reflect(TypeBuilder<SpriteRenderer>& t) {
        t.Field<&SpriteRenderer::sprite>()
            .Field<&SpriteRenderer::color>()
            .Field<&SpriteRenderer::flipX>()
            .Field<&SpriteRenderer::flipY>();
    }
};

}  // namespace sling
