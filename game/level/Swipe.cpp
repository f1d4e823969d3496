/*
 * Sorts a finished touch into one of four directions, or none when it is too short.
 */
#include "game/level/Swipe.h"

#include <cmath>

int SwipeDragDistance(int screenHeight) {
    // Multiplying first keeps the precision: 1080 gives 162.
    return screenHeight * 15 / 100;
}

Swipe EvaluateSwipe(sling::Vector3 fp, sling::Vector3 lp, float dragDistance) {
    float dx = lp.x - fp.x;
    float dy = lp.y - fp.y;
    if (!(std::fabs(dx) > dragDistance || std::fabs(dy) > dragDistance)) return Swipe::None;
    // An exact diagonal falls through to vertical.
    if (std::fabs(dx) > std::fabs(dy)) return dx > 0 ? Swipe::Right : Swipe::Left;
    return dy > 0 ? Swipe::Up : Swipe::Down;
}
