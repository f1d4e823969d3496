/*
 * Reads and writes the line's points, turns them into world space and derives the bounds from
 * those world points.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/GameObject.h"

namespace sling {

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index >= 0 && index < positionCount()) positions[index] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[index] : Vector3();
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    std::vector<Vector3> out;
    WorldPoints(out);
    return out;
}

void LineRenderer::WorldPoints(std::vector<Vector3>& out) const {
    if (useWorldSpace) {
        out.assign(positions.begin(), positions.end());
        return;
    }
    out.clear();
    const Matrix4x4& m = transform()->localToWorldMatrix();
    for (const Vector3& p : positions) out.push_back(m.MultiplyPoint3x4(p));
}

Bounds LineRenderer::bounds() const {
    std::vector<Vector3> pts = WorldPoints();
    // A line without points gets a zero-size box at the object's position.
    if (pts.empty()) return {transform()->position(), {}};
    Bounds b{pts[0], {}};
    for (const Vector3& p : pts) b.Encapsulate(p);
    // Half the wider end on every axis, since the ribbon can turn any way: widths 0.2 and 0.4 add
    // 0.2 per side.
    float w = Mathf::Max(startWidth, endWidth) * 0.5f;
    b.extents += Vector3(w, w, w);
    return b;
}

}  // namespace sling
