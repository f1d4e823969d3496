// The UI's own art: panels, buttons, badges and icons drawn as signed-distance shapes and
// rasterised at the size they are shown, so they stay sharp on every screen.
//
// Scene files name them as sprites, "sprite:ui/<name>" (for example "sprite:ui/star"); code asks
// UIArt::Find("star"). Names: panel, button, pill, badge, circle, ring, knob, star, coin, lock,
// arrowLeft, arrowRight, arrowUp, arrowDown, play, pause, home, restart, music, video, check,
// cross, wheelSegment.
//
// Shapes are white or lightly shaded so an Image's colour tints them; the star, the coin and the
// lock carry their own gold. Panels and buttons fill their whole rect with corners of a fixed size
// in units; icons keep their proportions, centred in the rect; the wheel segment is a wedge from
// the middle of the rect's bottom edge out to its top (pivot it at (0.5, 0) and turn it).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"

namespace sling {

/// The vector form behind one of the UI's art sprites.
class VectorArt {
public:
    enum class Shape {
        Panel,
        Button,
        Pill,
        Badge,
        Circle,
        Ring,
        Knob,
        Star,
        Coin,
        Lock,
        ArrowLeft,
        ArrowRight,
        ArrowUp,
        ArrowDown,
        Play,
        Pause,
        Home,
        Restart,
        Music,
        Video,
        Check,
        Cross,
        WheelSegment,
    };

    Shape shape = Shape::Panel;

    /// Rasterises the shape into `width` x `height` straight-alpha pixels (bottom row first);
    /// `unitPixels` is the pixel size of one screen unit, which sets corner radii and borders.
    void Rasterise(int width, int height, float unitPixels, Color32* out) const;

    /// Whether the shape keeps its proportions (icons) or fills any rect (panels, buttons).
    bool keepsAspect() const;
};

namespace UIArt {

/// The art called `name` (without the "ui/" prefix); null for an unknown name. It is a plain
/// Sprite (its texture holds a fixed-size picture for sprite renderers); UI images find its
/// vector form through ArtOf and draw it at their own size.
std::shared_ptr<Sprite> Find(std::string_view name);
/// The vector form of a sprite made by Find; null for every other sprite.
const VectorArt* ArtOf(const Sprite* sprite);
/// Every name, in a fixed order (the showcase lays them all out).
const std::vector<std::string_view>& Names();

}  // namespace UIArt
}  // namespace sling
