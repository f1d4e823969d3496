/*
 * Derives the size in units from the stored pixels and scale, which SetPixelSize updates together.
 */
#include "engine/input/Screen.h"

#include <cmath>

namespace sling {

// 1366 x 768 pixels give 1280.625 units, reported as 1281.
int Screen::width() {
    return static_cast<int>(std::lround(size().x));
}
int Screen::height() {
    return static_cast<int>(std::lround(size().y));
}

Vector2 Screen::size() {
    return {static_cast<float>(pixelWidth_) / scale_, static_cast<float>(pixelHeight_) / scale_};
}

void Screen::SetPixelSize(int width, int height) {
    // At least one pixel keeps scale_ above zero for the divisions.
    pixelWidth_ = width < 1 ? 1 : width;
    pixelHeight_ = height < 1 ? 1 : height;
    float sx = static_cast<float>(pixelWidth_) / kReferenceWidth;
    float sy = static_cast<float>(pixelHeight_) / kReferenceHeight;
    scale_ = sx < sy ? sx : sy;
}

}  // namespace sling
