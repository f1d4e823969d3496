/*
 * Turns rects and convex outlines in an element's local space into textured triangles on the
 * canvas being recorded. SetElement has to run first for an element, because the pixel mapping,
 * the scale and the snapping used by the other methods come from the matrix it stores. Quad and
 * Fan both fade the colour by groupAlpha and swap a null texture for a white point of the atlas's
 * first page.
 */
#include "engine/ui/UIDraw.h"

#include <cmath>
#include <vector>

#include "engine/ui/UIAtlas.h"

namespace sling {

void UIDrawContext::SetElement(const Matrix4x4& m) {
    localToWorld = m;
    // The diagonal terms must be positive too, so a mirrored element, or one turned by 180
    // degrees, is not snapped.
    axisAligned = std::fabs(m(0, 1)) < 1e-6f && std::fabs(m(1, 0)) < 1e-6f && m(0, 0) > 0 && m(1, 1) > 0;
    Vector3 ax = m.MultiplyVector({1, 0, 0}), ay = m.MultiplyVector({0, 1, 0});
    pixelsPerUnit = {std::sqrt(ax.x * ax.x + ax.y * ax.y) * screenScale,
                     std::sqrt(ay.x * ay.x + ay.y * ay.y) * screenScale};
}

Vector2 UIDrawContext::SnapLocal(Vector2 local) const {
    if (!axisAligned || pixelsPerUnit.x <= 0 || pixelsPerUnit.y <= 0) return local;
    Vector2 p = ToPixels(local);
    Vector2 snapped{std::round(p.x), std::round(p.y)};
    // The shift is found in pixels and divided back into local units: at 2 pixels per unit with no
    // offset, 1.3 lies at 2.6, rounds to 3 and becomes 1.3 + 0.4 / 2 = 1.5.
    return {local.x + (snapped.x - p.x) / pixelsPerUnit.x, local.y + (snapped.y - p.y) / pixelsPerUnit.y};
}

void UIDrawContext::Quad(Rect local, Rect uv, Color color, const Texture2D* texture) {
    if (!canvas) return;
    color.a *= groupAlpha;
    if (color.a <= 0.0f || local.width == 0.0f || local.height == 0.0f) return;
    if (!texture) {
        texture = atlas->FirstPage();
        Vector2 w = atlas->WhiteUV(texture);
        uv = {w.x, w.y, 0, 0};
    }
    Vector2 corners[4] = {ToPixels({local.xMin(), local.yMin()}), ToPixels({local.xMin(), local.yMax()}),
                          ToPixels({local.xMax(), local.yMax()}), ToPixels({local.xMax(), local.yMin()})};
    // Corners are rounded, not sizes, so two rects sharing an edge at pixel 10.4 both put it at 10
    // and leave no seam.
    if (axisAligned)
        for (auto& c : corners) c = {std::round(c.x), std::round(c.y)};
    Vector2 uvs[4] = {
        {uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
    canvas->DrawQuad(corners, uvs, color, texture);
}

void UIDrawContext::Fan(const Vector2* local, int count, Rect bounds, Rect uv, Color color,
                        const Texture2D* texture) {
    if (!canvas || count < 3) return;
    color.a *= groupAlpha;
    if (color.a <= 0.0f) return;
    bool flat = !texture;
    if (flat) {
        texture = atlas->FirstPage();
        Vector2 w = atlas->WhiteUV(texture);
        uv = {w.x, w.y, 0, 0};
    }
    Color32 c32 = Color32::From(color);
    Vertex2D* v = canvas->BeginTriangles(texture, static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        float u = bounds.width != 0 ? (local[i].x - bounds.x) / bounds.width : 0.0f;
        float t = bounds.height != 0 ? (local[i].y - bounds.y) / bounds.height : 0.0f;
        v[i].position = ToPixels(local[i]);
        v[i].uv = {uv.x + u * uv.width, uv.y + t * uv.height};
        v[i].color = c32;
    }
    thread_local std::vector<uint32_t> idx;
    idx.clear();
    // Five points give the triangles (0,1,2), (0,2,3) and (0,3,4): count - 2 in all, each starting
    // from local[0].
    for (int i = 1; i + 1 < count; ++i) {
        idx.push_back(0);
        idx.push_back(static_cast<uint32_t>(i));
        idx.push_back(static_cast<uint32_t>(i + 1));
    }
    canvas->AddIndices(idx.data(), idx.size());
}

}  // namespace sling
