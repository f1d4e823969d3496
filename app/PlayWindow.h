// The game in its window. Two ways to run it, over the same game frames the headless runs step
// (each exactly FrameStepper::kFrameSeconds of game time, so a shot plays the same in a window as
// headless):
// - RunPlayWindow, the player's loop: SDL events into the runtime's raw input queue, the game frames
//   the measured real time calls for, one drawing blended to real time, the frame shown, then the
//   wait the frame limiter asks for.
// - RunScriptedWindowFrame, one frame at a time for a driver that feeds the input itself (`script
//   --window`): exactly one game frame, drawn, shown and paced to 60 a second.
#pragma once

#include "engine/core/Runtime.h"

/// Runs frames until the window is closed or the game quits; returns the exit status. The runtime
/// must have its window (not headless); without one this reports one line and returns 1.
int RunPlayWindow(sling::Runtime& rt);

/// One game frame of FrameStepper::kFrameSeconds (the frame Runtime::RunFrames steps), drawn and
/// shown in the window, then the wait to the next 1/60 s. Of the window's events only a resize
/// reaches the game: the player's pointer and keys, and a focus loss, would change the frames the
/// driver plays. False, with the frame not run, when the window was closed or there is none.
bool RunScriptedWindowFrame(sling::Runtime& rt);
