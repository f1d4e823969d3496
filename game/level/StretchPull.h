// The arithmetic of a pull on the stretch joystick: how far the knob is from its rest, where the car
// sits in the sling for it, the launch power it sets and the read-out text. Offsets are in the UI's
// reference units, so a pull of 150 means the same on every screen.
#pragma once

#include <string>

#include "engine/core/Vector.h"

/// The knob offset for one pointer position: the pointer minus the rest position, truncated to a whole
/// number and clamped to +-movementRange per used axis (0 on an unused axis).
struct StretchPull {
    int x = 0;
    int y = 0;

    static StretchPull FromPointer(sling::Vector2 pointer, sling::Vector3 startPos, int movementRange,
                                   bool useX, bool useY);

    /// Above its rest the knob only shifts the car sideways; at or below it pulls it back.
    bool pullsBack() const { return y <= 0; }
    /// The launch power: the downward offset; 0 above the rest.
    float svalue() const;
    /// The car's local position on the sling: x / 40 sideways and, on a pull, y / 15 back.
    sling::Vector3 CarLocalPosition(float currentLocalY) const;
    /// "<percent> % Stretched at <degrees> Degree angle", 150 down reading as 100 %.
    std::string StretchedText() const;
};
