// The UI's frame work, shared by the UI subsystem, tests and tools: layout of every canvas, the
// pointer raycast, and recording every canvas into a Canvas2D.
#pragma once

#include <vector>

#include "engine/core/InputEvent.h"

namespace sling {

class Canvas2D;
class ScrollRect;

namespace UISystem {

/// Lays out every enabled root canvas (parents before children).
void LayoutAll();
/// Handles a frame's raw pointer and key events in order, keeps the keyboard focus on something
/// that can be pressed, then moves scroll views by `dt` seconds.
void DispatchEvents(const std::vector<InputEvent>& events, float dt);
/// Records every enabled canvas, bottom first, into `canvas` (which is in pixels).
void Draw(Canvas2D& canvas);

}  // namespace UISystem
}  // namespace sling
