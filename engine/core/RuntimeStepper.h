// How a window's real time becomes game frames. Every game frame a window runs is exactly
// FrameStepper::kFrameSeconds of game time, the same frame the headless runs step, so a shot plays
// the same at any display rate: real time is owed to the game and paid in whole frames, at most
// kMaxFramesPerShow before one shown frame; a longer stall is dropped (the game slows down for it
// instead of running a burst of frames to catch up). What is left over, less than a frame, is the
// blend: how far real time has run past the last game frame, for drawing poses in between.
//
// Pure arithmetic: no clock and no runtime, so a test can feed it any display rate.
#pragma once

namespace sling {

class FrameStepper {
public:
    /// Game time of one frame: the headless frame (Runtime::RunFrames).
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    /// Game frames run at most before one shown frame.
    static constexpr int kMaxFramesPerShow = 4;

    struct Plan {
        int frames = 0;        ///< game frames to run before this shown frame
        float blend = 0.0f;    ///< 0..1: fraction of a frame real time runs ahead of the last one
        double dropped = 0.0;  ///< real seconds let slip because the frames were capped
    };

    /// Real seconds since the last shown frame in (negative or not-a-number reads as 0, more than an
    /// hour as an hour); the game frames to run now and the blend to draw with.
    Plan Advance(double realElapsed);
    /// Real time owed, less than one frame after every Advance.
    double owed() const { return owed_; }
    void Reset() { owed_ = 0.0; }

private:
    double owed_ = 0.0;
};

}  // namespace sling
