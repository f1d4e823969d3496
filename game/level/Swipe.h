// Reading a finished touch as a stunt swipe. Positions are screen units with y up.
#pragma once

#include "engine/core/Vector.h"

enum class Swipe { None, Right, Left, Up, Down };

/// A swipe must travel 15 % of the screen height (whole units, rounded down).
int SwipeDragDistance(int screenHeight);

/// From the first and last position of a touch: nothing unless it travelled more than dragDistance in
/// one direction; horizontal when it went further across than up or down.
Swipe EvaluateSwipe(sling::Vector3 fp, sling::Vector3 lp, float dragDistance);

/// The bonus of the n-th roll (or flip) of a visit: 5n coins.
inline int StuntBonus(int count) {
    return 5 * count;
}
