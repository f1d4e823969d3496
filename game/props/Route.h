// A route marker: the four control points of a cubic Bezier curve, for the authoring views to draw.
// It does nothing while the game runs.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector.h"

class Route : public sling::ScriptBehaviour {
    SLING_TYPE(Route, sling::ScriptBehaviour)
public:
    std::vector<sling::Ref<sling::Transform>> controlPoints;  ///< four: start, two handles, end
    sling::Vector3 gizmosPosition;                            ///< the last point the preview drew

    /// Whether all four control points are there.
    bool complete() const;
    /// The curve's point at t (0 start .. 1 end) in world space; the route's own position when the
    /// route is not complete.
    sling::Vector3 GetPoint(float t) const;
    /// `samples` + 1 points along the curve from start to end (for a line preview); remembers the
    /// last in `gizmosPosition`.
    std::vector<sling::Vector3> Preview(int samples);

    static void Reflect(sling::TypeBuilder<Route>& t) {
        t.Field<&Route::controlPoints>().Field<&Route::gizmosPosition>();
    }
};
