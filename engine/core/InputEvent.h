// Raw input events as the platform delivers them, queued for the input phase of the next frame.
// Positions are in screen pixels with the origin at the bottom-left and y up.
#pragma once

#include <cstdint>

namespace sling {

enum class InputEventType : uint8_t {
    PointerDown,  ///< mouse button or touch begins (pointerId 0 is the mouse / first finger)
    PointerMove,
    PointerUp,
    KeyDown,
    KeyUp,
    Scroll,
    FocusLost,  ///< window lost focus or app went to the background
    FocusGained,
    Resize,  ///< x, y hold the new size in pixels
    Quit,
};

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    int pointerId = 0;  ///< touch finger index; the mouse is 0 ("the mouse acts as the finger")
    int button = 0;     ///< mouse button: 0 left, 1 right, 2 middle
    float x = 0.0f, y = 0.0f;
    int key = 0;  ///< KeyCode value for key events
    bool isTouch = false;
};

}  // namespace sling
