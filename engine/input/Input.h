// This frame's input, as the game reads it: touches, keys, mouse buttons, named buttons and axes,
// the pointer position. The input phase of each frame (Runtime phase 3) folds the raw events into
// these states, so every read during the rest of the frame gives the same answer.
//
// Positions and deltas are in screen units (see Screen.h), origin bottom-left, y up; the pixel
// positions are there as well for the few who need them.
//
// The mouse acts as the finger: its left button makes touch 0, so touchCount() is 1 while it is
// held. Real touch screens give one touch per finger.
#pragma once

#include <string_view>

#include "engine/core/Vector.h"
#include "engine/input/KeyCode.h"

namespace sling {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       ///< screen units
    Vector2 deltaPosition;  ///< screen units moved since the last frame (zero when it began)
    Vector2 rawPosition;    ///< pixels
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    /// Touches this frame, in the order they began; a touch that ended stays one frame with phase
    /// Ended (or Canceled when the app lost focus).
    static int touchCount();
    /// Touch `index` (0 .. touchCount()-1); a default Touch for an index out of range.
    static Touch GetTouch(int index);
    static bool touchSupported() { return true; }

    /// Held this frame / went down this frame / came up this frame.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    /// Mouse buttons 0 (left), 1 (right), 2 (middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// The pointer in screen units (z = 0): the mouse, or the last finger that moved.
    static Vector3 mousePosition();
    static Vector2 mousePixelPosition();
    /// Wheel steps this frame (y > 0 away from the user).
    static Vector2 mouseScrollDelta();

    /// Named buttons: "Fire1" (left Ctrl, mouse 0), "Fire2" (left Alt, mouse 1), "Fire3" (left
    /// Shift, mouse 2), "Jump" (Space), "Submit" (Return), "Cancel" (Escape). An unknown name is
    /// never down (and logs one line the first time it is asked for).
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    /// "Horizontal" (A/D, arrows) and "Vertical" (W/S, arrows) in -1..1, easing towards the keys
    /// at 3 per second and snapping to 0 on reversal; "Mouse X" / "Mouse Y" are the pointer's
    /// motion this frame in screen units times 0.1. All read 0 on a phone, where none of these
    /// devices exist. Unknown names read 0.
    static float GetAxis(std::string_view name);
    /// The same without easing: -1, 0 or 1 for the key axes.
    static float GetAxisRaw(std::string_view name);

    /// Engine side: the input phase feeds the states through InputState (InputState.h).
    static void ResetForTests();
};

}  // namespace sling
