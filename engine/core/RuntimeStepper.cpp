#include "engine/core/RuntimeStepper.h"

#include <algorithm>
#include <cmath>

namespace sling {

namespace {
// Real time is measured in float-ish steps of a clock; a frame owed to within this is paid now, so a
// display of exactly 60 Hz runs one frame per shown frame instead of stuttering 0, 2, 0, 2.
constexpr double kFrameSlack = 1e-6;
// A clock reading further off than this is nonsense (an infinity); it counts as a long stall.
constexpr double kLongestStall = 3600.0;
}  // namespace

FrameStepper::Plan FrameStepper::Advance(double realElapsed) {
    const double frame = kFrameSeconds;
    if (!(realElapsed > 0.0)) realElapsed = 0.0;  // also NaN
    realElapsed = std::min(realElapsed, kLongestStall);
    owed_ += realElapsed;
    Plan plan;
    double whole = std::floor((owed_ + kFrameSlack) / frame);
    if (whole > kMaxFramesPerShow) {
        // Keep the fraction within the last frame; drop the rest of the stall.
        const double keep = kMaxFramesPerShow * frame + std::fmod(owed_, frame);
        plan.dropped = owed_ - keep;
        owed_ = keep;
        whole = kMaxFramesPerShow;
    }
    plan.frames = static_cast<int>(whole);
    owed_ = std::max(0.0, owed_ - whole * frame);
    plan.blend = static_cast<float>(std::clamp(owed_ / frame, 0.0, 1.0));
    return plan;
}

}  // namespace sling
