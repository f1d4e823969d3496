/*
 * Reduces a pointer position to two whole-number offsets and derives power, car position and text
 * from them. Everything but the sideways part depends on pullsBack, so an upward push gives zero
 * power, depth and percent.
 */
#include "game/level/StretchPull.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/NumberText.h"

using namespace sling;

namespace {
int Offset(float pointer, float rest, int range, bool used) {
    if (!used) return 0;
    // With rest 200 and range 150, a pointer at 37.5 gives -162.5, truncated to -162 and clamped
    // to -150.
    return Mathf::Clamp(Mathf::TruncToInt(pointer - rest), -range, range);
}
}  // namespace

StretchPull StretchPull::FromPointer(Vector2 pointer, Vector3 startPos, int movementRange, bool useX,
                                     bool useY) {
    return StretchPull{Offset(pointer.x, startPos.x, movementRange, useX),
                       Offset(pointer.y, startPos.y, movementRange, useY)};
}

float StretchPull::svalue() const {
    return pullsBack() ? std::fabs(static_cast<float>(y)) : 0.0f;
}

Vector3 StretchPull::CarLocalPosition(float currentLocalY) const {
    // An offset of x 80, y -150 places the car at 2 sideways and -10 back.
    float back = pullsBack() ? static_cast<float>(y) / 15.0f : 0.0f;
    return {static_cast<float>(x) / 40.0f, currentLocalY, back};
}

std::string StretchPull::StretchedText() const {
    // y -75 reads as 50 percent, x -50 as 5 degrees.
    float percent = pullsBack() ? std::fabs(static_cast<float>(y) / 150.0f * 100.0f) : 0.0f;
    float degrees = std::fabs(static_cast<float>(x) / 10.0f);
    return NumberText::Shortest(percent) + " % Stretched at " + NumberText::Shortest(degrees) +
           " Degree angle";
}
