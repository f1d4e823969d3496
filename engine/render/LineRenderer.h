// LineRenderer: a strip through a list of points, drawn as a flat ribbon that always faces the
// camera (a sling's rubber band, a guide line).
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace sling {

class LineRenderer final : public Renderer {
    SLING_TYPE(LineRenderer, Renderer)
public:
    std::vector<Vector3> positions;  ///< world space, or the object's space when !useWorldSpace
    bool useWorldSpace = true;
    float startWidth = 0.2f;  ///< metres, at the first point
    float endWidth = 0.2f;    ///< metres, at the last point
    Color startColor = Color::white();
    Color endColor = Color::white();

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n) { positions.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    /// Ignored outside 0..positionCount-1.
    void SetPosition(int index, Vector3 p);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> ps) { positions = std::move(ps); }
    /// Sets both ends to one colour.
    void SetColor(Color c) { startColor = endColor = c; }

    /// The points in world space.
    std::vector<Vector3> WorldPoints() const;
    /// The same into `out` (cleared first), which keeps its capacity: the renderer's every frame.
    void WorldPoints(std::vector<Vector3>& out) const;
    Bounds bounds() const override;

    static void Reflect(TypeBuilder<LineRenderer>& t) {
        t.Field<&LineRenderer::positions>()
            .Field<&LineRenderer::useWorldSpace>()
            .Field<&LineRenderer::startWidth>()
            .Field<&LineRenderer::endWidth>()
            .Field<&LineRenderer::startColor>()
            .Field<&LineRenderer::endColor>();
    }
};

}  // namespace sling
