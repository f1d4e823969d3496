// The screen and its two measures.
//
// Pixels: the real surface (window drawable, offscreen target), origin bottom-left, y up.
// Screen units: what the game and the UI measure in. The UI is designed at the reference
// resolution 1280 x 720; the screen shows it scaled by
//     scale = min(pixelWidth / 1280, pixelHeight / 720)
// so the whole 1280 x 720 design always fits, and the longer side of a screen wider or taller than
// 16:9 simply shows more units (a 2400 x 1080 phone is 1600 x 720 units; a 1920 x 1200 desktop
// window is 1280 x 800). One unit is `scale` pixels everywhere: touches, the mouse, UI rects and
// Screen::width()/height() all read in units, so a pull of 150 means the same on every screen.
#pragma once

#include "engine/core/Vector.h"

namespace sling {

class Screen {
public:
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    /// Width and height in screen units (720 high on every screen of 16:9 or wider).
    static int width();
    static int height();
    /// The same without rounding.
    static Vector2 size();

    /// The real surface in pixels.
    static int pixelWidth() { return pixelWidth_; }
    static int pixelHeight() { return pixelHeight_; }
    /// Pixels per screen unit.
    static float scale() { return scale_; }

    static Vector2 PixelsToUnits(Vector2 pixels) { return pixels / scale_; }
    static Vector2 UnitsToPixels(Vector2 units) { return units * scale_; }

    /// Set by the platform layer when the surface is made or resized (and by tests); sizes below
    /// one pixel are taken as one.
    static void SetPixelSize(int width, int height);

private:
    static inline int pixelWidth_ = 1280, pixelHeight_ = 720;
    static inline float scale_ = 1.0f;
};

}  // namespace sling
