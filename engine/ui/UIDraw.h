// What a Graphic needs to draw itself: the Canvas2D being recorded, the UI atlas, and the mapping
// from the element's local space (units, pivot at the origin) to screen pixels.
#pragma once

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Rect.h"

namespace sling {

class GameObject;
class UIAtlas;

struct UIDrawContext {
    Canvas2D* canvas = nullptr;
    UIAtlas* atlas = nullptr;
    float screenScale = 1.0f;               ///< pixels per screen unit
    float groupAlpha = 1.0f;                ///< canvas-group alpha above the element
    const GameObject* focusRing = nullptr;  ///< the element the keyboard focus ring goes round

    // Set per element.
    Matrix4x4 localToWorld;
    bool axisAligned = true;      ///< no rotation: quads snap to whole pixels
    Vector2 pixelsPerUnit{1, 1};  ///< local units to pixels along the element's own axes

    void SetElement(const Matrix4x4& m);
    Vector2 ToPixels(Vector2 local) const {
        Vector3 w = localToWorld.MultiplyPoint3x4({local.x, local.y, 0.0f});
        return {w.x * screenScale, w.y * screenScale};
    }
    /// A local point moved onto the nearest pixel corner when the element is axis-aligned.
    Vector2 SnapLocal(Vector2 local) const;

    /// A rect of the element's local space with its uv region; a null texture draws flat colour
    /// from the atlas's white block.
    void Quad(Rect local, Rect uv, Color color, const Texture2D* texture);
    /// A fan of local points around local[0] (convex outline), uv taken by mapping `bounds` onto
    /// `uv` linearly.
    void Fan(const Vector2* local, int count, Rect bounds, Rect uv, Color color, const Texture2D* texture);
};

}  // namespace sling
