// Engine side of Input: the input phase hands each frame's raw events here, and the states that
// Input, Screen and Cursor report are fixed for the rest of the frame.
#pragma once

#include <vector>

#include "engine/core/InputEvent.h"

namespace sling::InputState {

/// Folds one frame's raw events (pixels, bottom-left origin) into this frame's states; `dt` is
/// the real time of the frame (the key axes ease with it). A touch that begins and ends inside
/// one frame shows Began this frame and Ended the next, so no tap is lost.
void BeginFrame(const std::vector<InputEvent>& events, float dt);

/// Forgets every state (touches, keys, axes, deferred events).
void Reset();

}  // namespace sling::InputState
