/*
 * Works out the sprite's quad in world space, and from its corners the bounds.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"

namespace sling {

void SpriteRenderer::WorldCorners(Vector3 out[4], float alpha) const {
    Rect r = sprite ? sprite->rect : Rect(0, 0, 100, 100);
    float ppu = sprite && sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f;
    Vector2 pivot = sprite ? sprite->pivot : Vector2(0.5f, 0.5f);
    float w = r.width / ppu, h = r.height / ppu;
    // Puts the pivot on the object's origin: 200 pixels at 100 per unit with pivot.x = 0.25 span
    // -0.5 to 1.5.
    float x0 = -pivot.x * w, y0 = -pivot.y * h;
    const Vector3 local[4] = {{x0, y0, 0}, {x0, y0 + h, 0}, {x0 + w, y0 + h, 0}, {x0 + w, y0, 0}};
    Matrix4x4 m = transform()->RenderMatrix(alpha);
    for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint3x4(local[i]);
}

Bounds SpriteRenderer::bounds() const {
    Vector3 c[4];
    WorldCorners(c);
    // Starting from a corner keeps the world origin out of the box.
    Bounds b{c[0], {}};
    for (const Vector3& p : c) b.Encapsulate(p);
    return b;
}

}  // namespace sling
