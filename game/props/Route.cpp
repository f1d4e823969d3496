/*
 * Evaluates a cubic Bezier curve and samples it at even steps of t. Preview calls GetPoint for
 * each sample, and GetPoint asks complete() before it reads the control points, so an incomplete
 * route previews as its own position repeated.
 */
#include "game/props/Route.h"

#include <algorithm>

using namespace sling;

bool Route::complete() const {
    if (controlPoints.size() < 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (!controlPoints[i]) return false;
    return true;
}

Vector3 Route::GetPoint(float t) const {
    if (!complete()) return transform()->position();
    const Vector3 p0 = controlPoints[0]->position(), p1 = controlPoints[1]->position();
    const Vector3 p2 = controlPoints[2]->position(), p3 = controlPoints[3]->position();
    const float u = 1.0f - t;
    // The four weights add up to 1; at t 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

std::vector<Vector3> Route::Preview(int samples) {
    // At least 1 keeps the division below defined, and the cap bounds the list. 4 samples give t
    // 0, 0.25, 0.5, 0.75 and 1.
    samples = std::clamp(samples, 1, 4096);
    std::vector<Vector3> points;
    points.reserve(static_cast<size_t>(samples) + 1);
    for (int i = 0; i <= samples; ++i) {
        gizmosPosition = GetPoint(static_cast<float>(i) / static_cast<float>(samples));
        points.push_back(gizmosPosition);
    }
    return points;
}
