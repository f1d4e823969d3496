// Brings the whole engine up on a runtime: registers every module's component types and asset
// loaders, and installs each module's subsystem (physics, rendering, UI, audio, animation, input).
#pragma once

#include "engine/core/Runtime.h"

namespace sling {

/// Registers types and loaders once per process, then installs the subsystems on `rt`.
/// Headless runtimes get no window and no audio device.
void StartEngine(Runtime& rt);
/// Removes the subsystems from `rt` (before it is destroyed).
void StopEngine(Runtime& rt);

}  // namespace sling
