// The real-time loop of the game in its window: SDL events into the runtime's raw input queue, the
// game frames the measured real time calls for (each exactly the headless frame of game time, so a
// shot plays the same in a window as headless), one drawing blended to real time, the frame shown,
// then the wait the frame limiter asks for.
#pragma once

#include "engine/core/Runtime.h"

/// Runs frames until the window is closed or the game quits; returns the exit status. The runtime
/// must have its window (not headless); without one this reports one line and returns 1.
int RunPlayWindow(sling::Runtime& rt);
